#!/usr/bin/env bash
# Builds the Windows screen saver for 64- and 32-bit Windows and tests it
# under Wine in a private X server: the unit tests of the shared code, the
# Windows tests (registry store, resources, settings dialog, start-up), the
# reference frame hashes of quillane-render.exe, the live preview in a window
# of a test program, end-to-end runs of quillane.scr /s with screenshots and
# exit codes, and runs over two monitors (Xorg with its dummy driver).
#
#   tests/windows/run.sh [--e2e-only] [--monitors-only] [--layout=NAME]... [x64] [x86]
#
# (default: both architectures, every layout). --e2e-only skips the configure
# check and ctest: only the end-to-end runs of the build as it is.
# --monitors-only runs only the runs over several monitors, of the build as
# it is; --layout=NAME only that layout of them (right, left, above,
# negative, three; may be given more than once).
#
# Needs mingw-w64, Wine (with wine32 for x86), Xvfb, Xorg with the dummy
# video driver, xrandr, xprop, xdotool, openbox and ImageMagick;
# .ci/windows installs them.
# Each architecture gets a throwaway Wine prefix; screenshots go to
# build/windows-<arch>/screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

e2e_only=no
monitors_only=no
chosen_layouts=()
arches=()
for argument in "$@"; do
    case "$argument" in
    --e2e-only) e2e_only=yes ;;
    --monitors-only) e2e_only=yes monitors_only=yes ;;
    --layout=*) chosen_layouts+=("${argument#--layout=}") ;;
    *) arches+=("$argument") ;;
    esac
