#!/usr/bin/env bash
# End-to-end tests of the Linux saver: every case starts its own Xvfb (and,
# where a window manager matters, matchbox), its own settings directory and
# lock directory, drives the program with xdotool and looks at exit codes,
# the stored settings, the windows on the server and screenshots.
#
#   tests/linux/e2e.sh [path/to/quillane] [screenshot directory]
#
# QUILLANE_E2E_CASES=run runs the cases of the run only (not the dialog's),
# QUILLANE_E2E_CASES=dialog those of the dialog only, and any other text the
# cases whose title holds it (QUILLANE_E2E_CASES=fonts, ='a given window');
# the titles are the texts after "case_wanted run" or "case_wanted dialog".
set -uo pipefail

quillane=$(realpath "${1:-build/release/quillane}")
shots=${2:-}
work=$(mktemp -d /tmp/quillane-e2e.XXXXXX)
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/../dialog_texts.sh"
# The dialog's boxes come from the template, through the build's resource tool.
resource_tool=${QUILLANE_RESOURCE_TOOL:-$(dirname "$quillane")/resources/quillane-resource-tool}
xvfb_pid=
wm_pid=
panel_pid=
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
    elif [ "${2:-}" = openbox ]; then
        # A desktop as many users have it: openbox with the tint2 panel.
        openbox --sm-disable >/dev/null 2>&1 &
        wm_pid=$!
        wait_for 5 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
        tint2 >/dev/null 2>&1 &
        panel_pid=$!
        wait_for 5 has_window tint2
    fi
    case_dir=$(mktemp -d "$work/case.XXXXXX")
    export XDG_CONFIG_HOME=$case_dir/config XDG_RUNTIME_DIR=$case_dir/run
    mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
    store=$XDG_CONFIG_HOME/Software/Quillane
}

stop_x() {
    [ -n "$panel_pid" ] && { kill "$panel_pid" 2>/dev/null; wait "$panel_pid" 2>/dev/null; }
    [ -n "$wm_pid" ] && { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; }
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    wm_pid= xvfb_pid= panel_pid=
}

# The ways a picture can reach the screen, as a preloaded library sees the
# program call them: each change of way adds a line to $QUILLANE_E2E_PRESENTS.
# $QUILLANE_E2E_FRAMES gets a line "f" for every frame (the frame pacer's
# wait for its slot: an absolute clock_nanosleep, or a ppoll of the X
# connection that ran out, as events may wake it before) and "p" for every
# frame that sends pictures (a picture repeated unchanged is not sent
# again), however many rectangles it sends.
cat >"$work/presents.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static int sentThisFrame;
static void count(char what)
{
    if (what == 'f') sentThisFrame = 0;
    if (what == 'p' && sentThisFrame++) return;
    static FILE* frames;
    if (!frames) frames = fopen(getenv("QUILLANE_E2E_FRAMES"), "a");
    if (frames) { fputc(what, frames); fputc('\n', frames); fflush(frames); }
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* until, struct timespec* left)
{
    static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
    if (!real) real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
    if (flags == TIMER_ABSTIME) count('f');
    return real(clock, flags, until, left);
}
#include <poll.h>
int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* timeout, const sigset_t* mask)
{
    static int (*real)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    if (!real) real = (int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*))dlsym(RTLD_NEXT, "ppoll");
    const int ready = real(fds, n, timeout, mask);
    if (ready == 0 && timeout) count('f');
    return ready;
}
static void note(const char* way)
{
    count('p');
    static const char* last;
    if (last == way) return;
    last = way;
    FILE* f = fopen(getenv("QUILLANE_E2E_PRESENTS"), "a");
    if (f) { fprintf(f, "%s\n", way); fclose(f); }
}
#define WAY(ret, name, params, args, way)                         \
    ret name params                                               \
    {                                                             \
        static ret(*real) params;                                 \
        if (!real) real = (ret(*) params)dlsym(RTLD_NEXT, #name); \
        note(way);                                                \
        return real args;                                         \
    }
typedef void* P;
typedef unsigned long W;
WAY(int, XShmPutImage, (P d, W w, P gc, P i, int sx, int sy, int dx, int dy, unsigned wd, unsigned ht, int e),
    (d, w, gc, i, sx, sy, dx, dy, wd, ht, e), "window image")
WAY(int, XPutImage, (P d, W w, P gc, P i, int sx, int sy, int dx, int dy, unsigned wd, unsigned ht),
    (d, w, gc, i, sx, sy, dx, dy, wd, ht), "window image")
EOF
cc -shared -fPIC -O2 -o "$work/presents.so" "$work/presents.c" -ldl || exit 1
expected_way="window image"
# start_traced ARGS...: start, noting the ways the pictures take in $presents.
start_traced() {
    presents=$case_dir/presents.$RANDOM frames=$case_dir/frames.$RANDOM
    QUILLANE_E2E_PRESENTS=$presents QUILLANE_E2E_FRAMES=$frames LD_PRELOAD=$work/presents.so start "$@"
}
drawn_by_expected_way() { [ "$(sort -u "$presents" 2>/dev/null)" = "$expected_way" ]; }
# The OpenGL libraries mapped into the program: none (it draws through X alone).
gl_libraries() { grep -oE '(libGL[A-Za-z_]*|[a-z_]*_dri|libLLVM[^/]*)\.so[.0-9]*' "/proc/$app_pid/maps" 2>/dev/null | sort -u | paste -sd,; }
gl_loaded_as_expected() { [ -z "$(gl_libraries)" ]; }
# frame_rates SECONDS: the frames and the pictures presented per second over
# that time ("FRAMES PRESENTS"), as counted by start_traced's library and the clock.
frame_rates() {
    local f0 p0 t0 f1 p1 t1
    f0=$(grep -c f "$frames"); p0=$(grep -c p "$frames"); t0=$(date +%s%N)
    sleep "$1"
    f1=$(grep -c f "$frames"); p1=$(grep -c p "$frames"); t1=$(date +%s%N)
    awk -v f=$((f1 - f0)) -v p=$((p1 - p0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.1f %.1f", f * 1e9 / t, p * 1e9 / t }'
}
# Within 10 % of 60 frames a second; at least half of them presented (the
# figure changes at least every second frame).
sixty_a_second() { awk -v f="$1" -v p="$2" 'BEGIN { exit !(f >= 54 && f <= 66 && p >= 27 && p <= f + 1) }'; }

has_window() { [ -n "$(window_named "$1")" ]; }
stored() { tr -d '\0' <"$store/$1" 2>/dev/null; }

# case_wanted SECTION TITLE: true, with the case's title as its heading,
# when QUILLANE_E2E_CASES asks for the case (see above).
cases_run=0
case_wanted() {
    local wanted=${QUILLANE_E2E_CASES:-}
    case $wanted in
        "" | "$1") ;;
        run | dialog) return 1 ;;
        *) [[ $2 == *"$wanted"* ]] || return 1 ;;
    esac
    cases_run=$((cases_run + 1))
    echo "== $2"
}

