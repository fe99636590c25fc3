# Counted checks for the test scripts (sourced): pass and fail count and
# say what happened, check runs a command as one check, and report prints
# the closing line and gives the script's result.

failures=0
passes=0
# pass [WHAT]: one check passed (WHAT, when given, is printed as "ok: WHAT").
pass() {
    passes=$((passes + 1))
    [ $# -eq 0 ] || echo "ok: $*"
}
# fail WHAT: one check failed.
fail() {
    failures=$((failures + 1))
    echo "FAIL: $*" >&2
}
not() { ! "$@"; }
# check WHAT COMMAND...: passes when the command succeeds.
check() {
    local what=$1; shift
    if "$@"; then pass; else fail "$what"; fi
}
# report [WHAT]: "N checks passed, M failed" (for WHAT), and true when none failed.
report() {
    echo "${1:+$1: }$passes checks passed, $failures failed"
    [ "$failures" = 0 ]
}