done
[ ${#arches[@]} -gt 0 ] || arches=(x64 x86)

export LC_ALL=C.UTF-8 # a non-Russian locale: ANSI code page 1252
export WINEDEBUG=-all
# A program that crashes ends at once with its exception code: Wine's
# debugger, which would otherwise attach to it, is never started (under load
# it was seen to hold a whole run up).
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

work=$(mktemp -d /tmp/quillane-windows.XXXXXX)
xvfb_pid=
xorg_pid=
cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX}" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    local pid
    for pid in "$xvfb_pid" "$xorg_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

source "$root/tests/lib/counter.sh"

# --- build -----------------------------------------------------------------
# A cross build configured with nothing but a toolchain file works too: it
# leaves the benchmarks out, with a notice, since Google Benchmark is not
# there for the target system.
if [ "$e2e_only" = yes ]; then
    :
elif cmake -S "$root" -B "$work/toolchain-only" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" >"$work/toolchain-only.log" 2>&1 &&
    grep -q "the benchmarks are not built" "$work/toolchain-only.log"; then
    pass "configured with only the toolchain file"
else
    cat "$work/toolchain-only.log" >&2
    fail "configuring with only the toolchain file"
fi
for arch in "${arches[@]}"; do
    [ "$e2e_only" = yes ] && break
    cmake --preset "windows-$arch" >/dev/null
    cmake --build --preset "windows-$arch" -j "$(nproc)"
done

# --- X server with the four display modes ------------------------------------
source "$root/tests/lib/x_servers.sh"
# -noreset keeps the added modes when the last client disconnects.
start_server Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset
xvfb_pid=$server_pid
export DISPLAY=$server_display
for _ in $(seq 50); do xrandr >/dev/null 2>&1 && break; sleep 0.1; done
# Timings do not matter to Xvfb: a plain 60 Hz modeline per size.
for size in 320x240 640x480 800x600; do
    w=${size%x*} h=${size#*x}
    clock=$(awk -v w="$w" -v h="$h" 'BEGIN { printf "%.2f", (w + 80) * (h + 10) * 60 / 1e6 }')
    xrandr --newmode "$size" "$clock" "$w" $((w + 16)) $((w + 48)) $((w + 80)) "$h" $((h + 3)) $((h + 7)) $((h + 10)) -hsync +vsync
    xrandr --addmode screen "$size"
done

# Waits up to $2 seconds for process $1 to end and sets exit_status to its
# exit code, or to "timeout" after ending it.
exit_status=
wait_exit() {
    local pid=$1 tenths=$(($2 * 10))
    while [ "$tenths" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        exit_status=timeout
        return
    fi
    exit_status=0
    wait "$pid" || exit_status=$?
}

screen_size() { xrandr | awk '/\*/ { print $1; exit }'; }

# Waits until the X screen has the given size; false after 20 s.
wait_for_screen() {
    for _ in $(seq 200); do
        [ "$(screen_size)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Checks a run on the screen: the X screen is W x H, the non-black pixels lie
# inside the picture that Zoom 80 gives (4/5 of each side, centred) and fill
# a good part of it, and a later screenshot differs from the first (the
# figure moves every frame). $1: a label, $2: W, $3: H,
# $4: the screenshot file (the second one gets the suffix -later).
check_run_screen() {
    local label=$1 w=$2 h=$3 shot=$4
    local later="${shot%.png}-later.png"
    import -window root "$shot"
    sleep 0.5
    import -window root "$later"
    local pw=$((w * 80 / 100)) ph=$((h * 80 / 100))
    local px=$(((w - pw) / 2)) py=$(((h - ph) / 2))
    local box sw sh geometry
    box=$(convert "$shot" -threshold 0 -format '%w %h %@' info:)
    read -r sw sh geometry <<<"$box"
    if [[ "$sw x $sh" == "$w x $h" && "$geometry" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        local bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
        if [ "$bx" -ge "$px" ] && [ "$by" -ge "$py" ] && [ $((bx + bw)) -le $((px + pw)) ] &&
            [ $((by + bh)) -le $((py + ph)) ] && [ "$bw" -ge $((pw / 4)) ] && [ "$bh" -ge $((ph / 4)) ]; then
            pass "$label picture centred on black (${geometry} inside ${pw}x${ph}+${px}+${py})"
        else
            fail "$label picture at $geometry, not inside ${pw}x${ph}+${px}+${py}"
        fi
    else
        fail "$label screenshot is ${sw}x${sh} with picture '$geometry', not ${w}x${h}"
    fi
    # A moving picture differs from the first shot by more than 100 pixels
    # half a second later; under load Wine may show a frame late, so up to
    # five more shots are taken, half a second apart, before it counts as
    # standing still.
    local changed tries=0
    while :; do
        changed=$(compare -metric AE "$shot" "$later" null: 2>&1 || true)
        if [[ "$changed" =~ ^[0-9]+$ ]] && [ "$changed" -gt 100 ]; then break; fi
        [ "$tries" -lt 5 ] || break
        tries=$((tries + 1))
        sleep 0.5
        import -window root "$later"
    done
    if [[ "$changed" =~ ^[0-9]+$ ]] && [ "$changed" -gt 100 ]; then
        pass "$label the picture moves ($changed pixels changed after $((tries + 1)) half seconds)"
    else
        fail "$label the picture stood still for three seconds ($changed pixels changed)"
    fi
}

# The settings dialog's own pixels: under Wine without a window manager its
# X window is its client area, 229 x 183 dialog units, whose texts must all
# show (tests/dialog_texts.sh). $1: a label, $2: the screenshot of the window.
source "$root/tests/dialog_texts.sh"
check_dialog_screen() {
    local label=$1 shot=$2 size missing
    size=$(convert "$shot" +repage -format '%wx%h' info:)
    missing=$(missing_dialog_texts "$shot")
    if [ -z "$missing" ]; then
        pass "$label dialog screenshot shows every label and control ($size)"
    else
        fail "$label dialog screenshot lacks $missing ($size)"
    fi
}

# make_prefix: a fresh Wine prefix in $WINEPREFIX and its server. One server
# serves all the runs that follow, with Wine's own services already started:
# a service started by a test program would inherit its output pipe and keep
# ctest waiting for the end of the output.
make_prefix() {
    wineboot -i >/dev/null 2>&1
    wineserver -w
    wineserver -p
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

# --- one architecture ----------------------------------------------------------
test_arch() {
    local arch=$1
    local build="$root/build/windows-$arch"
    local shots="$build/screenshots"
    resource_tool=$build/resources/quillane-resource-tool
    mkdir -p "$shots"
    export WINEPREFIX="$work/prefix-$arch"
    echo "== Windows $arch: Wine prefix $WINEPREFIX"
    make_prefix

    # The unit tests of the shared code, the reference frames of
    # quillane-render.exe and the Windows tests.
    # The preview test leaves what its window showed in the screenshots.
    rm -f "$shots/preview.bmp" "$shots/preview-in-a-control.bmp"
    if [ "$e2e_only" = yes ]; then
        :
    elif QUILLANE_SHOTS="Z:$shots" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"; then
        pass "$arch ctest"
    else
        fail "$arch ctest"
    fi
    local preview
    for preview in preview preview-in-a-control; do
        if [ -f "$shots/$preview.bmp" ]; then
            convert "$shots/$preview.bmp" "$shots/$preview.png"
            rm -f "$shots/$preview.bmp"
            echo "preview screenshot: $shots/$preview.png"
        elif [ "$e2e_only" = no ]; then
            fail "$arch the preview test left no screenshot $preview.png"
        fi
    done

    local scr="$build/quillane.scr"

    wine reg delete 'HKCU\Software\Quillane' /f >/dev/null 2>&1 || true
    # The run shows 60 pictures a second (54 to 66 over three seconds): Wine's
    # trace of the DirectDraw calls counts the flips. Through Wine's GDI
    # renderer: wined3d's own thread takes a core here and can hold a run
    # back to about 42 a second, which is Wine's cost, not the program's.
    wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d gdi /f >/dev/null 2>&1
    local flips=$work/flips-$arch.txt
    WINEDEBUG=trace+ddraw wine "$scr" /s 2>"$flips" &
    local saver=$!
    if wait_for_screen 640x480; then
        sleep 1
        local n0 t0 n1 t1 rate
        n0=$(grep -c "trace:ddraw:ddraw_surface[0-9]*_Flip" "$flips"); t0=$(date +%s%N)
        sleep 3
        n1=$(grep -c "trace:ddraw:ddraw_surface[0-9]*_Flip" "$flips"); t1=$(date +%s%N)
        rate=$(awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.1f", n * 1e9 / t }')
        if awk -v r="$rate" 'BEGIN { exit !(r >= 54 && r <= 66) }'; then
            pass "$arch /s shows 60 pictures a second ($rate)"
        else
            fail "$arch /s shows $rate pictures a second, not 60"
        fi
        xdotool key a
        wait_exit "$saver" 20
        wait_for_screen 1024x768 || fail "$arch the screen was not given back after /s"
    else
        fail "$arch /s did not switch the screen to 640x480 (it is $(screen_size))"
        wait_exit "$saver" 0
    fi
    wine reg delete 'HKCU\Software\Wine\Direct3D' /v renderer /f >/dev/null 2>&1 || true

    # The animation takes the screen in 640x480, shows the picture centred
    # on black, and a key ends it with that key's virtual-key code.
    local key code
    for key in a:65 Escape:27 space:32; do
        code=${key#*:}
        key=${key%:*}
        wine "$scr" /s &
        local saver=$!
        if ! wait_for_screen 640x480; then
            fail "$arch /s did not switch the screen to 640x480 (it is $(screen_size))"
            wait_exit "$saver" 0
            continue
        fi
        sleep 1.5
        if [ "$key" = a ]; then
            # A second start, whatever its mode, ends at once and leaves the run alone.
            wine "$scr" /c &
            wait_exit $! 20
            if [ "$exit_status" = 0 ] && [ "$(screen_size)" = 640x480 ] && kill -0 "$saver" 2>/dev/null; then
                pass "$arch a second start during the run exited with 0"
            else
                fail "$arch a second start during the run: exit code $exit_status, screen $(screen_size)"
            fi
            check_run_screen "$arch 640x480" 640 480 "$shots/animation.png"
        fi
        xdotool key "$key"
        wait_exit "$saver" 20
        if [ "$exit_status" = "$code" ]; then
            pass "$arch /s ended by $key with exit code $code"
        else
            fail "$arch /s ended by $key with exit code $exit_status, not $code"
        fi
        wait_for_screen 1024x768 || fail "$arch the screen was not given back after /s"
    done

    # A mouse move of more than two pixels ends the run too; its exit code
    # is the move message's wParam, 0 with no button down.
    xdotool mousemove 300 300
    wine "$scr" /S &
    local saver=$!
    if wait_for_screen 640x480; then
        sleep 1.5
        for x in 310 320 330 340; do
            xdotool mousemove "$x" 300
            sleep 0.3
        done
        wait_exit "$saver" 20
        if [ "$exit_status" = 0 ]; then
            pass "$arch /S ended by a mouse move"
        else
            fail "$arch /S after a mouse move: exit code $exit_status"
        fi
        wait_for_screen 1024x768 || fail "$arch the screen was not given back after the mouse move"
    else
        fail "$arch /S did not switch the screen"
        wait_exit "$saver" 0
    fi

    # The other two 32-bit modes on the screen: Res 0 (320x240) and 2
    # (800x600), each ended by a key.
    local res
    for res in 0:320x240 2:800x600; do
        local size=${res#*:}
        res=${res%:*}
        wine reg add 'HKCU\Software\Quillane' /v Res /t REG_SZ /d "$res" /f >/dev/null 2>&1
        wine "$scr" /s &
        local saver=$!
        if wait_for_screen "$size"; then
            sleep 1.5
            check_run_screen "$arch Res $res" "${size%x*}" "${size#*x}" "$shots/animation-$size.png"
            xdotool key a
            wait_exit "$saver" 20
            if [ "$exit_status" = 65 ]; then
                pass "$arch Res $res ($size) ended by a key with exit code 65"
            else
                fail "$arch Res $res ($size): exit code $exit_status, not 65"
            fi
            wait_for_screen 1024x768 || fail "$arch the screen was not given back after Res $res"
        else
            fail "$arch Res $res did not switch the screen to $size (it is $(screen_size))"
            wait_exit "$saver" 0
        fi
    done
    wine reg delete 'HKCU\Software\Quillane' /f >/dev/null 2>&1 || true

    # The settings dialog in Russian, for the eye; Escape closes it as Cancel.
    wine "$scr" /c &
    local dialog=$!
    local window
    window=$(timeout 20 xdotool search --sync --name "Quillane v.1.0 - " | head -1) || true
    if [ -n "$window" ]; then
        sleep 1
        eval "$(xdotool getwindowgeometry --shell "$window")"
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/settings-dialog.png"
        check_dialog_screen "$arch" "$shots/settings-dialog.png"
        xdotool windowfocus "$window"
        xdotool key Escape
    else
        fail "$arch /c showed no dialog"
    fi
    wait_exit "$dialog" 20
    if [ "$exit_status" = 0 ]; then
        pass "$arch dialog closed by Escape with exit code 0"
    else
        fail "$arch dialog: exit code $exit_status"
    fi
    if wine reg query 'HKCU\Software\Quillane' >/dev/null 2>&1; then
        fail "$arch Escape (Cancel) wrote settings"
    fi

    wineserver -k || true
    wineserver -w || true
    echo "screenshots: $shots"
}

# --- several monitors ------------------------------------------------------------
# Xorg with the dummy driver gives monitors that Wine sees as several (Xvfb
# cannot), DUMMY0 the primary, each with the modes a run may switch the
# primary to. The layouts a user meets, one server each: a second monitor on
# the right (the usual layout), on the left, above; a smaller second left of
# and above the primary (at negative coordinates); three side by side.
layouts=(right left above negative three)
# How long a process may take to end after the input that ends it, in
# milliseconds: below the 2 s for which Wine holds a hidden window that a
# window manager should take (over three monitors a run takes 0.9-1.0 s to
# end, with or without one, while its modes are given back).
end_limit=1800
layout_monitors() {
    case "$1" in
    right) echo 800x600 0,0 800x600 800,0 ;;
    left) echo 800x600 800,0 800x600 0,0 ;;
    above) echo 800x600 0,600 800x600 0,0 ;;
    negative) echo 800x600 640,120 640x480 0,0 ;;
    three) echo 800x600 0,0 800x600 800,0 800x600 1600,0 ;;
    esac
}

stop_monitors() {
    if [ -n "$xorg_pid" ]; then
        kill "$xorg_pid" 2>/dev/null || true
        wait "$xorg_pid" 2>/dev/null || true
        xorg_pid=
    fi
}

# Starts Xorg with the layout's monitors and makes it the display.
start_layout() {
    stop_monitors
    # shellcheck disable=SC2046
    start_dummy_monitors 24 $(layout_monitors "$1")
    xorg_pid=$server_pid
    export DISPLAY=$server_display
}

# The monitors from xrandr's list, each as WxH+X+Y, the primary first.
monitor_layout() {
    xrandr --listmonitors | awk '/DUMMY/ { split($3, g, /[\/x+]/); printf "%s%sx%s+%s+%s", sep, g[1], g[3], g[5], g[6]; sep = " " }'
}

# One monitor's rectangle: 0 the primary, 1 the other.
monitor_rect() { monitor_layout | awk -v n="$1" '{ print $(n + 1) }'; }

# The left edge of a WxH+X+Y rectangle.
rect_left() {
    local x=${1#*+}
    echo "${x%+*}"
}

# The number of colours in a rectangle (WxH+X+Y) of a screenshot.
colours_in() { convert "$1" -crop "$2" +repage -format '%k' info:; }

# The top-level X windows of quillane.scr larger than a pixel, as WxH+X+Y.
saver_windows() {
    local id
    for id in $(xdotool search --class quillane.scr 2>/dev/null); do
        xdotool getwindowgeometry --shell "$id" 2>/dev/null | awk -F= '
            /^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { h = $2 }
            END { if (w > 1 && h > 1) printf "%sx%s+%s+%s\n", w, h, x, y }'
    done
}

# Starts quillane.scr /s and waits until the primary is 640x480; false
# (with the run ended) when it never is.
start_run_over_two() {
    wine "$1" /s &
    saver=$!
    for _ in $(seq 200); do
        [[ "$(monitor_rect 0)" == 640x480+* ]] && return 0
        sleep 0.1
    done
    wait_exit "$saver" 0
    return 1
}

# Waits until the layout is $1 again; false after 10 s.
wait_for_layout() {
    for _ in $(seq 100); do
        [ "$(monitor_layout)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

test_two_monitors() {
    local arch=$1
    local build="$root/build/windows-$arch"
    local shots="$build/screenshots"
    local scr="$build/quillane.scr"
    mkdir -p "$shots"
    export WINEPREFIX="$work/prefix-$arch-two-monitors"
    echo "== Windows $arch over two monitors: Wine prefix $WINEPREFIX, display $DISPLAY"
    make_prefix
    local before
    before=$(monitor_layout)
    if [ "$before" != "800x600+0+0 800x600+800+0" ]; then
        fail "$arch two monitors: the dummy server shows '$before'"
        return
    fi

    # The primary switches to 640x480 at 32 bits; the second monitor keeps
    # its mode, moves beside the primary, and shows a figure of its own.
    local saver
    if ! start_run_over_two "$scr"; then
        fail "$arch two monitors: the primary was not switched to 640x480 ($(monitor_layout))"
        return
    fi
    sleep 2
    local second sx
    second=$(monitor_rect 1)
    sx=$(rect_left "$second")
    import -window root "$shots/two-monitors.png"
    # The primary's picture is 512x384 at (64, 48); the second's is 80 % of
    # 800x600, 640x480 at (80, 60) of that monitor, black around it.
    local left_colours right_colours right_margin
    left_colours=$(colours_in "$shots/two-monitors.png" 512x384+64+48)
    right_colours=$(colours_in "$shots/two-monitors.png" "640x480+$((sx + 80))+60")
    right_margin=$(colours_in "$shots/two-monitors.png" "800x60+$sx+0")
    if [ "$left_colours" -gt 2 ] && [ "$right_colours" -gt 2 ] && [ "$right_margin" -eq 1 ]; then
        pass "$arch two monitors: a figure on each ($left_colours and $right_colours colours), the second at $second"
    else
        fail "$arch two monitors: $left_colours colours on the primary, $right_colours on the second ($second), $right_margin in its top margin"
    fi
    local windows
    windows=$(saver_windows)
    if grep -qx "$second" <<<"$windows"; then
        pass "$arch two monitors: a window covers the second monitor ($second)"
    else
        fail "$arch two monitors: no window over the second monitor ($second); windows: $(tr '\n' ' ' <<<"$windows")"
    fi
    xdotool key b
    wait_exit "$saver" 20
    if [ "$exit_status" = 66 ]; then
        pass "$arch two monitors: a key ended the run with its code"
    else
        fail "$arch two monitors: exit code $exit_status after the key, not 66"
    fi
    if wait_for_layout "$before" && [ -z "$(saver_windows)" ]; then
        pass "$arch two monitors: every window gone and the layout as it was"
    else
        fail "$arch two monitors: after the run the layout is '$(monitor_layout)', windows '$(saver_windows | tr '\n' ' ')'"
    fi

    # Under Wine the pointer stays on the primary during the run (xdotool
    # cannot move it past the primary's right edge), so pointer moves and
    # keys reach the cover window from a test program, with the window's
    # place and styles and the layout afterwards.
    check_tests "$build/tests/windows/quillane-saver-tests.exe" 'TwoMonitors.*' 3 \
        "$arch two monitors: the cover window's place and styles, moves (in the host window's coordinates) and keys over it, the layout afterwards"

    wineserver -k || true
    wineserver -w || true
}

# Whether a WxH+X+Y rectangle overlaps one of the monitors.
on_a_monitor() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    local monitor mw mh mx my
    for monitor in $(monitor_layout); do
        IFS='x+' read -r mw mh mx my <<<"$monitor"
        if [ "$x" -lt $((mx + mw)) ] && [ $((x + w)) -gt "$mx" ] && [ "$y" -lt $((my + mh)) ] &&
            [ $((y + h)) -gt "$my" ]; then
            return 0
        fi
    done
    return 1
}

# The processor time (clock ticks, 100 a second) that the process owning X
# window $1 takes in two seconds.
ticks_in_two_seconds() {
    local pid before after
    pid=$(xdotool getwindowpid "$1") || return 1
    before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat") || return 1
    sleep 2
    after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat") || return 1
    echo $((after - before))
}

# Checks that the process of X window $2 is at rest, closes the window with
# key $3 and checks that process $4 then ends with exit code 0, and, when
# $5 is given, within $5 milliseconds. $1: a label.
close_at_rest() {
    local label=$1 window=$2 key=$3 pid=$4 limit=${5:-} ticks
    ticks=$(ticks_in_two_seconds "$window") || ticks=unknown
    if [[ "$ticks" =~ ^[0-9]+$ ]] && [ "$ticks" -lt 20 ]; then
        pass "$label waits at rest ($ticks ticks in 2 s)"
    else
        fail "$label: its process took $ticks ticks in 2 s"
    fi
    xdotool windowfocus --sync "$window"
    local start=$EPOCHREALTIME
    xdotool key "$key"
    wait_exit "$pid" 20
    local took=$(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 ))
    [ "$exit_status" = 0 ] || fail "$label: exit code $exit_status after $key"
    [ -z "$limit" ] && return
    if [ "$exit_status" = 0 ] && [ "$took" -le "$limit" ]; then
        pass "$label: the process ended $took ms after $key"
    else
        fail "$label: the process ended $took ms after $key (at most $limit)"
    fi
}

# Restarts the Wine server of the prefix for several monitors: Wine reads
# the monitors' places when its server starts.
restart_wine_over_monitors() {
    export WINEPREFIX="$work/prefix-$1-two-monitors"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

# The host window lies beyond the right edge of all the monitors, whatever
# the layout, and, its paint messages answered, lets the settings dialog open
# (with and without a window argument) and the failure box of a mode that
# cannot open wait at rest. An idle process takes next to no processor time;
# a process spinning on paint messages takes about half a core. Without a
# window manager, Escape ends the dialog's process within end_limit: Wine
# holds a hidden window with a caption for two seconds, waiting for a
# window manager to take it, and the dialog goes without being hidden.
test_host_window_over_monitors() {
    local arch=$1 layout=$2
    local build="$root/build/windows-$arch"
    local scr="$build/quillane.scr"
    restart_wine_over_monitors "$arch"
    local label="$arch $layout ($(monitor_layout)):"
    wine reg delete 'HKCU\Software\Quillane' /f >/dev/null 2>&1 || true
    local argument dialog window host
    for argument in /c /c:999999; do
        wine "$scr" "$argument" &
        dialog=$!
        window=$(timeout 20 xdotool search --sync --onlyvisible --name "Quillane v.1.0 - " | head -1) || true
        if [ -z "$window" ]; then
            fail "$label $argument showed no dialog"
            wait_exit "$dialog" 0
            continue
        fi
        host=$(xdotool search --name '^Quillane$' | head -1)
        host=$(xdotool getwindowgeometry --shell "$host" | awk -F= '
            /^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { h = $2 }
            END { printf "%sx%s+%s+%s", w, h, x, y }')
        if on_a_monitor "$host"; then
            fail "$label $argument: the host window at $host shows on a monitor"
        else
            pass "$label $argument: the dialog opened, the host window at $host beyond the monitors"
        fi
        close_at_rest "$label $argument: the dialog" "$window" Escape "$dialog" "$end_limit"
    done

    wine reg add 'HKCU\Software\Quillane' /v Res /t REG_SZ /d 4 /f >/dev/null 2>&1
    wine "$scr" /s &
    local saver=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ERROR$' | head -1) || true
    if [ -n "$window" ]; then
        close_at_rest "$label Res 4: the failure box" "$window" Return "$saver"
    else
        fail "$label Res 4: no failure box"
        wait_exit "$saver" 0
    fi
    wine reg delete 'HKCU\Software\Quillane' /f >/dev/null 2>&1 || true
}

# check_tests PROGRAM FILTER COUNT LABEL: runs the tests of a Windows test
# program that FILTER selects and passes LABEL when exactly COUNT ran and
# passed; otherwise fails, with the program's last lines.
check_tests() {
    local program=$1 filter=$2 count=$3 label=$4 log="$work/tests.log"
    if wine "$program" --gtest_filter="$filter" >"$log" 2>&1 </dev/null &&
        grep -q "^\[  PASSED  \] $count test" "$log"; then
        pass "$label"
    else
        fail "$label (see below)"
        tail -30 "$log" >&2
    fi
}

# In the test programs, in the layout: closing the display gives every
# monitor its mode back also when releasing DirectDraw does not; the host
# window's paint message leaves nothing to paint; a stored Res outside the
# table shows the default mode in the dialog, which OK stores.
test_programs_over_monitors() {
    local arch=$1 layout=$2
    local tests="$root/build/windows-$arch/tests/windows"
    check_tests "$tests/quillane-display-tests.exe" '*ClosingGivesEveryMonitorItsModeBack*:HostWindowPaint.*' 3 \
        "$arch $layout: every monitor in its mode again after closing, whatever the release left; one paint message answers the host window"
    check_tests "$tests/quillane-saver-tests.exe" 'SettingsDialog.ResOutsideTheTableShowsTheDefaultModeWhichOkStores' 1 \
        "$arch $layout: a stored Res outside the table: the dialog shows 640x480x32, OK stores it, Cancel keeps the key"
}

# A pointer move over the primary ends a run over several monitors, and the
# process ends within end_limit of it, each cover gone and every
# monitor as it was: the host window takes the primary's moves (Wine warps
# the pointer to the primary's edge at the mode switch and keeps it on the
# primary), and the covers go without being hidden, which under Wine with
# no window manager would hold each for two seconds. $3: a label's end.
test_run_end_over_monitors() {
    local arch=$1 layout=$2 manager=$3
    local scr="$root/build/windows-$arch/quillane.scr"
    local label="$arch $layout$manager:" before count
    before=$(monitor_layout)
    count=$(wc -w <<<"$before")
    local saver
    if ! start_run_over_two "$scr"; then
        fail "$label the primary was not switched to 640x480 ($(monitor_layout))"
        return
    fi
    sleep 1.5
    local during monitor covered=0 windows
    during=$(monitor_layout)
    windows=$(saver_windows)
    for monitor in ${during#* }; do
        grep -qx "$monitor" <<<"$windows" && covered=$((covered + 1))
    done
    if [ "$covered" = $((count - 1)) ]; then
        pass "$label a window over each of the $covered other monitors ($during)"
    else
        fail "$label $covered of $((count - 1)) other monitors covered ($during; windows: $(tr '\n' ' ' <<<"$windows"))"
    fi
    # The primary's middle, in the X screen's coordinates; the first move is
    # the one the run measures from.
    local w h x y
    IFS='x+' read -r w h x y <<<"$(monitor_rect 0)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.3
    local start=$EPOCHREALTIME
    xdotool mousemove $((x + w / 2 + 20)) $((y + h / 2))
    wait_exit "$saver" 20
    local took=$(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 ))
    if [ "$exit_status" = 0 ] && [ "$took" -le "$end_limit" ]; then
        pass "$label a move over the primary ended the process within $took ms"
    else
        fail "$label after a move over the primary: exit code $exit_status after $took ms (at most $end_limit)"
    fi
    if wait_for_layout "$before" && [ -z "$(saver_windows)" ]; then
        pass "$label every window gone and the layout as it was"
    else
        fail "$label after the run the layout is '$(monitor_layout)', windows '$(saver_windows | tr '\n' ' ')'"
    fi
}

# Another program taking the foreground ends a run over several monitors as
# it ends one over one, within a second, and the run covers no monitor again
# once it has lost the foreground (the primary's own mode, given back, moves
# a monitor on its right): SaverStart's test in the layout. Then a move over
# the primary ends a run as without a window manager. Under openbox, as on a
# user's desktop.
test_under_a_window_manager() {
    local arch=$1 layout=$2
    local build="$root/build/windows-$arch"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    local wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    restart_wine_over_monitors "$arch"
    check_tests "$build/tests/windows/quillane-saver-tests.exe" \
        'SaverStart.ARunThatLosesTheForegroundEndsWithinASecondAndTheNextRunStarts' 1 \
        "$arch $layout ($(monitor_layout)), under openbox: a run that loses the foreground to a window on another monitor ends within a second, covering nothing again"
    test_run_end_over_monitors "$arch" "$layout" ", under openbox"
    wineserver -k || true
    wineserver -w || true
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
}

for arch in "${arches[@]}"; do
    [ "$monitors_only" = yes ] || test_arch "$arch"
done

[ ${#chosen_layouts[@]} -eq 0 ] || layouts=("${chosen_layouts[@]}")
primary_display=$DISPLAY
for layout in "${layouts[@]}"; do
    start_layout "$layout"
    for arch in "${arches[@]}"; do
        if [ "$layout" = right ]; then
            test_two_monitors "$arch"
        else
            # The prefix that test_two_monitors makes, when it did not run.
            [ -d "$work/prefix-$arch-two-monitors" ] || (export WINEPREFIX="$work/prefix-$arch-two-monitors" && make_prefix)
        fi
        test_host_window_over_monitors "$arch" "$layout"
        test_run_end_over_monitors "$arch" "$layout" ""
        test_programs_over_monitors "$arch" "$layout"
        test_under_a_window_manager "$arch" "$layout"
    done
done
stop_monitors
export DISPLAY=$primary_display

report "Windows (${arches[*]})"