# -- the run -----------------------------------------------------------------

if case_wanted run "/s shows a changing picture full-screen; a key ends it with its virtual-key code"; then
for case in "q 81" "Escape 27" "F5 116"; do
    set -- $case
    start_x 1280x1024 wm
    start_traced /s
    check "the saver window is shown" wait_for 5 saver_shown
    wait_for 5 test -s "$presents"; sleep 1
    check "the pictures reach the screen by the $expected_way alone (got $(sort -u "$presents" | paste -sd,))" drawn_by_expected_way
    check "no OpenGL is loaded (mapped: $(gl_libraries))" gl_loaded_as_expected
    read -r fps pps < <(frame_rates 3)
    check "it runs at 60 frames a second and presents at least 30 pictures (got $fps and $pps)" sixty_a_second "$fps" "$pps"
    shot "$case_dir/a.png"; sleep 0.5; shot "$case_dir/b.png"
    check "the picture is not black ($(lit_pixels "$case_dir/a.png") pixels lit)" shows_figure "$case_dir/a.png"
    check "the picture changes" [ "$(differing_pixels "$case_dir/a.png" "$case_dir/b.png")" -gt 100 ]
    [ "$1" = q ] && save_shot "$case_dir/a.png" linux-saver.png
    xdotool key "$1"
    finish 3
    check "key $1 exits with $2 (got $rc)" [ "$rc" = "$2" ]
    stop_x
done
fi

if case_wanted run "system keys: F10, Alt and Alt+q keep the run going; Alt+F4 ends it with F4's code"; then
start_x 1024x768
start /s
check "the saver window is shown" wait_for 5 saver_shown
sleep 0.5
for key in F10 Alt_L alt+q; do
    xdotool key "$key"; sleep 0.5
    check "$key keeps the run going" alive
done
xdotool key alt+F4
finish 3
check "Alt+F4 ends the run with 115 (got $rc)" [ "$rc" = 115 ]
stop_x
fi

if case_wanted run "XSCREENSAVER_WINDOW: the saver draws into the given window; input there is not its own"; then
start_x 800x600
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
xdotool mousemove 400 300
XSCREENSAVER_WINDOW=$root start /s
sleep 1.5
check "no window of its own is shown" not saver_shown
check "no OpenGL is loaded in the given window (mapped: $(gl_libraries))" gl_loaded_as_expected
shot "$case_dir/a.png"; sleep 0.5; shot "$case_dir/b.png"
check "the picture is drawn into the given window ($(lit_pixels "$case_dir/a.png") pixels lit)" shows_figure "$case_dir/a.png"
check "the picture in the given window changes" [ "$(differing_pixels "$case_dir/a.png" "$case_dir/b.png")" -gt 100 ]
check "it runs" alive
# xscreensaver owns the input in its windows, and its preview pane lies
# under the user's pointer: it ends its hack with a signal.
xdotool mousemove --sync 401 300; sleep 0.3
xdotool mousemove --sync 420 300; sleep 0.3
xdotool mousemove --sync 700 100; sleep 0.3
xdotool key a; sleep 0.5
check "pointer moves and a key on that window leave it running" alive
finish 0
stop_x
fi

