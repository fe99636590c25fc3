#!/usr/bin/env bash
# Start-up cost of the Linux saver beside xscreensaver's ifs hack, in one
# run on the same servers: the time from the start to the first picture,
# resident memory, threads and shared libraries mapped a few seconds into
# the run, and the time from a key press to the exit (tools/startup_probe.c
# measures each run from the outside). Each program runs RUNS times on a 1024x768 Xvfb
# without a window manager, under openbox and under evilwm; the medians
# are printed; then, without a window manager, each draws as an
# xscreensaver hack in a given 800x600 window.
#
#   tools/linux_startup_cost.sh [path/to/quillane] [runs] [path/to/another/quillane]...
#
# Further builds (say, one from before a change) are measured beside the
# first, each named by its file's directory. The first picture is the first
# pixel that is not black anywhere on the screen where it showed something
# else before the start (tools/startup_probe.c).
set -euo pipefail

quillanes=("$(realpath "${1:-build/release/quillane}")")
runs=${2:-7}
for other in "${@:3}"; do quillanes+=("$(realpath "$other")"); done
ifs=/usr/libexec/xscreensaver/ifs
source "$(dirname "$0")/lib/packages.sh"
need_packages xvfb x11-utils x11-apps openbox evilwm xscreensaver-data-extra libx11-dev libxtst6 gcc

work=$(mktemp -d /tmp/quillane-startup.XXXXXX)
xvfb_pid= wm_pid=
stop_x() {
    [ -n "$wm_pid" ] && { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null || true; }
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; }
    wm_pid= xvfb_pid=
}
trap 'stop_x; rm -rf "$work"' EXIT
cc -O2 -o "$work/probe" "$(dirname "$0")/startup_probe.c" -lX11 -ldl

# A fresh store and lock directory: the defaults, no other instance.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"

start_x() { # window manager or "none"
    mkfifo "$work/fd"
    Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset -br -displayfd 3 3>"$work/fd" >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r number <"$work/fd"; rm -f "$work/fd"
    export DISPLAY=:$number
    case $1 in
    openbox) openbox >/dev/null 2>&1 & wm_pid=$! ;;
    evilwm) evilwm >/dev/null 2>&1 & wm_pid=$! ;;
    esac
    if [ "$1" != none ]; then
        for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
        # evilwm sets no such property: give it a moment.
        sleep 0.5
    fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
# measure NAME PROGRAM ARGS...: the medians of RUNS runs.
measure() {
    local name=$1 line; shift
    : >"$work/lines"
    for ((i = 0; i < runs; i++)); do
        line=$("$work/probe" 2.5 "$@" 2>/dev/null) || true
        echo "$line" >>"$work/lines"
        sleep 0.3
    done
    # In a given window the program draws over what the window shows: no
    # first picture to see (xlogo's own drawing), and no key of its own.
    printf '%-28s %8s %9s %8s %9s %9s   exit codes %s\n' "$name" \
        "$(awk -v given="${given_window:-}" '$1 != "-" && given == "" { print $1 }' "$work/lines" | median)" \
        "$(awk '$2 > 0 { printf "%.1f\n", $2 / 1024 }' "$work/lines" | median)" \
        "$(awk '{ print $3 }' "$work/lines" | median)" \
        "$(awk '$4 != "-" { print $4 }' "$work/lines" | median)" \
        "$(awk '$6 != "" { print $6 }' "$work/lines" | median)" \
        "$(awk '{ print $5 }' "$work/lines" | sort -u | paste -sd,)"
}

printf '%-28s %8s %9s %8s %9s %9s\n' "" "first ms" "RSS MB" "threads" "key ms" "libraries"
for wm in none openbox evilwm; do
    start_x "$wm"
    echo "-- window manager: $wm"
    for q in "${quillanes[@]}"; do
        name=quillane
        [ ${#quillanes[@]} -gt 1 ] && name="quillane ($(basename "$(dirname "$q")"))"
        measure "$name" "$q" /s
    done
    measure ifs "$ifs"
    if [ "$wm" = none ]; then
        # As an xscreensaver hack: each draws in a given 800x600 window in
        # the middle of the screen (xscreensaver's own window of a head);
        # a key there is the daemon's, so the run ends on SIGTERM instead.
        xlogo -geometry 800x600+112+84 >/dev/null 2>&1 & logo=$!
        for _ in $(seq 50); do
            top=$(xwininfo -root -tree | awk '/"xlogo"/ { print $1; exit }'); [ -n "$top" ] && break; sleep 0.1
        done
        # The logo widget's own window, which fills the top-level one.
        given=$(xwininfo -children -id "$top" | awk '/child(ren)?:$/ { getline; print $1 }')
        echo "-- in a given 800x600 window"
        for q in "${quillanes[@]}"; do
            name=quillane
            [ ${#quillanes[@]} -gt 1 ] && name="quillane ($(basename "$(dirname "$q")"))"
            PROBE_NO_KEY=1 XSCREENSAVER_WINDOW=$given given_window=yes measure "$name" "$q" /s
        done
        PROBE_NO_KEY=1 given_window=yes measure ifs "$ifs" -window-id "$given"
        kill "$logo"; wait "$logo" 2>/dev/null || true
    fi
    stop_x
done
