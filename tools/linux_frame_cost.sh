#!/usr/bin/env bash
# CPU time per presented frame of the Linux saver (and of the X server it
# draws on), in Xvfb, at each of the four display modes with default
# settings, beside xscreensaver's ifs hack at its defaults on the same
# server (Debian xscreensaver-data-extra). Each program runs for a few
# seconds after a warm-up; a small preloaded counter counts its frames
# (each clock_nanosleep, the saver's wait for its frame's slot, or each
# such wait in ppoll that ran out, since a picture repeated unchanged is
# not presented; XCopyArea, the per-frame
# copy, for ifs) and its presents (the frames that send pictures to the X
# server: XShmPutImage or XPutImage, or, in a build from before the X11
# presenter, SDL_RenderPresent and SDL_UpdateWindowSurface[Rects]), and
# reads its CPU time with getrusage.
#
#   tools/linux_frame_cost.sh [path/to/quillane] [seconds] [path/to/another/quillane]...
#
# Further builds (say, one from before a change) are measured beside the
# first on the same servers, each line named by its build's directory.
# Exits 0 when every line was measured; otherwise with one line on
# standard error saying which measurement failed and why.
set -euo pipefail

fail() { echo "linux_frame_cost: $*" >&2; exit 1; }
# Anything else that fails ends the run with the command that failed.
trap 'fail "line $LINENO: '"'"'$BASH_COMMAND'"'"' failed"' ERR
set -E

quillanes=()
for q in "${1:-build/release/quillane}" "${@:3}"; do
    [ -f "$q" ] && [ -x "$q" ] || fail "$q is not an executable program"
    quillanes+=("$(realpath "$q")")