if case_wanted run "a given window: a signal or the window's destruction ends the run"; then
# Each way out once, the window given in XSCREENSAVER_WINDOW or as --window-id.
for case in "TERM 143 env" "INT 130 env" "HUP 129 arg" "destroyed 0 arg"; do
    set -- $case
    start_x 800x600
    xlogo -title owner -geometry 400x300+100+100 >/dev/null 2>&1 &
    logo_pid=$!
    top=$(wait_for_output 5 window_named owner)
    given=$(xwininfo -children -id "$top" | awk '/child(ren)?:$/ { getline; print $1 }')
    # A script's background job ignores SIGINT, and one under nohup SIGHUP:
    # started as from a terminal, whatever started the script.
    out=$case_dir/out.$RANDOM
    if [ "$3" = env ]; then
        XSCREENSAVER_WINDOW=$given env --default-signal=HUP,INT,TERM "$quillane" /s >"$out" 2>&1 &
    else
        env --default-signal=HUP,INT,TERM "$quillane" /s --window-id "$given" >"$out" 2>&1 &
    fi
    app_pid=$!
    sleep 1.5
    import -window root -crop 400x300+100+100 "$case_dir/given.png"
    check "$1: the given window shows a figure ($(colours "$case_dir/given.png") colours where xlogo has 2)" [ "$(colours "$case_dir/given.png")" -gt 2 ]
    xdotool mousemove --sync 300 250; sleep 0.3
    xdotool mousemove --sync 340 270 click 1; sleep 0.3
    xdotool key a; sleep 0.5   # (q would end xlogo)
    check "$1: pointer moves, a click and a key over the window leave it running" alive
    if [ "$1" = destroyed ]; then kill "$logo_pid"; else kill -"$1" "$app_pid"; fi
    finish 3
    check "$1: the process ends ($2 expected, got $rc)" [ "$rc" = "$2" ]
    kill "$logo_pid" 2>/dev/null; wait "$logo_pid" 2>/dev/null
    stop_x
done
fi

if case_wanted run "--window-id: each process draws in the window it is given, beside the lock holder"; then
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
    import -window root -crop "${ww}x${wh}+$wx+$wy" "$case_dir/given$i.png"; sleep 0.5
    import -window root -crop "${ww}x${wh}+$wx+$wy" "$case_dir/given$i-later.png"
    save_shot "$case_dir/given$i.png" linux-window-id-$i.png
    check "the picture in window $i changes" [ "$(differing_pixels "$case_dir/given$i.png" "$case_dir/given$i-later.png")" -gt 100 ]
    check "window $i shows a figure ($(colours "$case_dir/given$i.png") colours where xlogo has 2)" [ "$(colours "$case_dir/given$i.png")" -gt 2 ]
    check "window $i is mostly black, as the saver draws it" mostly_black_figure "$case_dir/given$i.png"
done
check "no window of its own is shown" not saver_shown
check "the lock holder still runs" kill -0 "$dialog_pid"
kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null
finish 0
stop_x
fi

if case_wanted run "pointer: 2 screen pixels per axis keep the run going, 3 end it, at every scale"; then
# The default mode (640x480) shown 1:1 and scaled by 2.25; the ending step
# of 3 pixels along x, then along y.
for case in "640x480 3 0" "640x480 0 3" "1920x1080 3 0" "1920x1080 0 3"; do
    set -- $case
    start_x "$1" wm
    xdotool mousemove 300 200
    start /s
    wait_for 5 saver_shown; sleep 0.7
    xdotool mousemove --sync 302 202; sleep 0.3
    xdotool mousemove --sync 304 202; sleep 0.3
    xdotool mousemove --sync 304 204; sleep 0.3
    xdotool mousemove --sync 302 204; sleep 0.5
    check "moves of 2 screen pixels on $1 keep the run going" alive
    xdotool mousemove --sync $((302 + $2)) $((204 + $3))
    finish 3
    check "a move of 3 screen pixels (x $2, y $3) on $1 ends the run with 0 (got $rc)" [ "$rc" = 0 ]
    stop_x
done
fi

# The screenshot (taken while the saver is stopped) sampled down to the
# mode's size and scaled up again by ImageMagick's -sample, which shows in
# each pixel the source pixel under its centre, must give the screenshot
# back exactly: black around the view, and every block of the view the
# width and height that the nearest-neighbour rule gives it.
mode_size() { case $1 in 0) echo 320 240 ;; 1|3) echo 640 480 ;; 2) echo 800 600 ;; esac; }
# view_of SCREEN RES: the mode's size ${mw}x$mh and its view on the screen,
# ${vw}x$vh at +$vx+$vy.
view_of() {
    read -r mw mh < <(mode_size "$2")
    read -r vw vh vx vy < <(awk -v s="$1" -v w="$mw" -v h="$mh" 'BEGIN { split(s, a, "x");
        k = a[1] / w < a[2] / h ? a[1] / w : a[2] / h; vw = int(w * k); vh = int(h * k);
        print vw, vh, int((a[1] - vw) / 2), int((a[2] - vh) / 2) }')
}
# scaled_mode_differs SCREEN RES SHOT: the pixels of the screenshot that are
# not the mode's screen (sampled from it, $case_dir/mode.png) scaled to its
# view.
scaled_mode_differs() {
    view_of "$1" "$2"
    convert "$3" -crop "${vw}x${vh}+${vx}+${vy}" +repage -sample "${mw}x${mh}!" "$case_dir/mode.png"
    convert -size "$1" xc:black \( "$case_dir/mode.png" -sample "${vw}x${vh}!" \) -geometry "+${vx}+${vy}" \
        -composite "$case_dir/reference.png"
    differing_pixels "$3" "$case_dir/reference.png"
}
if case_wanted run "what reaches the screen is the nearest-neighbour scaling of the mode's screen"; then
for case in "1920x1080 0" "1920x1080 1" "1920x1080 2" "1920x1080 3" "1280x1024 2" "3840x2160 0"; do
    set -- $case
    start_x "$1" wm
    mkdir -p "$store"; printf '%s\0' "$2" >"$store/Res"
    start /s
    wait_for 5 saver_shown; sleep 1
    kill -STOP "$app_pid"; sleep 0.3
    shot "$case_dir/shot.png"
    kill -CONT "$app_pid"
    view_of "$1" "$2"
    off=$(scaled_mode_differs "$1" "$2" "$case_dir/shot.png")
    check "Res $2 on $1: a picture is shown ($(lit_pixels "$case_dir/mode.png") pixels lit)" shows_figure "$case_dir/mode.png"
    check "Res $2 on $1: the screen is the mode's screen scaled to ${vw}x${vh} at +$vx+$vy (differing pixels: $off)" [ "$off" = 0 ]
    xdotool key q; finish 3
    stop_x
