#!/usr/bin/env bash
# End-to-end test of a standalone run on two displays: Xorg with the dummy
# driver gives two RandR monitors (the saver lists them through RandR), a
# primary of 960x600 at the origin and a second of 1024x768 right of it.
# `quillane /s` must cover both: the primary shows the mode letterboxed and
# scaled, the second a figure of its own at its own size (on a monitor of
# another shape, the 960x600 one added during a run, in a picture of the
# mode's shape); a key, a pointer
# move or the destruction of the second display's window ends the run, and
# every window is gone afterwards. Each case runs without a window manager
# and under evilwm, which makes full-screen windows fill one monitor as
# desktop window managers do.
#
#   tests/linux/displays_e2e.sh [path/to/quillane] [screenshot directory]
set -uo pipefail

quillane=$(realpath "${1:-build/release/quillane}")
shots=${2:-}
work=$(mktemp -d /tmp/quillane-displays.XXXXXX)
source "$(dirname "$0")/checks.sh"
server_pid=
wm_pid=
app_pid=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# start_displays DEPTH: Xorg with two outputs of the dummy driver, each with
# a mode of its own, side by side, at DEPTH bits.
start_displays() {
    [ -n "$server_pid" ] && { kill "$server_pid"; wait "$server_pid" 2>/dev/null; }
    start_dummy_monitors "$1" 960x600 0,0 1024x768 960,0
    export DISPLAY=$server_display
    check "the server ($1 bits) has two monitors" [ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ]
}
start_displays 24

# start_case [wm]: a fresh store, the window manager if asked for, the pointer over the second display.
start_case() {
    case_dir=$(mktemp -d "$work/case.XXXXXX")
    export XDG_CONFIG_HOME=$case_dir/config XDG_RUNTIME_DIR=$case_dir/run
    mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
    store=$XDG_CONFIG_HOME/Software/Quillane
    label=${1:-no window manager}
    if [ "${1:-}" = evilwm ]; then
        evilwm -fn fixed >/dev/null 2>&1 &
        wm_pid=$!
        check "evilwm runs" wait_for 5 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    fi
    xdotool mousemove 1400 300; sleep 0.2
}
end_case() {
    [ -n "$wm_pid" ] && { kill "$wm_pid"; wait "$wm_pid" 2>/dev/null; }
    wm_pid=
    # The next case must not take the last window manager's mark for one.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK
    # A key that ended a run may stay down on the server.
    xdotool keyup a 2>/dev/null
}
# The program's windows as "WIDTHxHEIGHT+X+Y", one a line, sorted.
quillane_windows() {
    xwininfo -root -tree | awk '$2 == "\"Quillane\":" { print $1 }' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | awk '/Map State: IsViewable/ { v = 1 }
            /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
            /Width:/ { w = $2 } /Height:/ { h = $2 } END { if (v) print w "x" h "+" x "+" y }'
    done | sort
}
both_covered() { [ "$(quillane_windows | paste -sd' ')" = "1024x768+960+0 960x600+0+0" ]; }
no_windows_left() { ! xwininfo -root -tree | grep -q '"Quillane"'; }
cover_window() {
    xwininfo -root -tree | awk '$2 == "\"Quillane\":" { print $1 }' | while read -r id; do
        xwininfo -id "$id" | grep -q "Absolute upper-left X:  960" && echo "$id"
    done
}
# The box around every pixel brighter than black in a part of a
# screenshot, as "WIDTH HEIGHT LEFT TOP" in the part's pixels.
figure_box() { # image, geometry of the part
    convert "$1" -crop "$2" +repage -threshold 0 -format "%@" info: | tr 'x+' '  '
}
inside() { # box ("W H X Y"), left top right bottom: the box lies in the rectangle
    local w h x y; read -r w h x y <<<"$1"
    [ "$w" -gt 0 ] && [ "$x" -ge "$2" ] && [ "$y" -ge "$3" ] && [ $((x + w)) -le "$4" ] && [ $((y + h)) -le "$5" ]
}
wider_than() { # box, width, height: wider or taller than the mode's picture could be
    local w h; read -r w h _ <<<"$1"
    [ "$w" -gt "$2" ] || [ "$h" -gt "$3" ]
}
# More than 100 pixels of a part differ between the screenshot a and b.
part_differs() { # geometry of the part
    convert "$case_dir/a.png" -crop "$1" +repage "$case_dir/part-a.png"
    convert "$case_dir/b.png" -crop "$1" +repage "$case_dir/part-b.png"
    [ "$(differing_pixels "$case_dir/part-a.png" "$case_dir/part-b.png")" -gt 100 ]
}
# The part changes from screenshot a: one of ten later screenshots b, 0.3 s
# apart, differs from it (a loaded machine can hold the frames back longer
# than the time between two screenshots; a picture that stands still fails).
part_changes() { # geometry of the part
    local tries
    for ((tries = 0; tries < 10; tries++)); do
        part_differs "$1" && return 0
        sleep 0.3; shot "$case_dir/b.png"
    done
    return 1
}
# The view's pixels sampled down to the mode's size and up again give it
# back: the screen shows the mode scaled by nearest neighbour.
scaled_from_mode() { # image, view geometry, mode size, view size
    convert "$1" -crop "$2" +repage "$case_dir/view.png"
    convert "$case_dir/view.png" -sample "$3!" -sample "$4!" "$case_dir/back.png"
    [ "$(differing_pixels "$case_dir/view.png" "$case_dir/back.png")" = 0 ]
}

