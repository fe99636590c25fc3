#!/usr/bin/env bash
# Starts the Quillane saver on the current X display (a key press or a mouse
# move ends it). Arguments go to the saver: /c opens the settings dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- /s
exec build/release/quillane "$@"