done
fi

covering() { xwininfo -root -children | grep -q '400x300+100+100'; }
if case_wanted run "a window shown over the saver and gone again leaves no trace: the screen is drawn again"; then
# A notification-like window (override-redirect: it takes no focus) over the
# black border and the view; once it is gone the screen must again be the
# mode's screen scaled, as above.
start_x 1920x1080
start /s
wait_for 5 saver_shown; sleep 1
xlogo -xrm '*overrideRedirect: true' -geometry 400x300+100+100 >/dev/null 2>&1 &
cover_pid=$!
check "the covering window is shown" wait_for 5 covering
sleep 0.5
kill "$cover_pid"; wait "$cover_pid" 2>/dev/null
check "the covering window is gone" wait_for 5 not covering
sleep 0.5
kill -STOP "$app_pid"; sleep 0.3
shot "$case_dir/shot.png"
kill -CONT "$app_pid"
off=$(scaled_mode_differs 1920x1080 1 "$case_dir/shot.png")
check "after the covering window: the screen is the mode's screen scaled ($off pixels are not)" [ "$off" = 0 ]
check "the run goes on" alive
xdotool key q; finish 3
stop_x
fi

if case_wanted run "Res 0 (320x240) and 2 (800x600) on a real screen: every mode pixel a block of screen pixels"; then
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
    check "Res $res: the picture is not black ($(lit_pixels "$case_dir/a.png") pixels lit)" shows_figure "$case_dir/a.png"
    check "Res $res: the picture changes" [ "$(differing_pixels "$case_dir/a.png" "$case_dir/b.png")" -gt 100 ]
    convert "$case_dir/a.png" -sample "$((100 / scale))%" -sample "$((100 * scale))%" "$case_dir/blocks.png"
    off=$(differing_pixels "$case_dir/a.png" "$case_dir/blocks.png")
    check "Res $res: every mode pixel is a ${scale}x$scale block ($off screen pixels are not)" [ "$off" = 0 ]
    xdotool key q
    finish 3
    check "Res $res: a key ends it with its code (got $rc)" [ "$rc" = 81 ]
    stop_x
done
fi

if case_wanted run "Res 3 (640x480x16) on a 16-bit display"; then
start_x 640x480 wm 16
check "the server runs at depth 16" sh -c "xdpyinfo | grep -q 'depth of root window:.*16 planes'"
mkdir -p "$store"; printf '3\0' >"$store/Res"
start /s
check "16 bits: the saver window is shown" wait_for 5 saver_shown
sleep 1
shot "$case_dir/a.png"; sleep 0.5; shot "$case_dir/b.png"
save_shot "$case_dir/a.png" linux-saver-16bit.png
check "16 bits: the picture is not black ($(lit_pixels "$case_dir/a.png") pixels lit)" shows_figure "$case_dir/a.png"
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
fi

focus() { printf '0x%x' "$(xdotool getwindowfocus -f)"; }
if case_wanted run "the focus goes back to the window that had it"; then
# Without a window manager the focus itself is the foreground; the saver's
# window takes it, and when the saver's window is gone the server would give
# it to the root, not to the window that had it.
start_x 800x600
xlogo -title before -geometry 200x150+10+10 >/dev/null 2>&1 &
logo_pid=$!
before=$(wait_for_output 5 window_named before)
wait_for 5 mapped "$before"
xdotool windowfocus --sync "$before"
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
fi