echo "== /s covers both displays: the mode letterboxed on the primary, a figure at its own size on the second"
for wm in "" evilwm; do
    start_case $wm
    start /s
    check "$label: a window over each display" wait_for 5 both_covered
    sleep 1.5
    shot "$case_dir/a.png"; sleep 0.3; shot "$case_dir/b.png"
    [ -z "$wm" ] && save_shot "$case_dir/a.png" linux-two-displays.png
    # Res 1 (640x480) at 1.25 on the 960x600 primary: an 800x600 view at
    # x 80; the picture (Zoom 80: 512x384 at 64,48) at 160,60 to 800,540.
    primary=$(figure_box "$case_dir/a.png" 960x600+0+0)
    check "$label: the primary's figure lies in the picture of the view (box $primary)" inside "$primary" 160 60 800 540
    check "$label: the primary shows the mode scaled by 1.25" scaled_from_mode "$case_dir/a.png" 800x600+80+0 640x480 800x600
    # The second: Zoom 80 of 1024x768, 819x614 at 102,77 of the display.
    second=$(figure_box "$case_dir/a.png" 1024x768+960+0)
    check "$label: the second display's figure lies in its picture (box $second)" inside "$second" 102 77 921 691
    check "$label: ...and is larger than the mode's picture could be" wider_than "$second" 640 480
    check "$label: ...and not the mode scaled" not scaled_from_mode "$case_dir/a.png" 819x614+1062+77 640x480 819x614
    check "$label: the primary's picture changes" part_changes 960x600+0+0
    check "$label: the second display's picture changes" part_changes 1024x768+960+0
    # With no window manager the key goes to the window under the pointer,
    # the second display's; with one, to the focused host window.
    xdotool key a
    finish 3
    check "$label: a key with the pointer over the second display ends the run with 65 (got $rc)" [ "$rc" = 65 ]
    check "$label: every window is gone" no_windows_left
    end_case
done

echo "== a pointer move over the second display: 2 pixels keep the run going, 3 end it"
for wm in "" evilwm; do
    start_case $wm
    start /s
    wait_for 5 both_covered; sleep 0.7
    xdotool mousemove --sync 1402 302; sleep 0.3
    xdotool mousemove --sync 1404 302; sleep 0.5
    check "$label: moves of 2 pixels keep it running" alive
    xdotool mousemove --sync 1407 302
    finish 3
    check "$label: a move of 3 pixels ends the run with 0 (got $rc)" [ "$rc" = 0 ]
    check "$label: every window is gone" no_windows_left
    end_case