done
seconds=${2:-8}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || fail "seconds must be a whole number above 0, not '$seconds'"
# measure_quillanes LABEL: one line per build.
measure_quillanes() {
    local q name
    for q in "${quillanes[@]}"; do
        name=quillane
        [ ${#quillanes[@]} -gt 1 ] && name="quillane ($(basename "$(dirname "$q")"))"
        measure "$name $1" "$frame_functions" "$q" /s
    done
}
ifs=/usr/libexec/xscreensaver/ifs
source "$(dirname "$0")/lib/packages.sh"
need_packages xvfb xscreensaver-data-extra gcc libc6-dev
[ -x "$ifs" ] || fail "$ifs is missing: apt-get install xscreensaver-data-extra"
work=$(mktemp -d /tmp/quillane-cost.XXXXXX)
# The program being measured and the X server, while they run. Each is
# stopped and reaped once, and forgotten: the cleanup at the exit stops
# only what still runs, and nothing in it may fail the run.
program_pid= xvfb_pid=
stop() { # PID: stopped and reaped, whatever state it is in
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
stop_x() { if [ -n "$xvfb_pid" ]; then stop "$xvfb_pid"; xvfb_pid=; fi; }
trap 'if [ -n "$program_pid" ]; then stop "$program_pid"; fi; stop_x; rm -rf "$work"' EXIT

cat >"$work/count.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

static volatile long frames, baseFrames, presents, basePresents;
static int sentThisFrame; /* a frame's rectangles count as one present */
static struct rusage base;

static double cpu(const struct rusage* r)
{
    return r->ru_utime.tv_sec + r->ru_utime.tv_usec / 1e6 + r->ru_stime.tv_sec + r->ru_stime.tv_usec / 1e6;
}
static void mark(int sig) { (void)sig; baseFrames = frames; basePresents = presents; getrusage(RUSAGE_SELF, &base); }
static void report(int sig)
{
    (void)sig;
    struct rusage now;
    getrusage(RUSAGE_SELF, &now);
    FILE* f = fopen(getenv("FRAME_COUNT_FILE"), "w");
    if (f) { fprintf(f, "%ld %.6f %ld\n", frames - baseFrames, cpu(&now) - cpu(&base), presents - basePresents); fclose(f); }
    _exit(0);
}
__attribute__((constructor)) static void start(void) { signal(SIGUSR1, mark); signal(SIGTERM, report); }

#define COUNTED(ret, name, params, args)                              \
    ret name params                                                   \
    {                                                                 \
        static ret(*real) params;                                     \
        if (!real) real = (ret(*) params)dlsym(RTLD_NEXT, #name);     \
        if (getenv("FRAME_FUNCTION") && strstr(getenv("FRAME_FUNCTION"), #name)) ++frames; \
        if (strstr(#name, "clock_nanosleep")) sentThisFrame = 0;   \
        if (strstr("SDL_RenderPresent SDL_UpdateWindowSurfaceRects SDL_UpdateWindowSurface XShmPutImage XPutImage", #name) && !sentThisFrame++) ++presents; \
        return real args;                                             \
    }
#include <string.h>
typedef void* P;
COUNTED(void, SDL_RenderPresent, (P r), (r))
COUNTED(int, SDL_UpdateWindowSurfaceRects, (P w, const void* r, int n), (w, r, n))
COUNTED(int, SDL_UpdateWindowSurface, (P w), (w))
COUNTED(int, XShmPutImage, (P d, unsigned long w, P gc, P i, int sx, int sy, int dx, int dy, unsigned wd, unsigned ht, int e), (d, w, gc, i, sx, sy, dx, dy, wd, ht, e))
COUNTED(int, XPutImage, (P d, unsigned long w, P gc, P i, int sx, int sy, int dx, int dy, unsigned wd, unsigned ht), (d, w, gc, i, sx, sy, dx, dy, wd, ht))
COUNTED(int, clock_nanosleep, (int c, int f, const void* t, void* r), (c, f, t, r))
COUNTED(int, XCopyArea, (P d, unsigned long s, unsigned long t, P gc, int x, int y, unsigned w, unsigned h, int dx, int dy), (d, s, t, gc, x, y, w, h, dx, dy))
/* The X11 saver waits for its frame's slot in ppoll on its connection,
 * woken early by events (and then waiting again): a frame is a wait that
 * ran out. */
#include <poll.h>
int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* t, const sigset_t* s)
{
    static int (*real)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    if (!real) real = (int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*))dlsym(RTLD_NEXT, "ppoll");
    const int ready = real(fds, n, t, s);
    if (ready == 0 && getenv("FRAME_FUNCTION") && strstr(getenv("FRAME_FUNCTION"), "ppoll")) {
        ++frames;
        sentThisFrame = 0;
    }
    return ready;
}
EOF
cc -shared -fPIC -O2 -o "$work/count.so" "$work/count.c" -ldl

server_cpu() { awk '{ print ($14 + $15) / '"$(getconf CLK_TCK)"' }' "/proc/$xvfb_pid/stat"; }

start_x() {
    rm -f "$work/fd.$1"; mkfifo "$work/fd.$1"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset -br 3>"$work/fd.$1" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local number=
    read -r number <"$work/fd.$1" || true
    [ -n "$number" ] || fail "Xvfb did not start a ${1}x24 screen: $(tail -n 1 "$work/xvfb.log")"
    export DISPLAY=:$number
}

# ended_early NAME PROGRAM WHEN: the measured program is gone.
ended_early() {
    local status=0
    wait "$program_pid" 2>/dev/null || status=$?
    program_pid=
    local last; last=$(tail -n 1 "$work/program.log")
    fail "$1: $2 ended $3 (status $status)${last:+: $last}"
}

# measure NAME FUNCTION command...: one line of figures.
measure() {
    local name=$1 function=$2; shift 2
    rm -f "$work/count"
    FRAME_COUNT_FILE=$work/count FRAME_FUNCTION=$function LD_PRELOAD=$work/count.so "$@" >"$work/program.log" 2>&1 &
    program_pid=$!
    sleep 2
    kill -USR1 $program_pid 2>/dev/null || ended_early "$name" "$1" "in its first 2 s"
    local server0; server0=$(server_cpu)
    sleep "$seconds"
    local server1; server1=$(server_cpu)
    kill -TERM $program_pid 2>/dev/null || ended_early "$name" "$1" "while it was measured"
    wait $program_pid 2>/dev/null || true
    program_pid=
    local frames= cpu= presents=
    [ -s "$work/count" ] && read -r frames cpu presents <"$work/count"
    [ -n "$presents" ] || fail "$name: $1 wrote no counts at its end"
    [ "$frames" -gt 0 ] || fail "$name: $1 counted no frames in $seconds s"
    awk -v n="$name" -v f="$frames" -v c="$cpu" -v p="$presents" -v s0="$server0" -v s1="$server1" -v t="$seconds" 'BEGIN {
        printf "%-48s %6.1f fps %6.1f presents/s  %7.3f ms CPU/frame  %5.1f %% of a core   X server %7.3f ms/frame  %5.1f %%\n",
               n, f / t, p / t, 1000 * c / f, 100 * c / t, 1000 * (s1 - s0) / f, 100 * (s1 - s0) / t }'
}

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Software/Quillane"
modes=("320x240 32" "640x480 32" "800x600 32" "640x480 16")
frame_functions='clock_nanosleep ppoll'
# Screens of the mode's own size (no scaling), then 1920x1080 and 3840x2160 desktops.
for res in 0 1 2 3; do
    set -- ${modes[$res]}
    start_x "$1"
    printf '%s\0' $res >"$XDG_CONFIG_HOME/Software/Quillane/Res"
    measure_quillanes "${1}x$2 on $1"
    [ "$2" = 32 ] && measure "ifs on $1" XCopyArea "$ifs" -root
    stop_x
done
for screen in 1920x1080 3840x2160; do
    start_x $screen
    for res in 0 1 2 3; do
        set -- ${modes[$res]}
        printf '%s\0' $res >"$XDG_CONFIG_HOME/Software/Quillane/Res"
        measure_quillanes "${1}x$2 on $screen"
    done
    measure "ifs on $screen" XCopyArea "$ifs" -root
    stop_x
done