if case_wanted run "the focus taken by another window ends the run with 0 (openbox and tint2)"; then
for how in alt-tab new-window; do
    start_x 1024x768 openbox
    xlogo -title other -geometry 200x150+100+100 >/dev/null 2>&1 &
    logo_pid=$!
    wait_for 5 has_window other
    start /s
    check "$how: the saver window is shown" wait_for 5 saver_shown
    sleep 1.5
    check "$how: the saver runs on once it has the focus" alive
    shot "$case_dir/before.png"
    check "$how: the saver covers the panel ($(lit_pixels "$case_dir/before.png") pixels lit)" mostly_black_figure "$case_dir/before.png"
    if [ "$how" = alt-tab ]; then
        xdotool key alt+Tab
    else
        xlogo -title newer -geometry 200x150+400+300 >/dev/null 2>&1 &
        newer_pid=$!
    fi
    finish 3
    check "$how: the run ends with 0 (got $rc)" [ "$rc" = 0 ]
    check "$how: the saver window is gone" not saver_shown
    [ "$how" = new-window ] && { kill "$newer_pid"; wait "$newer_pid" 2>/dev/null; }
    kill "$logo_pid"; wait "$logo_pid" 2>/dev/null
    stop_x
done
fi

if case_wanted run "a lock screen that grabs the keyboard (i3lock -n) ends the run with 0, with a window manager or without"; then
for wm in "" openbox; do
    start_x 1024x768 $wm
    start /s
    check "lock${wm:+ under $wm}: the saver window is shown" wait_for 5 saver_shown
    sleep 1
    i3lock -n -c 000000 >/dev/null 2>&1 &
    lock_pid=$!
    finish 3
    check "lock${wm:+ under $wm}: the run ends with 0 (got $rc)" [ "$rc" = 0 ]
    check "lock${wm:+ under $wm}: the saver window is gone" not saver_shown
    kill "$lock_pid" 2>/dev/null; wait "$lock_pid" 2>/dev/null
    stop_x
done
fi

if case_wanted run "Alt+F4 under a window manager, which closes the window itself: exit 0"; then
# (Without one, the key reaches the saver: 115, F4's code, as the system keys' case shows.)
start_x 1024x768 openbox
start /s
wait_for 5 saver_shown; sleep 1
xdotool key alt+F4
finish 3
check "Alt+F4 under openbox: exit 0 (got $rc)" [ "$rc" = 0 ]
stop_x
fi

if case_wanted run "the window destroyed by another client ends the run cleanly"; then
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
fi

if case_wanted run "a second start exits 0 at once during a run and during the dialog"; then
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
fi