done

echo "== the second display's window destroyed by another client ends the run cleanly"
for wm in "" evilwm; do
    start_case $wm
    start /s
    wait_for 5 both_covered; sleep 0.5
    xdotool windowclose "$(cover_window)"
    finish 3
    check "$label: exit 0 (got $rc)" [ "$rc" = 0 ]
    check "$label: no X error reached the user" not grep -q "X Error" "$out"
    check "$label: every window is gone" no_windows_left
    end_case
done

echo "== monitors that change during the run: every monitor present is covered"
# The monitors as RandR lists them, and the program's windows, as "WIDTHxHEIGHT+X+Y".
monitor_rects() {
    xrandr --listmonitors | awk 'NR > 1 { split($3, a, /[\/x+]/); print a[1] "x" a[3] "+" a[5] "+" a[6] }' | sort
}
# Every monitor lies inside one of the program's windows (a window manager
# may fit the host window to a whole output that RandR splits in two).
each_monitor_covered() {
    local windows monitor
    windows=$(quillane_windows)
    [ -n "$windows" ] || return 1
    for monitor in $(monitor_rects); do
        awk -v m="$monitor" -v list="$windows" 'BEGIN {
            split(m, a, /[x+]/); n = split(list, w, "\n")
            for (i = 1; i <= n; i++) { split(w[i], b, /[x+]/)
                if (a[3] >= b[3] && a[4] >= b[4] && a[3] + a[1] <= b[3] + b[1] && a[4] + a[2] <= b[4] + b[2]) exit 0 }
            exit 1 }' || return 1
    done
}
layout() { echo "monitors $(monitor_rects | paste -sd' '), windows $(quillane_windows | paste -sd' ')"; }
for wm in "" evilwm; do
    start_case $wm
    # The pointer where every layout below keeps it, so that no change moves it.
    xdotool mousemove 100 100; sleep 0.2
    start /s
    check "$label: a window over each display" wait_for 5 both_covered
    sleep 0.5
    xrandr --output DUMMY1 --pos 0x600
    check "$label: the second monitor moved below the primary is covered there ($(layout))" wait_for 5 each_monitor_covered
    if [ -z "$wm" ]; then
        # A move alone (the screen keeps its size): RandR tells only of a CRTC's change.
        xrandr --output DUMMY0 --pos 64x0
        check "$label: the primary moved right, the screen's size unchanged, is covered there ($(layout))" wait_for 5 each_monitor_covered
        xrandr --output DUMMY0 --pos 0x0
        check "$label: ...and again once back ($(layout))" wait_for 5 each_monitor_covered
    fi
    xrandr --addmode DUMMY2 960x600 2>/dev/null
    xrandr --output DUMMY2 --mode 960x600 --pos 960x0
    check "$label: a third monitor added is covered ($(layout))" wait_for 5 each_monitor_covered
    sleep 1
    shot "$case_dir/added.png"
    [ -z "$wm" ] && save_shot "$case_dir/added.png" linux-monitor-added.png
    # 960x600 is not the mode's 4:3: the picture is Zoom 80 of its 800x600
    # area, 640x480 at 160,60, so that the figure keeps its shape.
    check "$label: the added monitor shows a figure in the mode's shape" inside "$(figure_box "$case_dir/added.png" 960x600+960+0)" 160 60 800 540
    xrandr --output DUMMY2 --off
    check "$label: the removed monitor's window goes ($(layout))" wait_for 5 each_monitor_covered
    check "$label: the run goes on through the changes" alive
    xdotool key a
    finish 3
    check "$label: a key ends the run with 65 (got $rc)" [ "$rc" = 65 ]
    check "$label: every window is gone" no_windows_left
    xrandr --output DUMMY1 --pos 960x0
    end_case
done

