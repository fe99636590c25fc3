# Helpers of the Linux end-to-end scripts, sourced by them: counted checks
# (tests/lib/counter.sh), waiting, the program started and waited for, X servers on numbers of
# their own, windows and screenshots.
# The sourcing script sets $work (its scratch directory) first.

source "$(dirname "${BASH_SOURCE[0]}")/../lib/counter.sh"

# wait_for SECONDS command...: true once the command succeeds.
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for ((i = 0; i < limit; i++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
# wait_for_output SECONDS command...: the command's first line once it gives one.
wait_for_output() {
    local limit=$(( $1 * 10 )) text; shift
    for ((i = 0; i < limit; i++)); do
        text=$("$@" 2>/dev/null | head -1) && [ -n "$text" ] && { echo "$text"; return 0; }
        sleep 0.1
    done
    return 1
}

# The program under test ($quillane), one at a time, in $case_dir.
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

# key_in WINDOW KEY: the key pressed in the window and let go, as a user's
# key. xdotool's own "key --window" sends the release as an event to the
# window when the focus is no longer there (the press ended the program),
# and the X server then holds the key down for good: the next press of it
# on that server is lost. The release here always goes through the
# keyboard itself.
key_in() { xdotool keydown --window "$1" "$2"; xdotool keyup "$2"; }

# stop_pids: the processes in the array pids, the last started first.
stop_pids() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
}

source "$(dirname "${BASH_SOURCE[0]}")/../lib/x_servers.sh"

# The id of the top-level window with exactly this name.
window_named() { xwininfo -root -tree | awk -v n="\"$1\":" '$2 == n { print $1; exit }'; }
mapped() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
saver_shown() { mapped "$(window_named Quillane)"; }
# The settings dialog (its title holds "Настройки").
dialog_window() { xwininfo -root -tree | awk '/Настройки/ { print $1; exit }'; }
dialog_shown() { mapped "$(dialog_window)"; }
shot() { import -window root "$1"; }
# save_shot IMAGE NAME: kept in $shots (the screenshot directory) when one is given.
save_shot() { [ -n "$shots" ] && mkdir -p "$shots" && cp "$1" "$shots/$2"; }
# Mean brightness of an image, 0 to 1.
brightness() { convert "$1" -colorspace gray -format "%[fx:mean]" info:; }
# Pixels of an image that are not black.
lit_pixels() { convert "$1" -colorspace gray -threshold 0 -format "%[fx:round(mean * w * h)]" info:; }
# A figure is shown: a few hundred lit pixels at least (a figure lights
# thousands; a black screen none). The mean brightness would not do: a
# sparse figure on a large picture stays close to black.
shows_figure() { [ "$(lit_pixels "$1")" -gt 500 ]; }
# Mostly black, as the saver draws it: a figure, at under half brightness.
mostly_black_figure() { shows_figure "$1" && awk -v b="$(brightness "$1")" 'BEGIN { exit !(b < 0.5) }'; }
colours() { convert "$1" -format "%k" info:; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
