#!/usr/bin/env bash
# End-to-end test of the single-instance lock with a second local user:
# without XDG_RUNTIME_DIR the lock must be in a directory that only the
# user can write, so that another user can neither hold it nor hand the user
# a lock file of theirs. Each case runs the saver as the first user, with a
# home of the test's own, on an Xvfb of its own, and looks at whether the
# saver is shown and what it says.
#
#   tests/linux/lock_users_e2e.sh [path/to/quillane]
#
# Runs as root (or through sudo): it makes the two test users when they are
# missing (QUILLANE_TEST_USER and QUILLANE_OTHER_USER, qla1 and qla2 by
# default) and files owned by the second one.
set -uo pipefail

source "$(dirname "$0")/test_users.sh"
become_root "$@"

quillane=$(realpath "${1:-build/release/quillane}")
user=${QUILLANE_TEST_USER:-qla1}
other=${QUILLANE_OTHER_USER:-qla2}
work=$(mktemp -d /tmp/quillane-lock-users.XXXXXX)
chmod 755 "$work"
source "$(dirname "$0")/checks.sh"
pids=()

cleanup() {
    stop_pids
    wait 2>/dev/null
    [ -n "${uid:-}" ] && rm -f "/tmp/quillane-$uid.lock"
    rm -rf "$work"
}
trap cleanup EXIT

# as USER HOME command...: the command as that user, with no runtime directory.
as() { local u=$1 h=$2; shift 2; runuser -u "$u" -- env -i DISPLAY="$DISPLAY" HOME="$h" PATH=/usr/bin:/bin "$@"; }

for u in "$user" "$other"; do
    test_user "$u"
done
uid=$(id -u "$user")
program_for_users "$quillane"

start_server Xvfb -screen 0 800x600x24 -nolisten tcp -noreset -ac
pids+=($server_pid)
export DISPLAY=$server_display

# A fresh home for the first user; the other user's home for their files.
fresh_home() {
    home=$work/home.$RANDOM
    mkdir -m 700 "$home"
    chown "$user": "$home"
}
other_home=$work/other
mkdir -m 700 "$other_home"; chown "$other": "$other_home"

# saver_runs CASE: /s as the first user is shown and ends on a key, with its words in $said.
saver_runs() {
    local out=$work/out.$RANDOM
    as "$user" "$home" "$work/bin/quillane" /s >"$out" 2>&1 &
    local pid=$!
    pids+=($pid)
    check "$1: the saver is shown" wait_for 5 saver_shown
    sleep 0.3
    xdotool key q
    check "$1: it ends on a key" wait_for 3 not kill -0 "$pid"
    said=$(cat "$out")
}

echo "== another user holds the old predictable lock file in /tmp"
fresh_home
rm -f "/tmp/quillane-$uid.lock"
# Made open to all, as someone who wants to hold it makes it.
as "$other" "$other_home" sh -c "umask 0; exec flock /tmp/quillane-$uid.lock sleep 60" &
pids+=($!)
held() { [ -e "$1" ] && ! flock -n "$1" true; }
check "$other holds /tmp/quillane-$uid.lock" wait_for 3 held "/tmp/quillane-$uid.lock"
saver_runs "/tmp/quillane-$uid.lock held by $other"
check "the lock is the user's own, made 0700 (got '$(stat -c '%U %a' "$home/.cache/quillane" 2>/dev/null)')" \
    [ "$(stat -c '%U %a' "$home/.cache/quillane" 2>/dev/null)" = "$user 700" ]
check "nothing said (got '$said')" [ -z "$said" ]

echo "== the user's own lock still keeps a second start of the user's away"
fresh_home
as "$user" "$home" "$work/bin/quillane" /c >/dev/null 2>&1 &
first=$!
pids+=($first)
wait_for 5 sh -c "xwininfo -root -tree | grep -q Настройки"
started=$(date +%s%N)
timeout 5 runuser -u "$user" -- env -i DISPLAY="$DISPLAY" HOME="$home" "$work/bin/quillane" /s >/dev/null 2>&1; rc=$?
took=$(( ($(date +%s%N) - started) / 1000000 ))
check "a second start exits 0 at once (rc $rc, ${took} ms)" [ "$rc" = 0 -a "$took" -lt 1000 ]
check "and shows nothing" not saver_shown
kill "$first"; wait "$first" 2>/dev/null

echo "== a lock place prepared by another user is refused, and the saver runs without it, saying why"
for case in "file" "directory"; do
    fresh_home
    mkdir -p -m 700 "$home/.cache/quillane"
    chown -R "$user": "$home/.cache"
    if [ "$case" = file ]; then
        # Open to all, so that only its owner tells it apart.
        touch "$home/.cache/quillane/quillane.lock"
        chown "$other": "$home/.cache/quillane/quillane.lock"
        chmod 666 "$home/.cache/quillane/quillane.lock"
        why="it belongs to user $(id -u "$other"), not to this user"
        # The other user holds it too: a saver that honoured it would never start.
        flock "$home/.cache/quillane/quillane.lock" sleep 60 &
        pids+=($!)
    else
        chown "$other": "$home/.cache/quillane"
        chmod 755 "$home/.cache/quillane"
        why="the directory belongs to user $(id -u "$other"), not to this user"
    fi
    saver_runs "a lock $case of $other"
    check "a lock $case of $other: says why (got '$said')" \
        grep -qF "quillane: no safe lock file at $home/.cache/quillane" <<<"$said"
    check "a lock $case of $other: names the owner ($why; said '$said')" grep -qF "$why" <<<"$said"
done

report