echo "== a monitor split in two halves (xrandr --setmonitor): each half is covered"
# The X server sends no news of the split itself: the run starts after it.
xrandr --setmonitor left 480/127x600/159+0+0 DUMMY0 >/dev/null
xrandr --setmonitor right 480/127x600/159+480+0 none >/dev/null
for wm in "" evilwm openbox; do
    start_case $wm
    if [ "$wm" = openbox ]; then
        openbox --sm-disable >/dev/null 2>&1 &
        wm_pid=$!
        check "openbox runs" wait_for 5 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    fi
    xdotool mousemove 100 100; sleep 0.2
    start /s
    check "$label: a window over each monitor ($(layout))" wait_for 5 each_monitor_covered
    sleep 1
    shot "$case_dir/split.png"
    [ "$wm" = openbox ] && save_shot "$case_dir/split.png" linux-split-monitor.png
    for half in 480x600+0+0 480x600+480+0; do
        convert "$case_dir/split.png" -crop "$half" +repage "$case_dir/half.png"
        check "$label: the half $half shows a figure ($(lit_pixels "$case_dir/half.png") pixels lit)" [ "$(lit_pixels "$case_dir/half.png")" -gt 100 ]
    done
    xdotool key a
    finish 3
    check "$label: a key ends the run with 65 (got $rc)" [ "$rc" = 65 ]
    check "$label: every window is gone" no_windows_left
    end_case
done
xrandr --delmonitor right; xrandr --delmonitor left

echo "== the 16-bit mode on the primary; the second display's picture stays 32-bit"
start_case
mkdir -p "$store"; printf '3\0' >"$store/Res"
start /s
check "a window over each display" wait_for 5 both_covered
sleep 1
shot "$case_dir/a.png"
check "the second display shows its figure" inside "$(figure_box "$case_dir/a.png" 1024x768+960+0)" 102 77 921 691
check "the primary shows the mode scaled" scaled_from_mode "$case_dir/a.png" 800x600+80+0 640x480 800x600
# A 16-bit picture has at most 32 levels of red and blue and 64 of green,
# however they are widened to this 24-bit desktop. The second display's
# figure of 32-bit points, lit from its intensity table, has many more.
read -r reds greens blues < <(convert "$case_dir/a.png" -crop 1024x768+960+0 +repage -unique-colors -depth 8 txt:- |
    awk -F'[(),]+' 'NR > 1 { r[$3]; g[$4]; b[$5] } END { print length(r), length(g), length(b) }')
check "the second display's figure has more levels than 16 bits hold ($reds red, $greens green, $blues blue)" \
    [ "$reds" -gt 32 -o "$greens" -gt 64 -o "$blues" -gt 32 ]
xdotool key a
finish 3
check "the key ends it with 65 (got $rc)" [ "$rc" = 65 ]
check "every window is gone" no_windows_left
end_case

echo "== in xscreensaver's window the program opens no window of its own"
start_case
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
XSCREENSAVER_WINDOW=$root start /s
sleep 1.5
check "it runs" alive
check "no window is made over the second display" no_windows_left
# The input in xscreensaver's window is xscreensaver's, which ends its hack with a signal.
xdotool mousemove --sync 1401 300; sleep 0.3
xdotool mousemove --sync 1420 300; sleep 0.3
xdotool key a; sleep 0.5
check "pointer moves and a key leave it running" alive
kill "$app_pid"
finish 3
check "SIGTERM ends it (got $rc)" [ "$rc" = 143 ]
end_case

echo "== a 16-bit desktop: the second display's picture converted to it"
start_displays 16
start_case
start /s
check "a window over each display" wait_for 5 both_covered
sleep 1
shot "$case_dir/a.png"
check "the second display shows its figure in its picture" inside "$(figure_box "$case_dir/a.png" 1024x768+960+0)" 102 77 921 691
check "...larger than the mode's picture could be" wider_than "$(figure_box "$case_dir/a.png" 1024x768+960+0)" 640 480
xdotool key a
finish 3
check "the key ends it with 65 (got $rc)" [ "$rc" = 65 ]
check "every window is gone" no_windows_left
end_case

report
