#!/usr/bin/env bash
# End-to-end test with a real xscreensaver daemon on one monitor and on two:
# Xephyr with one head and with two Xinerama heads (inside an Xvfb), the
# daemon run as an ordinary user (it starts no hacks as root) with the
# ~/.xscreensaver that README.md gives a user who has none, taken from the
# README as it stands (Quillane its one hack, "quillane -root", which
# xscreensaver runs as "quillane --root"), and quillane on the user's PATH.
# On -activate xscreensaver forks one hack per head, each with its own
# XSCREENSAVER_WINDOW: each must draw a figure on its head and keep running
# (the log lists every fork), and -deactivate must end them.
#
#   tests/linux/xscreensaver_e2e.sh [path/to/quillane] [screenshot directory]
#
# Runs as root (or through sudo): it makes the test user when it is missing
# (QUILLANE_TEST_USER, qla1 by default) and runs the daemon as that user
# with a home directory of the test's own.
set -uo pipefail

source "$(dirname "$0")/test_users.sh"
become_root "$@"

quillane=$(realpath "${1:-build/release/quillane}")
shots=${2:-}
user=${QUILLANE_TEST_USER:-qla1}
work=$(mktemp -d /tmp/quillane-xss.XXXXXX)
chmod 755 "$work"
source "$(dirname "$0")/checks.sh"
pids=()
daemon_pid=

