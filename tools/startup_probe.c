/* Start-up cost of a full-screen X program, measured from the outside on a
 * server whose root window is black (Xvfb -br):
 *
 *   startup_probe SECONDS PROGRAM ARGS...
 *
 * starts the program, watches the whole screen until a pixel that is not
 * black appears anywhere on it where the screen showed something else
 * before the start (its first picture: a window already there, such as
 * the one a hack is given, does not count), lets it run for
 * SECONDS, reads its resident memory (/proc/PID/smaps_rollup) and threads,
 * and the shared libraries it has mapped (/proc/PID/maps), then presses a
 * key (XTest, the key "q") and waits for it to exit. Prints one line:
 * first-picture ms, resident KiB, threads, key-to-exit ms, exit code,
 * libraries; "-" for what did not happen. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long status_field(pid_t pid, const char* file, const char* name)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE* f = fopen(path, "r");
    long value = -1;
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, name, strlen(name)) == 0) {
            value = strtol(line + strlen(name), NULL, 10);
            break;
        }
    fclose(f);
    return value;
}

/* A pixel's colour, read straight from a 32-bit image (the poll is hot). */
static unsigned long colour(XImage* image, int i, int j)
{
    if (image->bits_per_pixel == 32)
        return ((const unsigned*)(image->data + (size_t)j * image->bytes_per_line))[i] & 0xFFFFFF;
    return XGetPixel(image, i, j) & 0xFFFFFF;
}

static int lit(Display* d, Window root, int w, int h, XImage* before)
{
    XImage* image = XGetImage(d, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int found = 0;
    for (int j = 0; j < h && !found; ++j)
        for (int i = 0; i < w; ++i) {
            const unsigned long p = colour(image, i, j);
            if (p && (!before || p != colour(before, i, j))) {
                found = 1;
                break;
            }
        }
    XDestroyImage(image);
    return found;
}

/* The shared libraries (files named *.so*) the process has mapped. */
static int mapped_libraries(pid_t pid)
{
    char path[64], line[4096];
    static char seen[512][256];
    int count = 0;
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    FILE* maps = fopen(path, "r");
    if (!maps)
        return -1;
    while (fgets(line, sizeof line, maps)) {
        const char* file = strchr(line, '/');
        if (!file || !strstr(file, ".so"))
            continue;
        line[strcspn(line, "\n")] = '\0';
        int known = 0;
        for (int i = 0; i < count && !known; ++i)
            known = strncmp(seen[i], file, sizeof seen[i] - 1) == 0;
        if (!known && count < 512)
            snprintf(seen[count++], sizeof seen[0], "%s", file);
    }
    fclose(maps);
    return count;
}

/* The exit code, or -1 when the program did not end within a second. */
static int wait_exit(pid_t pid, double* when)
{
    for (int i = 0; i < 2000; ++i) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            *when = now_ms();
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(500);
    }
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: startup_probe SECONDS PROGRAM ARGS...\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) =
        xtst ? (int (*)(Display*, unsigned, Bool, unsigned long))dlsym(xtst, "XTestFakeKeyEvent") : NULL;
    if (!d || !fakeKey) {
        fprintf(stderr, "startup_probe: no X display or no XTest\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    const double seconds = atof(argv[1]);
    XImage* before = XGetImage(d, root, 0, 0, (unsigned)sw, (unsigned)sh, AllPlanes, ZPixmap);
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double first = -1;
    while (now_ms() - start < 5000) {
        if (lit(d, root, sw, sh, before)) {
            first = now_ms() - start;
            break;
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            printf("- - - - ended\n");
            return 1;
        }
        usleep(1000);
    }
    usleep((useconds_t)(seconds * 1e6));
    const long rss = status_field(pid, "smaps_rollup", "Rss:");
    const long threads = status_field(pid, "status", "Threads:");
    const int libraries = mapped_libraries(pid);
    /* In a given window the keys are the window's owner's (xlogo ends on
     * "q"): the run ends on SIGTERM alone. */
    const int keyed = getenv("PROBE_NO_KEY") == NULL;
    const unsigned key = XKeysymToKeycode(d, XK_q);
    const double pressed = now_ms();
    if (keyed) {
        fakeKey(d, key, True, CurrentTime);
        fakeKey(d, key, False, CurrentTime);
        XFlush(d);
    }
    double ended = 0;
    const int code = keyed ? wait_exit(pid, &ended) : -1;
    if (code < 0) {
        kill(pid, SIGTERM);
        waitpid(pid, NULL, 0);
    }
    if (first < 0)
        printf("- ");
    else
        printf("%.0f ", first);
    printf("%ld %ld ", rss, threads);
    if (code < 0)
        printf("- - %d\n", libraries);
    else
        printf("%.1f %d %d\n", ended - pressed, code, libraries);
    XCloseDisplay(d);
    return 0;
}
