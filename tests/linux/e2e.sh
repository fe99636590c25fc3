#!/usr/bin/env bash
# End-to-end tests of the Linux saver: every case starts its own Xvfb (and,
# where a window manager matters, matchbox), its own settings directory and
# lock directory, drives the program with xdotool and looks at exit codes,
# the stored settings, the windows on the server and screenshots.
#
#   tests/linux/e2e.sh [path/to/quillane] [screenshot directory]
set -uo pipefail

quillane=$(realpath "${1:-build/release/quillane}")
shots=${2:-}
work=$(mktemp -d /tmp/quillane-e2e.XXXXXX)
source "$(dirname "$0")/checks.sh"
xvfb_pid=
wm_pid=
app_pid=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT

# start_x WIDTHxHEIGHT [wm] [depth]: a fresh server (and window manager), a fresh store.
start_x() {
    start_server Xvfb -screen 0 "${1}x${3:-24}" -nolisten tcp -noreset -br
    xvfb_pid=$server_pid
    export DISPLAY=$server_display
    if [ "${2:-}" = wm ]; then
        matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
        wm_pid=$!
        wait_for 5 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    fi
    case_dir=$(mktemp -d "$work/case.XXXXXX")
    export XDG_CONFIG_HOME=$case_dir/config XDG_RUNTIME_DIR=$case_dir/run
    mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
    store=$XDG_CONFIG_HOME/Software/Quillane
}

stop_x() {
    [ -n "$wm_pid" ] && { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; }
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    wm_pid= xvfb_pid=
}

dialog_window() { xwininfo -root -tree | awk '/Настройки/ { print $1; exit }'; }
dialog_shown() { mapped "$(dialog_window)"; }
has_window() { [ -n "$(window_named "$1")" ]; }
stored() { tr -d '\0' <"$store/$1" 2>/dev/null; }

# -- the run -----------------------------------------------------------------

echo "== /s shows a changing picture full-screen; a key ends it with its virtual-key code"
for case in "q 81" "Escape 27" "F5 116"; do
    set -- $case
    start_x 1280x1024 wm
    start /s
    check "the saver window is shown" wait_for 5 saver_shown
    sleep 1
    shot "$case_dir/a.png"; sleep 0.5; shot "$case_dir/b.png"
    check "the picture is not black" awk -v b="$(brightness "$case_dir/a.png")" 'BEGIN { exit !(b > 0.002) }'
    check "the picture changes" [ "$(differing_pixels "$case_dir/a.png" "$case_dir/b.png")" -gt 100 ]
    [ "$1" = q ] && save_shot "$case_dir/a.png" linux-saver.png
    xdotool key "$1"
    finish 3
    check "key $1 exits with $2 (got $rc)" [ "$rc" = "$2" ]
    stop_x
done

echo "== XSCREENSAVER_WINDOW: the saver draws into the given window and takes its input"
start_x 800x600
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
xdotool mousemove 400 300
XSCREENSAVER_WINDOW=$root start /s
sleep 1.5
check "no window of its own is shown" not saver_shown
shot "$case_dir/a.png"
check "the picture is drawn into the given window" awk -v b="$(brightness "$case_dir/a.png")" 'BEGIN { exit !(b > 0.002) }'
check "it runs" alive
xdotool mousemove --sync 401 300; sleep 0.3   # the first move only records the place
check "a move of one pixel keeps it running" alive
xdotool mousemove --sync 420 300
finish 3
check "a pointer move on that window ends it with 0 (got $rc)" [ "$rc" = 0 ]
stop_x

echo "== --window-id: each process draws in the window it is given, beside the lock holder"
start_x 1024x768
start /c                                   # holds the single-instance lock
dialog_pid=$app_pid
wait_for 5 dialog_shown
pids=() windows=()
for place in "0 20 400" "1 520 400"; do
    set -- $place
    xlogo -title "logo$1" -geometry "400x300+$2+$3" >/dev/null 2>&1 &
    pids+=($!)
    # The logo widget's own window, which fills the top-level one.
    top=$(wait_for_output 5 window_named "logo$1")
    windows+=("$(xwininfo -children -id "$top" | awk '/child(ren)?:$/ { getline; print $1 }')")
