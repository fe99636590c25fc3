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
failures=0
passes=0
xvfb_pid=
wm_pid=
app_pid=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "  FAIL: $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }
not() { ! "$@"; }
check() { # description, command...
    local what=$1; shift
    if "$@"; then pass; else fail "$what"; fi
}

# start_x WIDTHxHEIGHT [wm]: a fresh server (and window manager), a fresh store.
start_x() {
    local fifo=$work/displayfd
    rm -f "$fifo"; mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset -br 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r -t 10 number <"$fifo" || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=:$number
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

# wait_for SECONDS command...: true once the command succeeds.
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for ((i = 0; i < limit; i++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# start ARGS...: the program in the background, its output in $out.
start() {
    out=$case_dir/out.$RANDOM
    "$quillane" "$@" >"$out" 2>&1 &
    app_pid=$!
}

# finish SECONDS: waits for the program; $rc is its exit code, or "running".
finish() {
    if wait_for "$1" sh -c "! kill -0 $app_pid"; then
        wait "$app_pid"; rc=$?
    else
        rc=running
        kill "$app_pid"; wait "$app_pid" 2>/dev/null
    fi
    app_pid=
}

alive() { kill -0 "$app_pid" 2>/dev/null; }
# The id of the mapped top-level window with exactly this name.
window_named() { xwininfo -root -tree | awk -v n="\"$1\":" '$2 == n { print $1; exit }'; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
saver_shown() { local w; w=$(window_named Quillane); [ -n "$w" ] && mapped "$w"; }
dialog_window() { xwininfo -root -tree | awk '/Настройки/ { print $1; exit }'; }
dialog_shown() { local w; w=$(dialog_window); [ -n "$w" ] && mapped "$w"; }
has_window() { [ -n "$(window_named "$1")" ]; }
stored() { tr -d '\0' <"$store/$1" 2>/dev/null; }
shot() { import -window root "$1"; }
# Mean brightness of an image, 0 to 1.
brightness() { convert "$1" -colorspace gray -format "%[fx:mean]" info:; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
save_shot() { [ -n "$shots" ] && mkdir -p "$shots" && cp "$1" "$shots/$2"; }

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

echo "== the window destroyed by another client ends the run cleanly"
for wm in "" wm; do
    start_x 1024x768 $wm
    start /s
    wait_for 5 saver_shown; sleep 0.5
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
xdotool key --window "$box" Return 2>/dev/null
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

echo "== Enter is OK wherever the focus is"
start_x 1024x768
open_dialog
click_du 199 80                  # the focus on the colour check box
xdotool key Return
finish 3
check "Enter: exit 0 (got $rc)" [ "$rc" = 0 ]
check "Enter saves like OK" [ "$(stored onColor) $(stored Quality)" = "1 40" ]
stop_x

echo "== the link buttons hand their links to xdg-open and leave the dialog open"
start_x 1024x768
mkdir -p "$case_dir/bin"
cat >"$case_dir/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s|%s\n' "\$#" "\$1" >>"$case_dir/opened"
ls -l /proc/\$\$/fd >>"$case_dir/fds"
SCRIPT
chmod +x "$case_dir/bin/xdg-open"
PATH=$case_dir/bin:$PATH open_dialog
click_du 57 141                  # the mail button
click_du 166 141                 # the web button
sleep 0.5
# The links the build was configured with.
cache=$(dirname "$quillane")/CMakeCache.txt
mail_link=$(sed -n 's/^QUILLANE_CONTACT_MAIL_LINK:STRING=//p' "$cache" 2>/dev/null)
web_link=$(sed -n 's/^QUILLANE_CONTACT_WEB_LINK:STRING=//p' "$cache" 2>/dev/null)
check "both links reach xdg-open as one argument each" [ "$(cat "$case_dir/opened" 2>/dev/null)" = "1|${mail_link:-mailto:quillane@example.org}
1|${web_link:-https://example.org/}" ]
inherits_nothing() { [ -s "$1" ] && ! grep -q -e "socket:" -e "quillane.lock" "$1"; }
check "xdg-open inherits neither the X connection nor the lock" inherits_nothing "$case_dir/fds"
check "the dialog stays open" dialog_shown
click_du 154 163                 # Cancel
finish 3
check "links write no setting" [ -z "$(ls -A "$store" 2>/dev/null)" ]
stop_x

echo "== OK over a read-only settings directory: a message box over the dialog says why; Cancel then ends it"
start_x 1024x768
mkdir -p "$store"
for v in "Zoom 60" "Quality 45" "Res 0"; do printf '%s\0' "${v#* }" >"$store/${v%% *}"; done
box_title="Quillane v.1.0 - Ошибка"
box_window() { xwininfo -root -tree | awk -v t="\"$box_title\":" 'index($0, t) { print $1; exit }'; }
box_shown() { local w; w=$(box_window); [ -n "$w" ] && mapped "$w"; }
if [ "$(id -u)" -eq 0 ]; then
    # Root writes whatever the modes say: a read-only bind mount, in a mount
    # namespace of the program's own.
    reason="Хранилище настроек доступно только для чтения."; why="Read-only file system"
    out=$case_dir/out.readonly
    unshare --mount sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2" /c' sh "$store" "$quillane" \
        >"$out" 2>&1 &
    app_pid=$!
    check "the dialog opens" wait_for 5 dialog_shown
    sleep 0.3; dialog_geometry
else
    reason="Нет прав на изменение настроек."; why="Permission denied"
    chmod 500 "$store"
    open_dialog /c
fi
arrow right $quality_bar 1       # 45 -> 50, which cannot be stored
click_du 70 163                  # OK
check "a message box appears" wait_for 5 box_shown
box=$(box_window)
check "its title is \"$box_title\"" [ "$(xdotool getwindowname "$box" 2>/dev/null)" = "$box_title" ]
transient=$([ -n "$box" ] && xprop -id "$box" WM_TRANSIENT_FOR 2>/dev/null | awk '{ print $NF }')
check "it is transient for the dialog (got '$transient')" [ "$((transient))" = "$((dialog))" ]
check "the dialog stays open under it" dialog_shown
sleep 0.3
shot "$case_dir/save-failure.png"
save_shot "$case_dir/save-failure.png" linux-save-failure.png
# (xwininfo -id with no id would wait for a click.)
box_geometry=$([ -n "$box" ] && xwininfo -id "$box" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }')
convert "$case_dir/save-failure.png" -crop "${box_geometry:-1x1+0+0}" +repage "$case_dir/box.png"
check "the message box shows its text" awk -v b="$(brightness "$case_dir/box.png")" 'BEGIN { exit !(b > 0.3 && b < 0.97) }'
expected="quillane: Не удалось сохранить настройки. $reason $store/Zoom: $why"
check "the message says why (got '$(tail -n 1 "$out")')" grep -qxF "$expected" "$out"
xdotool key --window "$box" Return 2>/dev/null
check "Return closes the message box" wait_for 3 not box_shown
check "the dialog is still open" dialog_shown
check "the program still runs" alive
click_du 154 163                 # Cancel
finish 3
check "Cancel after the failed save: exit 0 (got $rc)" [ "$rc" = 0 ]
chmod 700 "$store"
check "every old value is kept (got $(stored Zoom) $(stored Quality) $(stored Res))" [ "$(stored Zoom) $(stored Quality) $(stored Res)" = "60 45 0" ]
check "nothing else is in the store" [ "$(ls -A "$store" | tr '\n' ' ')" = "Quality Res Zoom " ]
stop_x

echo "== a stored Res outside 0-3 leaves the list empty; OK then stores -1"
start_x 1024x768
mkdir -p "$store"; printf '7\0' >"$store/Res"
open_dialog
click_du 70 163
finish 3
check "Res outside the table: OK stores -1 (got $(stored Res))" [ "$(stored Res)" = -1 ]
stop_x

echo "$passes checks passed, $failures failed"
[ "$failures" = 0 ]
