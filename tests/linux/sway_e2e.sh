#!/usr/bin/env bash
# End-to-end test on a Wayland desktop: a real sway, headless (no GPU, no
# input devices: the pixman renderer and wlroots' headless outputs), with
# XWayland, run as an ordinary user (sway refuses root), with two outputs:
# 1024x768 and 800x600 beside it, each showing a blue background. Quillane
# runs through XWayland: `quillane /s` must cover both outputs with its
# figures (grim screenshots: no background left), a key typed by wtype must
# end it with the key's code, without DISPLAY (Wayland alone) it must say
# why and exit 0, and swayidle must start it when the desktop is idle, again
# after each end.
#
#   tests/linux/sway_e2e.sh [path/to/quillane] [screenshot directory]
#
# Runs as root (or through sudo): it makes the test user when it is missing
# (QUILLANE_TEST_USER, qla1 by default). XWayland takes the lowest free X
# display, as any X server started with -displayfd does.
set -uo pipefail

source "$(dirname "$0")/test_users.sh"
become_root "$@"

quillane=$(realpath "${1:-build/release/quillane}")
shots=${2:-}
user=${QUILLANE_TEST_USER:-qla1}
work=$(mktemp -d /tmp/quillane-sway.XXXXXX)
chmod 755 "$work"
source "$(dirname "$0")/checks.sh"
sway_pid=
idle_pid=

cleanup() {
    [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null
    pkill -u "$user" -f "^$work/bin/quillane" 2>/dev/null
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

test_user "$user"
program_for_users "$quillane"
mkdir -p "$work/home" "$work/run"
chown "$user": "$work/home" "$work/run"
chmod 700 "$work/run"
run=$work/run

# The session's environment, as sway's own exec sees it, lands in $run/env.
background='#305080'
cat >"$work/config" <<CONFIG
xwayland enable
output HEADLESS-1 resolution 1024x768 position 0 0 bg $background solid_color
exec sh -c 'printf "DISPLAY=%s\\nWAYLAND_DISPLAY=%s\\nSWAYSOCK=%s\\n" "\$DISPLAY" "\$WAYLAND_DISPLAY" "\$SWAYSOCK" >$run/env.tmp && mv $run/env.tmp $run/env'
CONFIG
chmod 644 "$work/config"

session() { # the user's session environment, then the command
    runuser -u "$user" -- env -i HOME="$work/home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" \
        XDG_CONFIG_HOME="$work/home/config" $(cat "$run/env" 2>/dev/null) "$@"
}
runuser -u "$user" -- env -i HOME="$work/home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/config" >"$work/sway.log" 2>&1 &
sway_pid=$!
wait_for 10 test -s "$run/env" || { echo "sway did not start:"; tail -20 "$work/sway.log"; exit 1; }
session swaymsg create_output >/dev/null
session swaymsg "output HEADLESS-2 resolution 800x600 position 1024 0 bg $background solid_color" >/dev/null
outputs=$(session swaymsg -t get_outputs -r | grep -c '"name": "HEADLESS-')
check "sway has two outputs (got $outputs)" [ "$outputs" = 2 ]

hacks() { pgrep -u "$user" -f "^$work/bin/quillane" | tr '\n' ' '; }
# Pixels of the background colour in the part (WxH+X+Y) of a screenshot.
background_pixels() {
    convert "$1" -crop "$2" +repage -fill white +opaque "$background" -fill black -opaque "$background" \
        -negate -colorspace gray -format '%[fx:round(mean * w * h)]' info:
}
screenshot() { session grim "$run/shot.png" && cp "$run/shot.png" "$1"; }
output1=1024x768+0+0 output2=800x600+1024+0

echo "== before the run both outputs show the desktop"
# swaybg draws the background a moment after the output appears.
desktop_shown() {
    screenshot "$work/desktop.png" && [ "$(background_pixels "$work/desktop.png" $output1)" -gt 100000 ] &&
        [ "$(background_pixels "$work/desktop.png" $output2)" -gt 100000 ]
}
wait_for 10 desktop_shown
for part in $output1 $output2; do
    n=$(background_pixels "$work/desktop.png" "$part")
    check "the background shows on $part ($n pixels)" [ "$n" -gt 100000 ]
done

echo "== quillane /s through XWayland covers both outputs; a key ends it with its code"
session "$work/bin/quillane" /s >"$work/run.out" 2>&1 &
app_pid=$!
wait_for 5 sh -c "[ -n \"\$(pgrep -u $user -f '^$work/bin/quillane')\" ]"
sleep 2
screenshot "$work/run.png"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work/run.png" "$shots/sway-two-outputs.png"
for part in $output1 $output2; do
    convert "$work/run.png" -crop "$part" +repage "$work/part.png"
    n=$(background_pixels "$work/run.png" "$part")
    check "no background is left on $part ($n pixels)" [ "$n" = 0 ]
    check "$part shows a figure ($(lit_pixels "$work/part.png") pixels lit)" shows_figure "$work/part.png"
done
session wtype -s 1000 a
finish 5
check "the key a ends it with 65 (got $rc)" [ "$rc" = 65 ]
check "it said nothing ($(head -c 200 "$work/run.out"))" [ ! -s "$work/run.out" ]

echo "== without DISPLAY (Wayland alone) it says why and exits 0"
for mode in /s /c; do
    out=$(session env -u DISPLAY "$work/bin/quillane" $mode 2>&1); rc=$?
    check "$mode without DISPLAY exits 0 (got $rc)" [ "$rc" = 0 ]
    check "$mode without DISPLAY says so in one line (got '$out')" \
        eval '[ "$(printf "%s\n" "$out" | wc -l)" = 1 ] && printf "%s" "$out" | grep -q "DISPLAY is not set"'
done

echo "== swayidle starts it when the desktop is idle, and again after it ends"
session swayidle timeout 2 "$work/bin/quillane /s; echo \$? >>$run/codes" >"$work/swayidle.log" 2>&1 &
idle_pid=$!
first=$(wait_for_output 10 hacks)
check "swayidle starts it after 2 idle seconds" [ -n "$first" ]
sleep 1
session wtype -s 1000 b
check "the key b ends it with 66" wait_for 5 grep -qx 66 "$run/codes"
again() { local now; now=$(hacks); [ -n "$now" ] && [ "$now" != "$first" ]; }
check "after 2 more idle seconds swayidle starts it again" wait_for 10 again
session wtype -s 1000 c
check "the key c ends that one with 67" wait_for 5 grep -qx 67 "$run/codes"
kill "$idle_pid" 2>/dev/null; wait "$idle_pid" 2>/dev/null; idle_pid=

check "sway is still running" kill -0 "$sway_pid"
if [ "$failures" != 0 ]; then
    echo "-- sway's log:"; grep -v DEBUG "$work/sway.log" | tail -15
fi
report
