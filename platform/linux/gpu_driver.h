// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: whether the X display is likely drawn by a graphics card, found
// without loading OpenGL: loading it only to learn that it would rasterise
// on the processor (Mesa's llvmpipe) costs tens of megabytes (libLLVM, the
// swrast driver, its threads and heap) and a good part of start-up. The X
// server must offer direct rendering (DRI3 or DRI2) and this machine must
// have a render node whose kernel driver is a graphics card's, or the
// server must be NVIDIA's (its NV-GLX extension). LIBGL_ALWAYS_SOFTWARE,
// Mesa's own variable, says no in any case.
//
// Limits: a guess on the safe side: a card that Mesa cannot drive (a
// render node of a virtual machine without 3D) says yes, and the OpenGL
// renderer's own report decides then (sdl_display.cpp).
//
// Libraries: Xlib; the C library (sysfs).
#pragma once

// True when the X server of DISPLAY is likely drawn by a graphics card.
bool gpuDriverPresent();

// True when a render node listed under drmClassDirectory (sysfs'
// /sys/class/drm: renderD* entries, each with a device/driver link) has a
// driver other than the kernel's software ones (vgem, vkms).
bool gpuRenderNodePresent(const char* drmClassDirectory);
