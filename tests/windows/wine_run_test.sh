#!/usr/bin/env bash
# tests/windows/wine_run.sh over a stand-in for wine that fails to start the
# program as Wine's start.exe does (its message on standard output, or on
# standard error) a given number of times and then runs it: the wrapper must
# start it again after Wine's own failures only, at most three times, and
# pass on the program's output, error output and exit code.
set -uo pipefail
source "$(dirname "$0")/../lib/counter.sh"
wrapper=$(realpath "$(dirname "$0")/wine_run.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in: fails to start $WINE_FAILS times (printing on $WINE_FAIL_ON),
# then prints the program's lines and exits with $WINE_PROGRAM_STATUS.
cat >"$work/bin/wine" <<'SCRIPT'
#!/usr/bin/env bash
n=$(( $(cat "$WINE_ATTEMPTS" 2>/dev/null || echo 0) + 1 )); echo $n >"$WINE_ATTEMPTS"
if [ "$n" -le "$WINE_FAILS" ]; then
    text="Application could not be started, or no application associated with the specified file.
ShellExecuteEx failed: Internal error."
    if [ "$WINE_FAIL_ON" = stdout ]; then echo "$text"; else echo "$text" >&2; fi
    exit 1
fi
echo "program output $*"; echo "program error" >&2
exit "$WINE_PROGRAM_STATUS"
SCRIPT
chmod +x "$work/bin/wine"

# name, failures to start, where Wine says so, the program's status;
# expected attempts and status.
while read -r name fails on program attempts expected; do
    attempts_file=$work/$name.attempts
    PATH=$work/bin:$PATH WINE_ATTEMPTS=$attempts_file WINE_FAILS=$fails WINE_FAIL_ON=$on \
        WINE_PROGRAM_STATUS=$program bash "$wrapper" test.exe --flag >"$work/$name.out" 2>"$work/$name.err"
    status=$?
    check "$name: $attempts attempts (got $(cat "$attempts_file"))" [ "$(cat "$attempts_file")" = "$attempts" ]
    check "$name: exit $expected (got $status)" [ "$status" = "$expected" ]
    if [ "$fails" -lt 3 ]; then
        check "$name: the program's output is passed on" grep -qx "program output test.exe --flag" "$work/$name.out"
        check "$name: the program's error output is passed on" grep -qx "program error" "$work/$name.err"
    fi
done <<'CASES'
runs-at-once             0 stdout 0 1 0
program-fails-alone      0 stdout 3 1 3
not-started-once-stdout  1 stdout 0 2 0
not-started-twice-stdout 2 stdout 5 3 5
not-started-once-stderr  1 stderr 0 2 0
never-started            3 stdout 0 3 1
CASES
report
