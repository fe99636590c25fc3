// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: gpuDriverPresent (gpu_driver.h): a look at the X server's
// extensions on a short connection of its own and at sysfs' render nodes.
//
// Libraries: Xlib; the C library.
#include "platform/linux/gpu_driver.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

bool softwareDriver(const char* name)
{
    return std::strcmp(name, "vgem") == 0 || std::strcmp(name, "vkms") == 0;
}

// The last part of the render node's device/driver link: the kernel driver's name.
bool renderNodeOfCard(const std::string& node)
{
    char target[4096];
    const ssize_t length = readlink((node + "/device/driver").c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    const char* slash = std::strrchr(target, '/');
    return !softwareDriver(slash ? slash + 1 : target);
}

bool hasExtension(Display* display, const char* name)
{
    int opcode, event, error;
    return XQueryExtension(display, name, &opcode, &event, &error) != 0;
}

} // namespace

bool gpuRenderNodePresent(const char* drmClassDirectory)
{
    DIR* directory = opendir(drmClassDirectory);
    if (!directory)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(directory)) {
        if (std::strncmp(entry->d_name, "renderD", 7) == 0 &&
            renderNodeOfCard(std::string(drmClassDirectory) + "/" + entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(directory);
    return found;
}

bool gpuDriverPresent()
{
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && *software && std::strcmp(software, "0") != 0)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool nvidia = hasExtension(display, "NV-GLX");
    const bool direct = hasExtension(display, "DRI3") || hasExtension(display, "DRI2");
    XCloseDisplay(display);
    return nvidia || (direct && gpuRenderNodePresent("/sys/class/drm"));
}
