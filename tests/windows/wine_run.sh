#!/usr/bin/env bash
# Runs one cross-built program under Wine for CTest: `wine_run.sh program.exe
# [arguments...]`, with the program's output, error output and exit code.
#
# When many programs start at once, Wine now and then fails to start one at
# all: it falls back to start.exe, which prints "Application could not be
# started, ..." and "ShellExecuteEx failed: Internal error." on its standard
# output and exits 1. The program never ran, so it is started again, at most
# three times in all. Every other outcome, a failure of the program included,
# is passed on as it stands.
set -u

copies=$(mktemp -d)
trap 'rm -rf "$copies"' EXIT

not_started() {
    grep -q -e "^Application could not be started" -e "^ShellExecuteEx failed: Internal error" \
        "$copies/output" "$copies/error"
}

status=0
for attempt in 1 2 3; do
    # The program's output and error output go straight to ours, and to
    # copies that tell whether Wine could not start it.
    { { wine "$@"; echo $? >"$copies/status"; } 2>&1 1>&3 3>&- | tee "$copies/error" 1>&2 3>&-; } 3>&1 |
        tee "$copies/output"
    status=$(cat "$copies/status")
    if [ "$status" -eq 0 ] || ! not_started; then
        exit "$status"
    fi
    echo "wine_run.sh: Wine could not start $1 (attempt $attempt)" >&2
    sleep 1
done
exit "$status"
