#!/usr/bin/env bash
# -fps as a user sees it: the hack's command line with -fps shows the frame
# rate in white over the picture's top left corner, and without -fps no
# pixel of the screen is white (the figure's brightest points are at most
# 250 of 255), under Xvfb.
#
#   tests/linux/frame_rate_e2e.sh [path/to/quillane] [screenshot directory]
set -uo pipefail
quillane=$(realpath "${1:-build/release/quillane}")
shots=${2:-}
work=$(mktemp -d /tmp/quillane-fps.XXXXXX)
source "$(dirname "$0")/checks.sh"
pids=()
cleanup() {
    stop_pids
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run" && chmod 700 "$work/run"
start_server Xvfb -screen 0 800x600x24 -nolisten tcp -noreset
pids+=($server_pid)
export DISPLAY=$server_display

# white_pixels FILE [GEOMETRY]: how many pixels are exactly white.
white_pixels() {
    convert "$1" ${2:+-crop "$2"} -fill black +opaque white -fill white -opaque white -format '%[fx:int(mean*w*h+0.5)]' info:
}
# shot FLAGS...: a screenshot after 2.5 s of quillane -root -mode 800x600x32
# -zoom 50 FLAGS... (later flags win), in $work/shot.png.
shot() {
    "$quillane" -root -mode 800x600x32 -zoom 50 "$@" >"$work/out" 2>&1 &
    local pid=$!
    sleep 2.5
    import -window root "$work/shot.png"
    kill "$pid"; wait "$pid" 2>/dev/null
}

echo "== -fps draws the frame rate over the picture"
shot -fps
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work/shot.png" "$shots/linux-fps.png"
corner=$(white_pixels "$work/shot.png" 60x20+200+150)
outside=$(( $(white_pixels "$work/shot.png") - corner ))
check "the corner of the 400x300 picture holds the text ($corner white pixels)" [ "$corner" -gt 60 ]
check "nothing else is white ($outside pixels)" [ "$outside" = 0 ]
echo "== -fps over a picture smaller than its text: the whole text, over the black around it"
# 320x240 on 800x600 is scaled 2.5 times; Zoom 10 is a 32x24 picture, 80x60
# on the screen at 360,270, narrower than the text's "0.0 fps" (41 mode pixels).
shot -mode 320x240x32 -zoom 10 -fps
[ -n "$shots" ] && cp "$work/shot.png" "$shots/linux-fps-zoom10.png"
right=$(white_pixels "$work/shot.png" 200x100+440+240)
check "the text runs on right of the picture ($right white pixels right of it)" [ "$right" -gt 20 ]
echo "== without -fps nothing is drawn over the figure"
shot
check "no white pixel anywhere ($(white_pixels "$work/shot.png"))" [ "$(white_pixels "$work/shot.png")" = 0 ]
check "a figure is drawn ($(colours "$work/shot.png") colours)" [ "$(colours "$work/shot.png")" -gt 2 ]
report
