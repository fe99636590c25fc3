/* Start-up cost of a full-screen X program, measured from the outside on a
 * server whose root window is black (Xvfb -br):
 *
 *   startup_probe SECONDS PROGRAM ARGS...
 *
 * starts the program, watches the middle third of the screen until a pixel
 * that is not black appears there (its first picture), lets it run for
 * SECONDS, reads its resident memory (/proc/PID/smaps_rollup) and threads,
 * then presses a key (XTest, the key "q") and waits for it to exit. Prints
 * one line: first-picture ms, resident KiB, threads, key-to-exit ms, exit
 * code; "-" for what did not happen. */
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

static int lit(Display* d, Window root, int x, int y, int w, int h)
{
    XImage* image = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int found = 0;
    for (int j = 0; j < h && !found; j += 2)
        for (int i = 0; i < w; ++i)
            if (XGetPixel(image, i, j) & 0xFFFFFF) {
                found = 1;
                break;
            }
    XDestroyImage(image);
    return found;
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
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double first = -1;
    while (now_ms() - start < 5000) {
        if (lit(d, root, sw / 3, sh / 3, sw / 3, sh / 3)) {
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
    const unsigned key = XKeysymToKeycode(d, XK_q);
    const double pressed = now_ms();
    fakeKey(d, key, True, CurrentTime);
    fakeKey(d, key, False, CurrentTime);
    XFlush(d);
    double ended = 0;
    const int code = wait_exit(pid, &ended);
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
        printf("- -\n");
    else
        printf("%.1f %d\n", ended - pressed, code);
    XCloseDisplay(d);
    return 0;
}
