#!/usr/bin/env bash
# Runs one cross-built program under Wine for CTest: `wine_run.sh program.exe
# [arguments...]`, with the program's output, error output and exit code.
#
# When many programs start at once, Wine now and then fails to start one at
# all: it falls back to start.exe, which prints "Application could not be
# started, ..." and "ShellExecuteEx failed: Internal error." and exits 1.
# The program never ran, so it is started again, at most three times in all.
# Every other outcome, a failure of the program included, is passed on as it
# stands.
set -u

error_copy=$(mktemp)
trap 'rm -f "$error_copy"' EXIT

status=0
for attempt in 1 2 3; do
    # The program's output goes straight to our output; its error output to
    # ours and to a copy that tells whether Wine could not start it.
    { wine "$@" 2>&1 1>&3 3>&- | tee "$error_copy" 1>&2 3>&-; status=${PIPESTATUS[0]}; } 3>&1
    if [ "$status" -eq 0 ] || ! grep -q "^ShellExecuteEx failed: Internal error" "$error_copy"; then
        exit "$status"
    fi
    echo "wine_run.sh: Wine could not start $1 (attempt $attempt)" >&2
    sleep 1
done
exit "$status"