if case_wanted run "a stored Res of 4: the failure message, exit 0, nothing drawn; the box goes with the process"; then
for ending in Return TERM; do
    start_x 1024x768
    mkdir -p "$store"; printf '4\0' >"$store/Res"
    start /s
    check "$ending: the message box appears" wait_for 5 has_window ERROR
    box=$(window_named ERROR)
    check "$ending: the saver window stays unmapped" not saver_shown
    shot "$case_dir/fail.png"
    [ "$ending" = Return ] && save_shot "$case_dir/fail.png" linux-display-failure.png
    # The screen with the box's rectangle painted over: all black.
    read -r bx by bw bh < <(xwininfo -id "$box" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    convert "$case_dir/fail.png" -fill black -draw "rectangle $bx,$by $((bx + bw - 1)),$((by + bh - 1))" "$case_dir/around.png"
    check "$ending: nothing but the message is drawn ($(lit_pixels "$case_dir/around.png") pixels lit around a box of ${bw}x$bh)" \
        [ "$(lit_pixels "$case_dir/around.png")" = 0 -a "$bw" -gt 100 ]
    check "$ending: the failure text goes to standard error" grep -qx "Direct Draw Init Failed (80070057)" "$out"
    check "$ending: the program waits for the message" alive
    if [ "$ending" = Return ]; then
        key_in "$box" Return 2>/dev/null
        finish 3
        check "after the message: exit 0 (got $rc)" [ "$rc" = 0 ]
    else
        children=$(pgrep -P "$app_pid" | paste -sd' ')
        kill "$app_pid"
        finish 3
        check "SIGTERM ends the program (got $rc)" [ "$rc" = 143 ]
        check "the box goes with the program" wait_for 3 not has_window ERROR
        left=$(for pid in $children; do kill -0 "$pid" 2>/dev/null && echo "$pid"; done)
        check "no process of the program is left (children '$children', left '$left')" [ -z "$left" ]
        for pid in $left; do kill "$pid"; done
    fi
    stop_x
done
fi

if case_wanted run "no display: a clear message and exit 0"; then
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
fi

# A property set on the root window before and after the program, for xev
# to report: once it shows the later one it has seen all the program did.
marks() { grep -c "(QUILLANE_E2E_MARK)" "$case_dir/events"; }
mark() { xprop -root -f QUILLANE_E2E_MARK 8s -set QUILLANE_E2E_MARK "$RANDOM"; }
marks_above() { [ "$(marks)" -gt "$1" ]; }
marked_more_than() { mark; marks_above "$1"; }
if case_wanted run "a single character and /p 123 run nothing and show no window"; then
for arguments in "S" "/p 123" "/a"; do
    start_x 800x600
    xev -root -event substructure -event property >"$case_dir/events" 2>&1 &
    xev_pid=$!
    check "'$arguments': xev watches the screen" wait_for 5 marked_more_than 0
    timeout 5 "$quillane" $arguments >"$case_dir/out" 2>&1; rc=$?
    seen=$(marks)
    mark
    check "'$arguments': xev has seen all that came before" wait_for 5 marks_above "$seen"
    kill "$xev_pid"; wait "$xev_pid" 2>/dev/null
    check "'$arguments' exits 0 (got $rc)" [ "$rc" = 0 ]
    check "'$arguments' maps no window" not grep -q MapNotify "$case_dir/events"
    stop_x
done
fi

# -- the settings dialog -------------------------------------------------------

# Dialog units to window pixels, from the dialog's size and the template's.
dialog_geometry() {
    dialog=$(dialog_window)
    local size; size=$(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    read -r base_x base_y < <(dialog_base_units $size)
}
px() { "$resource_tool" pixels "$base_x" "$base_y" "$1" 0 | cut -d' ' -f1; }
py() { "$resource_tool" pixels "$base_x" "$base_y" 0 "$1" | cut -d' ' -f2; }
click_du() { xdotool mousemove --window "$dialog" "$(px "$1")" "$(py "$2")" click 1; sleep 0.05; }
# Arrow clicks on the bar whose template box is at (x, y, width, height).
arrow() { # left|right x y w h count
    local ax=$(( $2 + 3 * $4 / 4 )) ay=$(( $3 + $5 / 2 ))
    [ "$1" = left ] && ax=$(( $2 + $4 / 4 ))
    for ((n = 0; n < $6; n++)); do click_du "$ax" "$ay"; done
}
# A control's box in dialog units, "X Y WIDTH HEIGHT", by its id in the template.
unit_box() { "$resource_tool" boxes | awk -v id="$1" '$1 == id { print $3, $4, $5, $6; exit }'; }
quality_bar=$(unit_box 1008); zoom_bar=$(unit_box 1021); life_bar=$(unit_box 1024)
deform_bar=$(unit_box 1027); bright_bar=$(unit_box 1028)
quality_label=$(unit_box 1018)
[ -n "$quality_bar" ] && [ -n "$quality_label" ] || { echo "no dialog boxes from $resource_tool"; exit 1; }
label_crop() { # x y w h (dialog units): the label's pixels
    local ox oy
    read -r ox oy < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
    import -window root -crop "$(px "$3")x$(py "$4")+$((ox + $(px "$1")))+$((oy + $(py "$2")))" "$5"
}
# Dark pixels between the last row of the upper group ("Интенсивность
# деформации фигуры (1 - 10):", 46 to 54 units) and the group's frame: a
# caption's second line when it wraps.
wrapped_caption_pixels() {
    local w h
    read -r w h < <(convert "$1" +repage -format '%w %h\n' info:)
    dark_pixels "$1" "$(( 150 * w / 229 ))x$(( 5 * h / 183 ))+$(( 10 * w / 229 ))+$(( 55 * h / 183 ))"
}
# Dark pixels of the about text's second line, which is all Cyrillic
# ("фрактальная заставка"): blank in a face without Cyrillic.
cyrillic_line_pixels() {
    local w h
    read -r w h < <(convert "$1" +repage -format '%w %h\n' info:)
    dark_pixels "$1" "$(( 120 * w / 229 ))x$(( 9 * h / 183 ))+$(( 54 * w / 229 ))+$(( 123 * h / 183 ))"
}
open_dialog() {
    start "$@"
    check "the dialog opens" wait_for 5 dialog_shown
    sleep 0.3
    dialog_geometry
}

# misfit_labels LIST: the controls of the dialog's own list of its labels
# (QUILLANE_DIALOG_TEXTS: in template order, "ID WIDTH HEIGHT ROOMW ROOMH
# TEXT", the label's size as drawn and the room its control gives it) whose
# text is not the template's (the values' labels: the defaults) or whose
# label does not fit its control, as "ID: what", one a line; empty when all
# are right.
misfit_labels() {
    paste -d'|' <("$resource_tool" boxes | tail -n +2) "$1" | while IFS='|' read -r box shown; do
        local id kind x y w h text sid tw th rw rh label
        read -r id kind x y w h text <<<"$box"
        read -r sid tw th rw rh label <<<"$shown"
        case $id in 1018) text=40 ;; 1022) text=80 ;; 1023) text=300 ;; 1032) text=5 ;; 1035) text=250 ;; esac
        [ "$kind" = combobox ] && text=
        if [ "$sid" != "$id" ] || [ "$label" != "$text" ]; then
            echo "$id: '$label' where the template has '$text'"
        elif [ -n "$text" ] && { [ "$tw" -gt "$rw" ] || [ "$th" -gt "$rh" ]; }; then
            echo "$id: '$label' takes ${tw}x$th, its control has ${rw}x$rh"
        fi
    done
}