cleanup() {
    [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
    stop_pids
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The daemon, its tools and so the hacks find quillane on the PATH, as the README's line names it.
as_user() { runuser -u "$user" -- env -i DISPLAY="$DISPLAY" HOME="$home" PATH="$work/bin:/usr/bin:/bin" "$@"; }
# The pids of this test's quillane processes, in one line.
hacks() { pgrep -u "$user" -x quillane | sort | tr '\n' ' '; }
forks() { grep -c 'forked "quillane' "$work/daemon.log"; }

# The ~/.xscreensaver that the README gives a user who has none: the
# indented block after the comment that names this script.
readme_xscreensaver_file() {
    awk '/xscreensaver_e2e.sh runs xscreensaver with exactly these lines/ { found = 1; next }
         found && /^    / { block = 1; print substr($0, 5); next }
         found && block { exit }' "$(dirname "$0")/../../README.md"
}

test_user "$user"

# The program where the user can run it, whatever the permissions of the build tree.
program_for_users "$quillane"
home=$work/home
mkdir -p "$home"
readme_xscreensaver_file >"$home/.xscreensaver"
check "the README gives a programs: list with Quillane" grep -q '^programs:' "$home/.xscreensaver"
# The test's own: no lock, no fading, no timeout of its own during the test.
cat >>"$home/.xscreensaver" <<CONFIG
timeout:	1:00:00
lock:		False
splash:		False
fade:		False
unfade:		False
CONFIG
chown -R "$user": "$home"

start_server Xvfb -screen 0 1700x700x24 -nolisten tcp -noreset -br
pids+=($server_pid)
export DISPLAY=$server_display
outer=$DISPLAY

daemon_answers() { as_user xscreensaver-command -time >/dev/null; }
heads_running() { [ "$(hacks | wc -w)" = "$count" ]; }
# activate_heads COUNT: the daemon started on $DISPLAY and activated: COUNT
# hacks must start, one a head, and each head of 800x600 must show a figure
# of its own that changes. $first holds their pids.
activate_heads() {
    count=$1
    local heads head n
    heads=$(xdpyinfo -ext XINERAMA | grep -c "head #")
    [ "$heads" = 0 ] && heads=1 # no Xinerama: the one screen
    check "$count head(s): the server has $count head(s) (got $heads)" [ "$heads" = "$count" ]
    as_user xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
    daemon_pid=$!
    check "$count head(s): the daemon answers" wait_for 10 daemon_answers
    as_user xscreensaver-command -activate >/dev/null 2>&1
    check "$count head(s): one Quillane per head starts" wait_for 5 heads_running
    first=$(hacks)
    sleep 1.5
    for ((head = 0; head < count; head++)); do
        import -window root -crop "800x600+$((head * 800))+0" "$work/head$head-a.png"
    done
    sleep 0.5
    for ((head = 0; head < count; head++)); do
        import -window root -crop "800x600+$((head * 800))+0" "$work/head$head-b.png"
        [ -n "$shots" ] && mkdir -p "$shots" && cp "$work/head$head-a.png" "$shots/xscreensaver-$count-head$head.png"
        n=$(colours "$work/head$head-a.png")
        check "$count head(s): head $head shows a figure ($n colours)" [ "$n" -gt 2 ]
        check "$count head(s): head $head is mostly black, as the saver draws it" \
            mostly_black_figure "$work/head$head-a.png"
        check "$count head(s): head $head's picture changes" \
            [ "$(differing_pixels "$work/head$head-a.png" "$work/head$head-b.png")" -gt 100 ]
    done
    check "$count head(s): the daemon ran the README's line as it runs it, quillane --root" \
        grep -q 'forked "quillane --root"' "$work/daemon.log"
}

echo "== xscreensaver on one head, with the README's ~/.xscreensaver"
start_server Xephyr -screen 800x600 -ac -noreset -nolisten tcp
one_head_server=$server_pid
export DISPLAY=$server_display
wait_for 5 xdpyinfo >/dev/null || { echo "Xephyr did not answer"; exit 1; }
activate_heads 1
sleep 2
check "1 head(s): the same process runs on (got '$(hacks)', first '$first')" [ "$(hacks)" = "$first" ]
check "1 head(s): the daemon forked Quillane once (got $(forks))" [ "$(forks)" = 1 ]
as_user xscreensaver-command -deactivate >/dev/null 2>&1
no_hacks() { [ -z "$(hacks)" ]; }
check "1 head(s): -deactivate ends it" wait_for 5 no_hacks
[ "$failures" != 0 ] && { echo "-- the daemon's log:"; grep -E "quillane|screens in use" "$work/daemon.log" | head -20; }
kill "$daemon_pid"; wait "$daemon_pid" 2>/dev/null; daemon_pid=
kill "$one_head_server"; wait "$one_head_server" 2>/dev/null
export DISPLAY=$outer

start_server Xephyr +xinerama -screen 800x600 -screen 800x600 -ac -noreset -nolisten tcp
pids+=($server_pid)
export DISPLAY=$server_display
wait_for 5 xdpyinfo >/dev/null || { echo "Xephyr did not answer"; exit 1; }

echo "== xscreensaver on two Xinerama heads: one Quillane per head"
activate_heads 2
# The two heads are of one size, and their processes start in the same
# second: each must still draw figures of its own. Drawing the same ones,
# they would match whenever the shot finds them at the same frame.
apart=()
for ((shot = 0; shot < 5; shot++)); do
    import -window root "$work/heads.png"
    convert "$work/heads.png" -crop 800x600+0+0 +repage "$work/left.png"
    convert "$work/heads.png" -crop 800x600+800+0 +repage "$work/right.png"
    apart+=("$(differing_pixels "$work/left.png" "$work/right.png")")
    sleep 0.3
done
fewest=$(printf '%s\n' "${apart[@]}" | sort -n | head -1)
check "the heads show different pictures in every shot (pixels apart: ${apart[*]})" [ "$fewest" -gt 1000 ]
# Ten seconds in which neither hack may end and be started again.
same=yes
for ((i = 0; i < 20; i++)); do
    sleep 0.5
    [ "$(hacks)" = "$first" ] || { same="no: $first became $(hacks)"; break; }
done
check "the same two processes run for 10 seconds ($same)" [ "$same" = yes ]
check "the daemon forked Quillane exactly twice (got $(forks))" [ "$(forks)" = 2 ]
others=$(grep quillane "$work/daemon.log" | grep -v "forked" | head -3)
check "the daemon logged nothing else of Quillane (no exit, no crash: '$others')" [ -z "$others" ]

as_user xscreensaver-command -deactivate >/dev/null 2>&1
check "-deactivate ends both" wait_for 5 no_hacks
check "xscreensaver reports no crash" not grep -q "crashed" "$work/daemon.log"

echo "== a stored Res of 4 in xscreensaver's windows: no box, no restarts, nothing left behind"
store=$home/.config/Software/Quillane
as_user mkdir -p "$store"
as_user sh -c "printf '4\\0' >'$store/Res'"
forks_before=$(forks)
as_user xscreensaver-command -activate >/dev/null 2>&1
check "Res 4: two hacks start" wait_for 5 heads_running
first=$(hacks)
sleep 3
check "Res 4: the same two processes wait (got '$(hacks)', first '$first')" [ "$(hacks)" = "$first" ]
check "Res 4: the daemon forked Quillane twice more (got $(( $(forks) - forks_before )))" [ "$(( $(forks) - forks_before ))" = 2 ]
check "Res 4: no message box is shown" [ -z "$(window_named ERROR)" ]
check "Res 4: the failure text reaches standard error from both" \
    [ "$(grep -c "Direct Draw Init Failed (80070057)" "$work/daemon.log")" = 2 ]
import -window root "$work/failed.png"
[ -n "$shots" ] && cp "$work/failed.png" "$shots/xscreensaver-res4.png"
check "Res 4: both heads stay black ($(lit_pixels "$work/failed.png") pixels lit)" [ "$(lit_pixels "$work/failed.png")" = 0 ]
as_user xscreensaver-command -deactivate >/dev/null 2>&1
check "Res 4: -deactivate ends both, leaving no process behind (left: '$(hacks)')" wait_for 5 no_hacks
as_user rm -f "$store/Res"

echo "== xscreensaver-settings: the preview keeps running under the pointer"
as_user xscreensaver-settings >"$work/settings.log" 2>&1 &
pids+=($!)
preview() { pgrep -u "$user" -f -- "^quillane .*--window-id" 2>/dev/null; }
check "the preview starts" wait_for 15 sh -c "pgrep -u '$user' -f -- '^quillane .*--window-id' >/dev/null"
preview_pid=$(preview | head -1)
pane=$(tr '\0' '\n' <"/proc/$preview_pid/cmdline" 2>/dev/null | sed -n '/^--window-id$/{n;p}')
read -r px py pw ph < <(xwininfo -id "${pane:-none}" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
check "the pane ${pw}x$ph+$px+$py is found" [ -n "$pane" -a "${pw:-0}" -gt 100 ]
sleep 1
# Across the pane, and a click on it.
xdotool mousemove --sync $((px + pw / 3)) $((py + ph / 2)); sleep 0.3
xdotool mousemove --sync $((px + pw * 2 / 3)) $((py + ph / 2)); sleep 0.3
xdotool click 1; sleep 0.3
xdotool mousemove --sync $((px + pw / 2)) $((py + ph / 3)); sleep 1.5
check "the same preview process runs (got '$(preview | paste -sd' ')', first $preview_pid)" [ "$(preview | paste -sd' ')" = "$preview_pid" ]
import -window root -crop "${pw}x$ph+$px+$py" "$work/pane-a.png"; sleep 0.5
import -window root -crop "${pw}x$ph+$px+$py" "$work/pane-b.png"
[ -n "$shots" ] && import -window root "$shots/xscreensaver-settings-preview.png"
check "the pane shows a figure ($(lit_pixels "$work/pane-a.png") pixels lit)" shows_figure "$work/pane-a.png"
check "the pane's picture still changes" [ "$(differing_pixels "$work/pane-a.png" "$work/pane-b.png")" -gt 100 ]
settings_pid=$(pgrep -u "$user" -f "^xscreensaver-settings" | head -1)
[ -n "$settings_pid" ] && kill "$settings_pid"
check "closing xscreensaver-settings ends the preview" wait_for 5 sh -c "! pgrep -u '$user' -f -- '^quillane .*--window-id' >/dev/null"

if [ "$failures" != 0 ]; then
    echo "-- the daemon's log:"
    grep -E "quillane|screens in use|Xinerama-" "$work/daemon.log" | head -40
    echo "-- xscreensaver-settings' output:"
    tail -20 "$work/settings.log"
fi
report