done
# xscreensaver-settings appends "--window-id 0x..." to the command; hacks take -window-id too.
"$quillane" /s --window-id "${windows[0]}" >"$case_dir/given0" 2>&1 &
pids+=($!); given=($!)
"$quillane" /s -window-id "$(printf '%d' "${windows[1]}")" >"$case_dir/given1" 2>&1 &
pids+=($!); given+=($!)
sleep 2
for i in 0 1; do
    check "the process given window $i runs beside the lock holder" kill -0 "${given[$i]}"
    read -r wx wy ww wh < <(xwininfo -id "${windows[$i]}" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    import -window root -crop "${ww}x${wh}+$wx+$wy" "$case_dir/given$i.png"
    save_shot "$case_dir/given$i.png" linux-window-id-$i.png
    check "window $i shows a figure ($(colours "$case_dir/given$i.png") colours where xlogo has 2)" [ "$(colours "$case_dir/given$i.png")" -gt 2 ]
    check "window $i is mostly black, as the saver draws it" awk -v b="$(brightness "$case_dir/given$i.png")" 'BEGIN { exit !(b > 0.002 && b < 0.5) }'
done
check "no window of its own is shown" not saver_shown
check "the lock holder still runs" kill -0 "$dialog_pid"
kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null
finish 0
stop_x

echo "== pointer: 2 mode pixels per axis keep the run going, 3 end it"
# 640x480 shows the mode 1:1; 1280x960 shows it scaled by 2.
for case in "640x480 1" "1280x960 2"; do
    set -- $case
    scale=$2
    start_x "$1" wm
    xdotool mousemove 300 200
    start /s
    wait_for 5 saver_shown; sleep 0.7
    xdotool mousemove --sync $((300 + 2 * scale)) $((200 + 2 * scale)); sleep 0.3
    xdotool mousemove --sync $((300 + 4 * scale)) $((200 + 2 * scale)); sleep 0.3
    xdotool mousemove --sync $((300 + 4 * scale)) $((200 + 4 * scale)); sleep 0.5
    check "moves of 2 mode pixels at scale $scale keep the run going" alive
    xdotool mousemove --sync $((300 + 7 * scale)) $((200 + 4 * scale))
    finish 3
    check "a move of 3 mode pixels at scale $scale ends the run with 0 (got $rc)" [ "$rc" = 0 ]
    stop_x
done

echo "== Res 0 (320x240) and 2 (800x600) on a real screen: every mode pixel a block of screen pixels"
# Screens at a whole multiple of the mode: 320x240 at 4, 800x600 at 2. A run
# at any other mode (640x480 scales by 2 and 2.5 there) breaks the blocks.
for case in "0 1280x960 4" "2 1600x1200 2"; do
    set -- $case
    res=$1 scale=$3
    start_x "$2" wm
    mkdir -p "$store"; printf '%s\0' "$res" >"$store/Res"
    start /s
    check "Res $res: the saver window is shown" wait_for 5 saver_shown
    sleep 1
    shot "$case_dir/a.png"; sleep 0.5; shot "$case_dir/b.png"
    save_shot "$case_dir/a.png" linux-saver-res$res.png
    check "Res $res: the picture is not black" awk -v b="$(brightness "$case_dir/a.png")" 'BEGIN { exit !(b > 0.002) }'
    check "Res $res: the picture changes" [ "$(differing_pixels "$case_dir/a.png" "$case_dir/b.png")" -gt 100 ]
    convert "$case_dir/a.png" -sample "$((100 / scale))%" -sample "$((100 * scale))%" "$case_dir/blocks.png"
    off=$(differing_pixels "$case_dir/a.png" "$case_dir/blocks.png")
    check "Res $res: every mode pixel is a ${scale}x$scale block ($off screen pixels are not)" [ "$off" = 0 ]
    xdotool key q
    finish 3
    check "Res $res: a key ends it with its code (got $rc)" [ "$rc" = 81 ]
    stop_x
done

echo "== Res 3 (640x480x16) on a 16-bit display"
start_x 640x480 wm 16
check "the server runs at depth 16" sh -c "xdpyinfo | grep -q 'depth of root window:.*16 planes'"
mkdir -p "$store"; printf '3\0' >"$store/Res"
start /s
check "16 bits: the saver window is shown" wait_for 5 saver_shown
sleep 1
shot "$case_dir/a.png"; sleep 0.5; shot "$case_dir/b.png"
save_shot "$case_dir/a.png" linux-saver-16bit.png
check "16 bits: the picture is not black" awk -v b="$(brightness "$case_dir/a.png")" 'BEGIN { exit !(b > 0.002) }'
check "16 bits: the picture changes" [ "$(differing_pixels "$case_dir/a.png" "$case_dir/b.png")" -gt 100 ]
# The picture is Zoom (80 %) of the mode, centred: 512x384 at (64, 48). A
# figure drawn with the wrong pixel size or row length spills out of it.
read -r bx by bw bh < <(convert "$case_dir/a.png" -trim -format "%X %Y %w %h" info: | tr -d '+')
check "16 bits: the figure ${bw}x$bh+$bx+$by lies in the picture's place" \
    [ "$bx" -ge 64 -a "$by" -ge 48 -a $((bx + bw)) -le 576 -a $((by + bh)) -le 432 -a "$bw" -gt 50 -a "$bh" -gt 50 ]
# Every point is a 16-bit value with two equal bytes (V x 0x0101) in the
# display's own layout, RGB565 here: each colour on the screen must be one.
read -r shades unequal < <(convert "$case_dir/a.png" -unique-colors -depth 8 txt:- | awk -F'[(),]+' '
    NR > 1 { v = int($3 / 8) * 2048 + int($4 / 4) * 32 + int($5 / 8); n++; if (int(v / 256) != v % 256) bad++ }
    END { print n, bad + 0 }')
check "16 bits: each of the $shades colours is a 565 value of two equal bytes ($unequal are not)" [ "$shades" -gt 2 -a "$unequal" = 0 ]
xdotool key q
finish 3
check "16 bits: a key ends it with its code (got $rc)" [ "$rc" = 81 ]
stop_x

echo "== the focus goes back to the window that had it"
# Without a window manager the focus itself is the foreground; the saver's
# window takes it, and when the saver's window is gone the server would give
# it to the root, not to the window that had it.
start_x 800x600
xlogo -title before -geometry 200x150+10+10 >/dev/null 2>&1 &
logo_pid=$!
before=$(wait_for_output 5 window_named before)
wait_for 5 mapped "$before"
xdotool windowfocus --sync "$before"
focus() { printf '0x%x' "$(xdotool getwindowfocus -f)"; }
check "the other window has the focus first (focus $(focus), window $before)" [ "$(focus)" = "$(printf '0x%x' "$before")" ]
start /s
wait_for 5 saver_shown; sleep 0.5
check "the saver takes the focus during the run (focus $(focus))" [ "$(focus)" = "$(printf '0x%x' "$(window_named Quillane)")" ]
xdotool key q
finish 3
check "focus: the run ends with the key's code (got $rc)" [ "$rc" = 81 ]
check "the other window has the focus again (focus $(focus))" [ "$(focus)" = "$(printf '0x%x' "$before")" ]
kill "$logo_pid"; wait "$logo_pid" 2>/dev/null
stop_x

echo "== the window destroyed by another client ends the run cleanly"
for wm in "" wm; do
    start_x 1024x768 $wm
    start /s
    check "destroyed window${wm:+ (with a window manager)}: the saver is shown first" wait_for 5 saver_shown
    sleep 0.5
    xdotool windowclose "$(window_named Quillane)"
    finish 3
    check "destroyed window${wm:+ (with a window manager)}: exit 0 (got $rc)" [ "$rc" = 0 ]
    check "no X error reached the user" not grep -q "X Error" "$out"
    stop_x
done

echo "== a second start exits 0 at once during a run and during the dialog"
for first in /s /c; do
    start_x 1024x768
    start "$first"
    if [ "$first" = /s ]; then wait_for 5 saver_shown; else wait_for 5 dialog_shown; fi
    first_pid=$app_pid
    for second in /s /c ""; do
        started=$(date +%s%N)
        timeout 5 "$quillane" $second >/dev/null 2>&1; rc=$?
        took=$(( ($(date +%s%N) - started) / 1000000 ))
        check "second start '$second' during '$first' exits 0 (got $rc)" [ "$rc" = 0 ]
        check "second start '$second' during '$first' ends at once (${took} ms)" [ "$took" -lt 1000 ]
    done
    check "the first instance ('$first') still runs" kill -0 "$first_pid"
    app_pid=$first_pid
    finish 0
    stop_x
done

echo "== a stored Res of 4: the failure message, exit 0, nothing drawn"
start_x 1024x768
mkdir -p "$store"; printf '4\0' >"$store/Res"
start /s
check "the message box appears" wait_for 5 has_window ERROR
box=$(window_named ERROR)
check "the saver window stays unmapped" not saver_shown
shot "$case_dir/fail.png"
check "nothing but the message is drawn" awk -v b="$(brightness "$case_dir/fail.png")" 'BEGIN { exit !(b < 0.02) }'
check "the failure text goes to standard error" grep -qx "Direct Draw Init Failed (80070057)" "$out"
check "the program waits for the message" alive
xdotool key --window "$box" Return
finish 3
check "after the message: exit 0 (got $rc)" [ "$rc" = 0 ]
stop_x

echo "== no display: a clear message and exit 0"
for display in unset :9876; do
    case_dir=$(mktemp -d "$work/case.XXXXXX"); out=$case_dir/out
    if [ $display = unset ]; then
        env -u DISPLAY XDG_RUNTIME_DIR="$case_dir" "$quillane" /s >"$out" 2>&1; rc=$?
    else
        DISPLAY=$display XDG_RUNTIME_DIR="$case_dir" "$quillane" /s >"$out" 2>&1; rc=$?
    fi
    check "no display ($display): exit 0 (got $rc)" [ "$rc" = 0 ]
    check "no display ($display): says so" grep -q "cannot open the X display" "$out"
done

echo "== a single character and /p 123 run nothing and show no window"
for arguments in "S" "/p 123" "/a"; do
    start_x 800x600
    xev -root -event substructure >"$case_dir/events" 2>&1 &
    xev_pid=$!
    sleep 0.3
    timeout 5 "$quillane" $arguments >"$case_dir/out" 2>&1; rc=$?
    sleep 0.3
    kill "$xev_pid"; wait "$xev_pid" 2>/dev/null
    check "'$arguments' exits 0 (got $rc)" [ "$rc" = 0 ]
    check "'$arguments' maps no window" not grep -q MapNotify "$case_dir/events"
    stop_x
done

# -- the settings dialog -------------------------------------------------------

# Dialog units to window pixels, from the dialog's size (229 x 183 units).
dialog_geometry() {
    dialog=$(dialog_window)
    local size; size=$(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    set -- $size
    base_x=$(( ($1 * 4 + 114) / 229 )); base_y=$(( ($2 * 8 + 91) / 183 ))
}
px() { echo $(( ($1 * base_x + 2) / 4 )); }
py() { echo $(( ($1 * base_y + 4) / 8 )); }
click_du() { xdotool mousemove --window "$dialog" "$(px "$1")" "$(py "$2")" click 1; sleep 0.05; }
# Arrow clicks on the bar whose template box is at (x, y, width, height).
arrow() { # left|right x y w h count
    local ax=$(( $2 + 3 * $4 / 4 )) ay=$(( $3 + $5 / 2 ))
    [ "$1" = left ] && ax=$(( $2 + $4 / 4 ))
    for ((n = 0; n < $6; n++)); do click_du "$ax" "$ay"; done
}
quality_bar="198 6 20 10"; zoom_bar="198 19 20 10"; life_bar="198 32 20 9"
deform_bar="198 44 20 9"; bright_bar="105 93 20 9"
quality_label="177 8 15 8"
label_crop() { # x y w h (dialog units): the label's pixels
    local ox oy
    read -r ox oy < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
    import -window root -crop "$(px "$3")x$(py "$4")+$((ox + $(px "$1")))+$((oy + $(py "$2")))" "$5"
}
open_dialog() {
    start "$@"
    check "the dialog opens" wait_for 5 dialog_shown
    sleep 0.3
    dialog_geometry
}

echo "== the dialog opens with the defaults; OK untouched writes all eight"
start_x 1024x768
open_dialog
check "the title is the Russian one" [ "$(xdotool getwindowname "$dialog")" = "    Quillane v.1.0 - Настройки" ]
ox=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { print $4 }')
oy=$(xwininfo -id "$dialog" | awk '/Absolute upper-left Y/ { print $4 }')
import -window root -crop "$(( $(px 229) + 20 ))x$(( $(py 183) + 20 ))+$((ox - 10))+$((oy - 10))" "$case_dir/dialog.png"
save_shot "$case_dir/dialog.png" linux-dialog.png
check "the dialog shows its texts" awk -v b="$(brightness "$case_dir/dialog.png")" 'BEGIN { exit !(b > 0.3 && b < 0.95) }'
click_du 70 163   # OK
finish 3
check "OK: exit 0 (got $rc)" [ "$rc" = 0 ]
check "OK writes the defaults" [ "$(for v in Quality Zoom LifeTimeOneFig Brightness IntensityDeformation Res on3D onColor; do printf '%s ' "$(stored $v)"; done)" = "40 80 300 250 5 1 1 0 " ]
stop_x

echo "== arrows step and refuse at the limits; OK writes every control's state"
start_x 1024x768
open_dialog /c
label_crop $quality_label "$case_dir/q0.png"
arrow right $quality_bar 1
label_crop $quality_label "$case_dir/q1.png"
check "a step shows the new value" [ "$(differing_pixels "$case_dir/q0.png" "$case_dir/q1.png")" -gt 0 ]
arrow right $quality_bar 11      # 45 -> 100
label_crop $quality_label "$case_dir/q2.png"
arrow right $quality_bar 1       # refused at 100
label_crop $quality_label "$case_dir/q3.png"
check "a refused step leaves the label as it was" [ "$(differing_pixels "$case_dir/q2.png" "$case_dir/q3.png")" = 0 ]
arrow left $quality_bar 19       # 100 -> 10, the 19th refused
arrow right $zoom_bar 3          # 80 -> 100, the 3rd refused
arrow left $life_bar 11          # 300 -> 100, the 11th refused
arrow right $deform_bar 6        # 5 -> 10, the 6th refused
arrow right $bright_bar 1        # refused at 250
arrow left $bright_bar 2         # 230
click_du 199 80                  # colour on
click_du 189 98                  # lighting off
click_du 97 78                   # the resolution list...
sleep 0.3; xdotool key Up Up Up Return; sleep 0.2   # ...its first entry
click_du 70 163                  # OK
finish 3
check "OK: exit 0 (got $rc)" [ "$rc" = 0 ]
got=$(for v in Quality Zoom LifeTimeOneFig Brightness IntensityDeformation Res on3D onColor; do printf '%s ' "$(stored $v)"; done)
check "OK stores the stepped values and the controls' states (got $got)" [ "$got" = "10 100 100 230 10 0 0 1 " ]
stop_x

echo "== Cancel and Escape write nothing"
for how in cancel escape; do
    start_x 1024x768
    open_dialog
    arrow right $quality_bar 2
    click_du 199 80
    if [ $how = cancel ]; then click_du 154 163; else xdotool mousemove --window "$dialog" 10 10; xdotool key Escape; fi
    finish 3
    check "$how: exit 0 (got $rc)" [ "$rc" = 0 ]
    check "$how writes nothing" [ -z "$(ls -A "$store" 2>/dev/null)" ]
    stop_x
done

# A stand-in for xdg-open that records each call's arguments in $case_dir/opened
# and its open descriptors in $case_dir/fds; on PATH in $case_dir/bin.
fake_link_opener() {
    mkdir -p "$case_dir/bin"
    cat >"$case_dir/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s|%s\n' "\$#" "\$1" >>"$case_dir/opened"
ls -l /proc/\$\$/fd >>"$case_dir/fds"
SCRIPT
    chmod +x "$case_dir/bin/xdg-open"
}
# The links the build was configured with.
cache=$(dirname "$quillane")/CMakeCache.txt
mail_link=$(sed -n 's/^QUILLANE_CONTACT_MAIL_LINK:STRING=//p' "$cache" 2>/dev/null)
mail_link=${mail_link:-mailto:quillane@example.org}
web_link=$(sed -n 's/^QUILLANE_CONTACT_WEB_LINK:STRING=//p' "$cache" 2>/dev/null)
web_link=${web_link:-https://example.org/}

echo "== Enter presses the push button that has the focus, and OK from any other control"
# Tab stops in template order from the Quality bar, which has the focus at
# first: 4 the resolution list, 6 the colour check box, 8 OK, 9 Cancel,
# 10 the web link, 11 the mail link. The Right arrow first steps Quality
# from 40 to 45, so that a save shows.
for case in "0 ok" "4 ok" "6 ok" "8 ok" "9 cancel" "10 web" "11 mail"; do
    set -- $case
    tabs=$1 expect=$2
    start_x 1024x768
    fake_link_opener
    PATH=$case_dir/bin:$PATH open_dialog
    xdotool key Right
    for ((n = 0; n < tabs; n++)); do xdotool key Tab; done
    xdotool key Return; sleep 0.5
    case $expect in
    ok|cancel)
        finish 3
        check "Enter after $tabs tabs closes the dialog with exit 0 (got $rc)" [ "$rc" = 0 ]
        if [ $expect = ok ]; then
            check "Enter after $tabs tabs saves like OK (Quality '$(stored Quality)')" [ "$(stored Quality) $(stored Res)" = "45 1" ]
        else
            check "Enter on Cancel writes nothing" [ -z "$(ls -A "$store" 2>/dev/null)" ]
        fi
        check "Enter after $tabs tabs opens no link" [ ! -e "$case_dir/opened" ] ;;
    *)
        link=$mail_link; [ $expect = web ] && link=$web_link
        check "Enter on the $expect button opens its link (got '$(cat "$case_dir/opened" 2>/dev/null)')" [ "$(cat "$case_dir/opened" 2>/dev/null)" = "1|$link" ]
        check "Enter on the $expect button leaves the dialog open" dialog_shown
        xdotool key Escape
        finish 3
        check "the $expect link writes no setting" [ -z "$(ls -A "$store" 2>/dev/null)" ] ;;
    esac
    stop_x
done

echo "== the link buttons hand their links to xdg-open and leave the dialog open"
start_x 1024x768
fake_link_opener
PATH=$case_dir/bin:$PATH open_dialog
click_du 57 141                  # the mail button
click_du 166 141                 # the web button
sleep 0.5
check "both links reach xdg-open as one argument each" [ "$(cat "$case_dir/opened" 2>/dev/null)" = "1|$mail_link
1|$web_link" ]
inherits_nothing() { [ -s "$1" ] && ! grep -q -e "socket:" -e "quillane.lock" "$1"; }
check "xdg-open inherits neither the X connection nor the lock" inherits_nothing "$case_dir/fds"
check "the dialog stays open" dialog_shown
click_du 154 163                 # Cancel
finish 3
check "links write no setting" [ -z "$(ls -A "$store" 2>/dev/null)" ]
stop_x

echo "== under a window manager that maximises windows the dialog keeps its fixed size"
start_x 1024x768 wm
open_dialog
read -r dw dh < <(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
check "the dialog is ${dw}x${dh}, its own size, not the screen's" [ "$dw" -lt 1024 -a "$dh" -lt 768 ]
check "it is marked as a dialog" sh -c "xprop -id $dialog _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG"
check "it is transient for its owner" sh -c "xprop -id $dialog WM_TRANSIENT_FOR | grep -q 'window id'"
check "its size is fixed" sh -c "xprop -id $dialog WM_NORMAL_HINTS | grep -q 'minimum size: $dw by $dh' && xprop -id $dialog WM_NORMAL_HINTS | grep -q 'maximum size: $dw by $dh'"
shot "$case_dir/wm.png"
save_shot "$case_dir/wm.png" linux-dialog-matchbox.png
xdotool key Escape
finish 3
check "Escape under the window manager: exit 0 (got $rc)" [ "$rc" = 0 ]
stop_x

echo "== a stored Res outside 0-3 leaves the list empty; OK then stores -1"
start_x 1024x768
mkdir -p "$store"; printf '7\0' >"$store/Res"
open_dialog
click_du 70 163
finish 3
check "Res outside the table: OK stores -1 (got $(stored Res))" [ "$(stored Res)" = -1 ]
stop_x

report