# check_dialog_texts WHAT SHOT-NAME: the open dialog shows every text, its
# Cyrillic, and no caption on a second line; then Escape ends it.
check_dialog_texts() {
    local shot=$case_dir/client.png missing
    import -window "$dialog" "$shot"
    save_shot "$shot" "$2"
    missing=$(missing_dialog_texts "$shot")
    check "$1 every label and control shows its text${missing:+ (not: $missing)}" [ -z "$missing" ]
    check "$1 the Cyrillic texts show ($(cyrillic_line_pixels "$shot") dark pixels in a Cyrillic line)" \
        [ "$(cyrillic_line_pixels "$shot")" -gt 40 ]
    check "$1 no caption wraps ($(wrapped_caption_pixels "$shot") dark pixels under the last row)" \
        [ "$(wrapped_caption_pixels "$shot")" = 0 ]
    check "$1 nothing is said about fonts" not grep -q "Cyrillic" "$out"
    xdotool key Escape
    finish 3
    stop_x
}
if case_wanted dialog "the dialog opens with the defaults; OK untouched writes all eight"; then
start_x 1024x768
labels=$case_dir/labels
QUILLANE_DIALOG_TEXTS=$labels open_dialog
check "the dialog lists its labels" wait_for 3 test -s "$labels"
check "the dialog lists one line for each control ($(wc -l <"$labels"))" [ "$(wc -l <"$labels")" = "$("$resource_tool" boxes | tail -n +2 | wc -l)" ]
misfits=$(misfit_labels "$labels")
check "every label has the template's text and fits its control${misfits:+:
$misfits}" [ -z "$misfits" ]
check "the title is the Russian one" [ "$(xdotool getwindowname "$dialog")" = "    Quillane v.1.0 - Настройки" ]
ox=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { print $4 }')
oy=$(xwininfo -id "$dialog" | awk '/Absolute upper-left Y/ { print $4 }')
import -window root -crop "$(( $(px 229) + 20 ))x$(( $(py 183) + 20 ))+$((ox - 10))+$((oy - 10))" "$case_dir/dialog.png"
save_shot "$case_dir/dialog.png" linux-dialog.png
check "the dialog shows its texts" awk -v b="$(brightness "$case_dir/dialog.png")" 'BEGIN { exit !(b > 0.3 && b < 0.95) }'
# Its client area is its window (no window manager), as under Wine.
import -window "$dialog" "$case_dir/client.png"
missing=$(missing_dialog_texts "$case_dir/client.png")
check "every label and control shows its text${missing:+ (not: $missing)}" [ -z "$missing" ]
click_du 70 163   # OK
finish 3
check "OK: exit 0 (got $rc)" [ "$rc" = 0 ]
check "OK writes the defaults" [ "$(for v in Quality Zoom LifeTimeOneFig Brightness IntensityDeformation Res on3D onColor; do printf '%s ' "$(stored $v)"; done)" = "40 80 300 250 5 1 1 0 " ]
stop_x
fi

if case_wanted dialog "a copy of the program away from its dialog module: /c says which file is missing and acts as Cancel"; then
start_x 1024x768
mkdir -p "$case_dir/alone"
cp "$quillane" "$case_dir/alone/quillane"
"$case_dir/alone/quillane" /c >"$case_dir/alone.out" 2>&1 &
app_pid=$!
finish 5
check "it exits with 0 (got $rc)" [ "$rc" = 0 ]
check "no dialog is shown" not dialog_shown
check "one line names the missing module ($(head -c 300 "$case_dir/alone.out"))" \
    [ "$(cat "$case_dir/alone.out")" = "quillane: the settings dialog cannot be loaded: $case_dir/alone/../lib/$(gcc -print-multiarch)/quillane/quillane-dialog.so is missing" ]
stop_x
fi

twice() { awk -v a="$1" -v b="$2" 'BEGIN { r = b / a; exit !(r > 1.8 && r < 2.2) }'; }
if case_wanted dialog "the dialog at 96 and 192 dpi (Xft.dpi): about twice as large, every text shown"; then
declare -A dialog_size
for dpi in 96 192; do
    start_x 1600x1200
    echo "Xft.dpi: $dpi" | xrdb -merge
    open_dialog
    dialog_size[$dpi]=$(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    check_dialog_texts "at $dpi dpi" "linux-dialog-${dpi}dpi.png"
done
read -r w1 h1 <<<"${dialog_size[96]}"; read -r w2 h2 <<<"${dialog_size[192]}"
check "at 192 dpi the dialog is about twice the size it is at 96 (${w1}x$h1, ${w2}x$h2)" eval 'twice "$w1" "$w2" && twice "$h1" "$h2"'
fi

# FONTCONFIG_FILE whose <dir> holds only the given font files: a minimal
# set of fonts. A user's preference (an alias) may put a face without
# Cyrillic first; the dialog still finds one that has it.
font_set() { # name prefer-family files...
    local dir=$work/fonts/$1 prefer=$2; shift 2
    mkdir -p "$dir"; ln -sf "$@" "$dir/"
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd">'
        echo "<fontconfig><dir>$dir</dir><cachedir>$work/fonts/cache</cachedir>"
        echo '<include ignore_missing="yes">/etc/fonts/conf.d</include>'
        [ -n "$prefer" ] && echo "<alias><family>sans-serif</family><prefer><family>$prefer</family></prefer></alias>"
        echo '</fontconfig>'
    } >"$dir.conf"
    echo "$dir.conf"
}
if case_wanted dialog "fonts: each common face alone, and a preferred face without Cyrillic"; then
fonts=/usr/share/fonts/truetype
for set in "dejavu||$fonts/dejavu/DejaVuSans.ttf $fonts/dejavu/DejaVuSans-Bold.ttf" \
           "liberation||$fonts/liberation/LiberationSans-Regular.ttf $fonts/liberation/LiberationSans-Bold.ttf" \
           "noto||$fonts/noto/NotoSans-Regular.ttf $fonts/noto/NotoSans-Bold.ttf" \
           "latin-first|Special Elite|/usr/share/fonts/xscreensaver/SpecialElite.ttf $fonts/liberation/LiberationSans-Regular.ttf"; do
    IFS='|' read -r name prefer files <<<"$set"
    config=$(font_set "$name" "$prefer" $files)
    start_x 1024x768
    export FONTCONFIG_FILE=$config
    open_dialog
    unset FONTCONFIG_FILE
    check_dialog_texts "$name:" "linux-dialog-$name.png"
