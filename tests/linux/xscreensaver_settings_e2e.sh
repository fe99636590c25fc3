#!/usr/bin/env bash
# End-to-end test of Quillane in xscreensaver's own settings program, as an
# xscreensaver user meets it: xscreensaver-settings (run as an ordinary
# user, under Xvfb, with the description the build makes from the settings
# table in xscreensaver's configuration directory) must read the
# description without a warning, show Quillane's sliders, and run the
# preview with the settings of the programs: line; a slider moved in its
# Settings dialog and saved must reach the hack that the preview runs, and
# change the picture as the setting says (-zoom 30 draws a figure of at
# most 30 % of the preview's sides, -zoom 100 one that fills it).
#
#   tests/linux/xscreensaver_settings_e2e.sh [build directory] [screenshot directory]
#
# Runs as root (or through sudo): it makes the test user when it is missing
# (QUILLANE_TEST_USER, qla1 by default) and puts quillane.xml in place for
# the length of the test, giving back any file that was there. The screen
# positions of the buttons and the slider are those of xscreensaver 6.06
# (Debian 12) on a 1280x900 screen, those of the Settings dialog from its
# corners.
set -uo pipefail

source "$(dirname "$0")/test_users.sh"
become_root "$@"

build=$(realpath "${1:-build/release}")
shots=${2:-}
user=${QUILLANE_TEST_USER:-qla1}
config=/usr/share/xscreensaver/config/quillane.xml
work=$(mktemp -d /tmp/quillane-xss-settings.XXXXXX)
chmod 755 "$work"
source "$(dirname "$0")/checks.sh"
pids=()

cleanup() {
    stop_pids
    wait 2>/dev/null
    if [ -f "$work/config.saved" ]; then cp "$work/config.saved" "$config"; else rm -f "$config"; fi
    rm -rf "$work"
}
trap cleanup EXIT

as_user() { runuser -u "$user" -- env -i DISPLAY="$DISPLAY" HOME="$home" PATH=/usr/bin:/bin "$@"; }
# The command line of the hack that the preview runs.
hack_line() { pgrep -a -u "$user" -f "^$work/bin/quillane" | head -1 | cut -d' ' -f2-; }
# The window id after --window-id on that command line.
preview_window() { hack_line | sed -n 's/.*--window-id \(0x[0-9a-fA-F]*\).*/\1/p'; }
# figure_size FILE: width and height of the lit part of a picture on black.
figure_size() { convert "$1" -fuzz 10% -trim -format '%w %h' info:; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 1; }

test_user "$user"
mkdir -p "$(dirname "$config")"
[ -f "$config" ] && cp "$config" "$work/config.saved"
cp "$build/resources/quillane.xml" "$config"

program_for_users "$build/quillane"
home=$work/home
mkdir -p "$home"
cat >"$home/.xscreensaver" <<CONFIG
mode:		one
selected:	0
programs:	"Quillane" $work/bin/quillane -root -zoom 30 \n
CONFIG
chown -R "$user": "$home"

start_server Xvfb -screen 0 1280x900x24 -nolisten tcp -noreset -ac
pids+=($server_pid)
export DISPLAY=$server_display

echo "== xscreensaver-settings shows Quillane and previews it with the programs: line"
as_user xscreensaver-settings >"$work/settings.log" 2>&1 &
pids+=($!)
check "the preview runs quillane -root -zoom 30 (got '$(hack_line)')" \
    wait_for 20 sh -c "pgrep -a -u $user -f '^$work/bin/quillane -root -zoom 30 --window-id 0x' >/dev/null"
sleep 2
preview=$(preview_window)
import -window "$preview" "$work/preview30.png"
read -r width height < <(identify -format '%w %h' "$work/preview30.png")
read -r w30 h30 < <(figure_size "$work/preview30.png")
check "-zoom 30: the figure ($w30 x $h30) lies within 30 % of the ${width}x$height preview" \
    [ "$((w30 * 100))" -le "$((width * 30 + 200))" -a "$((h30 * 100))" -le "$((height * 30 + 200))" -a "$w30" -gt 5 ]

click 829 420   # Cancel: no daemon is wanted here
click 978 632   # Settings...
dialog=$(xdotool search --onlyvisible --name "XScreenSaver: Quillane Settings" | tail -1)
read -r dw dh < <(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
# At the screen's right edge; its controls are found from its corners.
dx=$((1280 - dw))
xdotool windowmove "$dialog" "$dx" 0
sleep 1
import -window "$dialog" "$work/dialog.png"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work/dialog.png" "$shots/xscreensaver-settings.png"
check "the Settings dialog is up" [ "$(identify -format '%w' "$work/dialog.png")" -gt 300 ]
check "the Settings dialog fits a 768-pixel screen, as xscreensaver's own hacks' do (${dw}x$dh, at most 700 high)" \
    [ "${dh:-9999}" -le 700 ]
check "the dialog is more than a text (sliders, a list, check boxes: $(colours "$work/dialog.png") colours)" \
    [ "$(colours "$work/dialog.png")" -gt 20 ]

echo "== a slider moved and saved reaches the hack"
click $((dx + 244)) 152          # the right end of "Picture size", the left column's second slider
click $((1280 - 57)) $((dh - 20)) # Save, in the bottom right corner
check "the preview runs quillane -root -zoom 100 now (got '$(hack_line)')" \
    wait_for 20 sh -c "pgrep -a -u $user -f '^$work/bin/quillane -root -zoom 100 --window-id 0x' >/dev/null"
# The programs: line as one line, without the file's continuation backslashes.
programs_line() { tr -d '\\' <"$home/.xscreensaver" | tr -s ' \t\n' ' '; }
saved() { programs_line | grep -q -- "bin/quillane -root -zoom 100 n"; }
check "the programs: line keeps the flag" wait_for 10 saved
sleep 2
import -window "$(preview_window)" "$work/preview100.png"
read -r w100 h100 < <(figure_size "$work/preview100.png")
check "-zoom 100: the figure ($w100 x $h100) is larger than at -zoom 30 and fills most of a side" \
    [ "$w100" -gt "$((w30 * 2))" -a \( "$((w100 * 100))" -ge "$((width * 70))" -o "$((h100 * 100))" -ge "$((height * 70))" \) ]

warnings=$(grep -i -E "quillane|warning" "$work/settings.log" | head -3)
check "xscreensaver-settings printed no warning about Quillane ('$warnings')" [ -z "$warnings" ]
[ "$failures" = 0 ] || { echo "-- ~/.xscreensaver:"; grep -A3 "^programs" "$home/.xscreensaver"; }
report