done
fi

if case_wanted dialog "fonts: with no face that has Cyrillic the captions are blank, and standard error says why"; then
config=$(font_set latin-only "" /usr/share/fonts/xscreensaver/SpecialElite.ttf)
start_x 1024x768
export FONTCONFIG_FILE=$config
open_dialog
unset FONTCONFIG_FILE
xdotool key Escape
finish 3
check "latin-only: Escape still ends the dialog with 0 (got $rc)" [ "$rc" = 0 ]
check "latin-only: one line on standard error names the cause and a font to install ('$(head -3 "$out")')" \
    [ "$(grep -c 'no installed font has Cyrillic.*install.*fonts-dejavu-core' "$out")" = 1 -a "$(wc -l <"$out")" = 1 ]
stop_x
fi

if case_wanted dialog "arrows step and refuse at the limits; OK writes every control's state"; then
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
fi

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
if case_wanted dialog "Cancel and Escape write nothing"; then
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
fi

if case_wanted dialog "Enter presses the push button that has the focus, and OK from any other control"; then
# Tab stops in template order from the Quality bar, which has the focus at
# first: 4 the resolution list, 6 the colour check box, 8 OK, 9 Cancel,
# then the row of links from left to right: 10 the mail link, 11 the web
# link; a 12th Tab comes round to the Quality bar. The Right arrow first
# steps Quality from 40 to 45, so that a save shows.
for case in "0 ok" "4 ok" "6 ok" "8 ok" "9 cancel" "10 mail" "11 web" "12 ok"; do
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
fi

inherits_nothing() { [ -s "$1" ] && ! grep -q -e "socket:" -e "quillane.lock" "$1"; }
if case_wanted dialog "the link buttons hand their links to xdg-open and leave the dialog open"; then
start_x 1024x768
fake_link_opener
PATH=$case_dir/bin:$PATH open_dialog
click_du 57 141                  # the mail button
click_du 166 141                 # the web button
sleep 0.5
check "both links reach xdg-open as one argument each" [ "$(cat "$case_dir/opened" 2>/dev/null)" = "1|$mail_link
1|$web_link" ]
check "xdg-open inherits neither the X connection nor the lock" inherits_nothing "$case_dir/fds"
check "the dialog stays open" dialog_shown
click_du 154 163                 # Cancel
finish 3
check "links write no setting" [ -z "$(ls -A "$store" 2>/dev/null)" ]
stop_x
fi

if case_wanted dialog "under a window manager that maximises windows the dialog keeps its fixed size"; then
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
fi

box_window() { xwininfo -root -tree | awk -v t="\"$box_title\":" 'index($0, t) { print $1; exit }'; }
box_shown() { local w; w=$(box_window); [ -n "$w" ] && mapped "$w"; }
if case_wanted dialog "OK over a read-only settings directory: a message box over the dialog says why; Cancel then ends it"; then
start_x 1024x768
mkdir -p "$store"
for v in "Zoom 60" "Quality 45" "Res 0"; do printf '%s\0' "${v#* }" >"$store/${v%% *}"; done
box_title="Quillane v.1.0 - Ошибка"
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
# Three lines of text right of the icon, above the button: well over a
# thousand dark pixels.
read -r box_w box_h < <(convert "$case_dir/box.png" -format '%w %h' info:)
text_dark=$(dark_pixels "$case_dir/box.png" "$((box_w * 85 / 100))x$((box_h * 65 / 100))+$((box_w * 15 / 100))+0")
check "the message box's lines are written ($text_dark dark pixels)" [ "$text_dark" -gt 500 ]
expected="quillane: Не удалось сохранить настройки. $reason $store: $why"
check "the message says why (got '$(tail -n 1 "$out")')" grep -qxF "$expected" "$out"
key_in "$box" Return 2>/dev/null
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
fi

if case_wanted dialog "a stored Res outside 0-3 shows the default mode: OK stores it, Cancel keeps the stored value"; then
start_x 1024x768
mkdir -p "$store"; printf '7\0' >"$store/Res"
open_dialog
click_du 70 163                  # OK
finish 3
check "Res outside the table: OK stores the default mode 1 (got $(stored Res))" [ "$(stored Res)" = 1 ]
check "Res outside the table: OK still writes the other values" [ "$(stored Quality)" = 40 ]
printf -- '-1\0' >"$store/Res"
open_dialog
click_du 154 163                 # Cancel
finish 3
check "Res outside the table: Cancel keeps -1 (got $(stored Res))" [ "$(stored Res)" = -1 ]
stop_x
fi

check "QUILLANE_E2E_CASES='${QUILLANE_E2E_CASES:-}' names at least one case" [ "$cases_run" -gt 0 ]
report
