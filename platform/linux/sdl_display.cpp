// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the full-screen display on Linux, through SDL2: the host window
// covers the whole desktop and shows the display mode as a logical screen,
// scaled with nearest-neighbour sampling and letterboxed in black, so that a
// 320x240 mode looks as it would on a monitor switched to it. Pictures reach
// the screen unchanged: XRGB8888 at 32 bits, RGB565 at 16 bits.
//
// Two ways to the screen:
// - Where the OpenGL driver runs on a graphics card (or wherever
//   SDL_RENDER_DRIVER names a renderer), an SDL renderer with a
//   streaming texture, scaled by the card, presented on the vertical blank.
// - Where it would rasterise on the processor (Mesa's llvmpipe, as under
//   Xvfb or without a GPU driver; found without loading OpenGL where
//   gpu_driver.h can tell), the window's own surface, which SDL
//   hands to the X server through shared memory: drawing a textured quad
//   in software costs several times more than the whole frame. The
//   surface keeps what was drawn, so when the mode is scaled only what
//   changed since the last frame (the pixels that the painter lists with
//   the picture, or else those found by comparing it with the last one)
//   is scaled onto it (nearest_scale.h) and sent, a rectangle per band of
//   picture rows; shown 1:1, the picture is
//   copied onto it and its rectangle sent. A picture that the painter
//   repeated unchanged (its change lists empty) is neither copied nor sent
//   nor presented, either way, unless the window was exposed or resized. The black around the picture is
//   drawn once, and again only when the window changes size; all of it is
//   sent again when the window is exposed. On a surface other than 32-bit
//   XRGB (an X server of another depth) SDL converts and scales the whole
//   picture, a 16-bit picture that must be scaled by way of a 32-bit page
//   of the mode's size.
//
// Pacing is the run loop's (app/frame_pacer.h): nothing here waits but the
// renderer's present on the vertical blank.
//
// Failure codes of "Direct Draw Init Failed (%08lx)":
//   80070057  the display mode is not one of the four (a Res outside 0-3;
//             the run refuses it before it opens the display, and reports
//             it through reportDisplayFailure)
//   00000001  the window could not be made full-screen
//   00000002  neither a renderer nor the window's surface could be had
//   00000003  the renderer refused the logical screen of the mode
//   00000004  another program has destroyed the window
//
// Limits: no mode switch: the desktop keeps its resolution and the mode is
// scaled onto it; one display (the window's screen).
//
// In a given window (xscreensaver's) the failure text goes to standard
// error only, and the window stays black until its owner ends the process;
// elsewhere a box of the process's own shows it too.
//
// Libraries: SDL2 (video, renderer, surfaces); OpenGL only through SDL;
// FLTK for the box (fltk_dialog.h).
#include "platform/display.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <string>

#include "platform/linux/fltk_dialog.h"
#include "platform/linux/nearest_scale.h"
#include "platform/linux/sdl_host_window.h"

namespace {

constexpr uint32_t fullScreenCode = 1;
constexpr uint32_t outputCode = 2;
constexpr uint32_t logicalSizeCode = 3;
constexpr uint32_t windowLostCode = 4;
struct SdlDisplay {
    SDL_Window* window = nullptr;
    DisplayMode mode;               // the logical screen
    // The GPU way.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The window-surface way.
    bool surfaceOutput = false;
    SDL_Surface* picture = nullptr; // the frame image's own pixels, not a copy
    SDL_Surface* page = nullptr;    // 16-bit modes when scaled by SDL
    SDL_Rect viewport{};            // the logical screen on the window
    bool ownScaling = false;        // the window's surface is 32-bit XRGB: scaled here, changes only
    ScaledView scaled;              // the logical screen on that surface
    ShownPicture shown;             // the picture that surface shows
    bool newSurface = false;        // the window's surface must be fetched and blacked again
    bool exposed = false;           // the X server lost the window's contents: send it all
    bool watching = false;          // watchWindowSize is on SDL's event watch list
    // The picture on the screen (its changes serial, 0 for none that can be
    // relied on) and its place: a repeat of it is neither copied nor sent.
    uint32_t shownSerial = 0;
    SDL_Rect shownPlace{};
};

SdlDisplay sdlDisplay;

// True for an OpenGL renderer whose driver rasterises on the processor.
bool glRendersInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!name)
        return false;
    return SDL_strstr(name, "llvmpipe") || SDL_strstr(name, "softpipe") || SDL_strstr(name, "Software Rasterizer") ||
           SDL_strstr(name, "swrast");
}

// The renderer, where the graphics card draws. A renderer that the user
// names in SDL_RENDER_DRIVER (SDL's own variable) is taken whatever
// rasterises it. A window made without OpenGL (no graphics card was found:
// sdl_host_window.cpp) gets none unless one is named: SDL would make it
// anew with OpenGL, loading the driver only to find it draws in software.
SDL_Renderer* gpuRenderer(SDL_Window* window)
{
    const char* named = SDL_getenv("SDL_RENDER_DRIVER");
    const bool chosen = named && *named;
    if (!chosen && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (chosen && !renderer)
        std::fprintf(stderr, "quillane: cannot use the renderer \"%s\" of SDL_RENDER_DRIVER: %s\n", named,
                     SDL_GetError());
    if (renderer && !chosen && glRendersInSoftware(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer;
}

// The window's surface, fetched anew after a size change, all black.
SDL_Surface* windowSurface()
{
    SDL_Surface* surface = SDL_GetWindowSurface(sdlDisplay.window);
    if (!surface)
        return nullptr;
    if (sdlDisplay.newSurface) {
        sdlDisplay.newSurface = false;
        const PageRect v = letterbox(surface->w, surface->h, sdlDisplay.mode.width, sdlDisplay.mode.height);
        sdlDisplay.viewport = {v.x, v.y, v.width, v.height};
        // Shown 1:1, a straight copy of the picture costs less than finding what changed.
        const bool scaled = v.width != sdlDisplay.mode.width || v.height != sdlDisplay.mode.height;
        sdlDisplay.ownScaling = scaled && surface->format->format == SDL_PIXELFORMAT_XRGB8888 && surface->pixels &&
                                makeScaledView(sdlDisplay.scaled, sdlDisplay.mode.width, sdlDisplay.mode.height, v);
        sdlDisplay.shown.valid = false;
        sdlDisplay.shownSerial = 0;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(sdlDisplay.window);
    }
    return surface;
}

int watchWindowSize(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        sdlDisplay.newSurface = true;
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_EXPOSED)
        sdlDisplay.exposed = true;
    return 1;
}

bool openSurfaceOutput(const DisplayMode& mode)
{
    sdlDisplay.surfaceOutput = true;
    sdlDisplay.newSurface = true;
    // SDL would otherwise present the surface through a GL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!windowSurface())
        return false;
    if (mode.bitsPerPixel == 16) {
        sdlDisplay.page = SDL_CreateRGBSurfaceWithFormat(0, mode.width, mode.height, 32, SDL_PIXELFORMAT_XRGB8888);
        if (sdlDisplay.page)
            SDL_FillRect(sdlDisplay.page, nullptr, 0);
    }
    return true;
}

void watchWindow()
{
    if (!sdlDisplay.watching)
        SDL_AddEventWatch(watchWindowSize, nullptr);
    sdlDisplay.watching = true;
}

// Whether the picture is the one on the screen, unchanged and at the same
// place, with nothing lost since; it then counts as shown again.
bool showsAlready(const FrameImage& image, const SDL_Rect& place)
{
    const SDL_Rect& last = sdlDisplay.shownPlace;
    const bool same = !sdlDisplay.exposed && !sdlDisplay.newSurface && place.x == last.x && place.y == last.y &&
                      place.w == last.w && place.h == last.h &&
                      pictureUnchangedSince(image.changes, sdlDisplay.shownSerial);
    sdlDisplay.shownSerial = image.changes.serial;
    sdlDisplay.shownPlace = place;
    return same;
}

bool failDisplay(uint32_t code, const char* what)
{
    const char* detail = SDL_GetError();
    std::string reason = what;
    if (detail && *detail)
        reason = reason + ": " + detail;
    closeDisplay();
    reportDisplayFailure(nullptr, code, reason.c_str());
    return false;
}

// Sends the window's surface to the X server: all of it after an expose,
// else only the rectangles drawn.
void sendSurface(const SDL_Rect* rects, int count)
{
    if (sdlDisplay.exposed) {
        sdlDisplay.exposed = false;
        SDL_UpdateWindowSurface(sdlDisplay.window);
    } else {
        SDL_UpdateWindowSurfaceRects(sdlDisplay.window, rects, count);
    }
}

// Only what changed since the last frame is scaled and sent: the rest of
// the window's surface already shows it.
void presentOwnScaling(SDL_Surface* surface, const FrameImage& image, const SDL_Rect& place)
{
    ChangedRects changed;
    redrawChangedPicture(sdlDisplay.scaled, image, place.x, place.y, sdlDisplay.shown,
                         static_cast<uint32_t*>(surface->pixels), surface->pitch, changed);
    SDL_Rect rects[maxChangedRects];
    for (int i = 0; i < changed.count; ++i)
        rects[i] = {changed.rect[i].x, changed.rect[i].y, changed.rect[i].width, changed.rect[i].height};
    // Nothing changed: nothing to send (SDL would still wait on the X server).
    if (changed.count > 0 || sdlDisplay.exposed)
        sendSurface(rects, changed.count);
}

void presentOnSurface(const FrameImage& image, const SDL_Rect& place)
{
    SDL_Surface* surface = windowSurface();
    if (!surface || !sdlDisplay.picture)
        return;
    if (sdlDisplay.ownScaling && sdlDisplay.shown.image.pixels) {
        presentOwnScaling(surface, image, place);
        return;
    }
    if (showsAlready(image, place))
        return;
    const SDL_Rect& view = sdlDisplay.viewport;
    const DisplayMode& mode = sdlDisplay.mode;
    SDL_Rect shown;
    if (view.w == mode.width && view.h == mode.height) {
        shown = {view.x + place.x, view.y + place.y, place.w, place.h};
        SDL_Rect target = shown;
        SDL_BlitSurface(sdlDisplay.picture, nullptr, surface, &target);
    } else if (sdlDisplay.page) {
        SDL_Rect onPage = place;
        SDL_BlitSurface(sdlDisplay.picture, nullptr, sdlDisplay.page, &onPage);
        shown = view;
        SDL_BlitScaled(sdlDisplay.page, nullptr, surface, &shown);
    } else {
        // The picture's own rectangle of the scaled logical screen.
        const auto at = [](int base, int p, int scaled, int size) {
            return base + static_cast<int>(static_cast<int64_t>(p) * scaled / size);
        };
        const int left = at(view.x, place.x, view.w, mode.width);
        const int top = at(view.y, place.y, view.h, mode.height);
        shown = {left, top, at(view.x, place.x + place.w, view.w, mode.width) - left,
                 at(view.y, place.y + place.h, view.h, mode.height) - top};
        SDL_Rect target = shown;
        SDL_BlitScaled(sdlDisplay.picture, nullptr, surface, &target);
    }
    sendSurface(&shown, 1);
}

void presentWithRenderer(const SDL_Rect& place)
{
    SDL_Renderer* renderer = sdlDisplay.renderer;
    // A GL page is not kept after a present: the black around the picture is drawn anew.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (sdlDisplay.texture) {
        // Shifted right and down by 1/64 of a window pixel, so that a window
        // pixel whose centre falls on the border of two mode pixels shows
        // the left (upper) one, as the window-surface way scales.
        float scaleX = 1, scaleY = 1;
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        const SDL_FRect shifted{static_cast<float>(place.x) + 1.0f / 64 / scaleX,
                                static_cast<float>(place.y) + 1.0f / 64 / scaleY, static_cast<float>(place.w),
                                static_cast<float>(place.h)};
        SDL_RenderCopyF(renderer, sdlDisplay.texture, nullptr, &shifted);
    }
    SDL_RenderPresent(renderer);
}

} // namespace

void reportDisplayFailure(HostWindow, uint32_t code, const char* reason)
{
    char text[displayFailureTextSize];
    displayFailureText(code, text);
    std::fputs(text, stderr);
    std::fprintf(stderr, "quillane: %s\n", reason);
    if (hostWindowIsForeign()) {
        // The screen is its owner's (xscreensaver's), who ends the process
        // with a signal: no box over it, and no quick exit, which the
        // owner would answer by starting the process again at once.
        waitForGivenWindowEnd();
        return;
    }
    // The run hid the cursor before it opened the display: it is shown
    // again so that the user can aim at OK. The box is this process's own
    // (SDL's would be drawn by a child process, which outlives it when the
    // process is killed).
    SDL_ShowCursor(SDL_ENABLE);
    text[sizeof text - 1] = '\0';
    for (char& c : text)
        if (c == '\n')
            c = '\0';
    showErrorBox("ERROR", text);
}

bool openDisplay(HostWindow hostWindow, const DisplayMode& mode)
{
    SDL_ClearError();
    // SDL and the GL driver must never be handed a window that is gone.
    if (hostWindowLost())
        return failDisplay(windowLostCode, "the window has been destroyed");
    SDL_Window* window = sdlWindowOf(hostWindow);
    sdlDisplay.window = window;
    sdlDisplay.mode = mode;
    if (!hostWindowIsForeign()) {
        // Made at the desktop's size, it covers the screen without a
        // window manager; a window manager makes it full-screen as it maps it.
        if (!markHostWindowFullScreen())
            return failDisplay(fullScreenCode, "cannot make the window full-screen");
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        // Showing waits for the window manager, during which the window may have gone.
        if (hostWindowLost())
            return failDisplay(windowLostCode, "the window has been destroyed");
    }
    sdlDisplay.renderer = gpuRenderer(window);
    if (!sdlDisplay.renderer) {
        if (!openSurfaceOutput(mode))
            return failDisplay(outputCode, "cannot draw on the window");
    } else if (SDL_RenderSetLogicalSize(sdlDisplay.renderer, mode.width, mode.height) != 0) {
        return failDisplay(logicalSizeCode, "cannot set the logical screen size");
    }
    sdlDisplay.shownSerial = 0;
    watchWindow();
    return true;
}

void clearScreen()
{
    sdlDisplay.shownSerial = 0;
    if (sdlDisplay.surfaceOutput) {
        // Fetching the surface blacks it.
        windowSurface();
        return;
    }
    if (!sdlDisplay.renderer)
        return;
    SDL_SetRenderDrawColor(sdlDisplay.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdlDisplay.renderer);
    SDL_RenderPresent(sdlDisplay.renderer);
}

PictureBitmap createPictureBitmap(const FrameImage& image)
{
    if (!sdlDisplay.window || image.width <= 0 || image.height <= 0 || !image.pixels)
        return nullptr;
    const uint32_t format = image.bitsPerPixel == 32 ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_RGB565;
    const int pitch = image.width * bytesPerPixel(image.bitsPerPixel);
    if (sdlDisplay.surfaceOutput) {
        sdlDisplay.picture = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels, image.width, image.height,
                                                                image.bitsPerPixel, pitch, format);
        if (!sdlDisplay.picture)
            std::fprintf(stderr, "quillane: cannot use the picture's pixels: %s\n", SDL_GetError());
        makeShownPicture(sdlDisplay.shown, image);
        return sdlDisplay.picture;
    }
    if (!sdlDisplay.renderer)
        return nullptr;
    sdlDisplay.texture =
        SDL_CreateTexture(sdlDisplay.renderer, format, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
    if (!sdlDisplay.texture) {
        std::fprintf(stderr, "quillane: cannot make the picture's texture (%dx%d): %s\n", image.width, image.height,
                     SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(sdlDisplay.texture, nullptr, image.pixels, pitch);
    return sdlDisplay.texture;
}

void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y)
{
    const SDL_Rect place{x, y, image.width, image.height};
    if (sdlDisplay.surfaceOutput) {
        // The picture surface is the image itself: nothing to load.
        presentOnSurface(image, place);
        return;
    }
    if (!sdlDisplay.renderer)
        return;
    // The front page keeps the last picture presented.
    const bool shown = showsAlready(image, place);
    sdlDisplay.exposed = false;
    sdlDisplay.newSurface = false;
    if (shown)
        return;
    if (bitmap && image.pixels)
        SDL_UpdateTexture(static_cast<SDL_Texture*>(bitmap), nullptr, image.pixels,
                          image.width * bytesPerPixel(image.bitsPerPixel));
    presentWithRenderer(place);
}

void deletePictureBitmap(PictureBitmap bitmap)
{
    if (!bitmap)
        return;
    if (bitmap == sdlDisplay.picture) {
        SDL_FreeSurface(sdlDisplay.picture);
        sdlDisplay.picture = nullptr;
        freeShownPicture(sdlDisplay.shown);
    } else if (bitmap == sdlDisplay.texture) {
        SDL_DestroyTexture(sdlDisplay.texture);
        sdlDisplay.texture = nullptr;
    }
}

void closeDisplay()
{
    if (sdlDisplay.picture) {
        SDL_FreeSurface(sdlDisplay.picture);
        sdlDisplay.picture = nullptr;
    }
    freeShownPicture(sdlDisplay.shown);
    if (sdlDisplay.page) {
        SDL_FreeSurface(sdlDisplay.page);
        sdlDisplay.page = nullptr;
    }
    if (sdlDisplay.watching) {
        SDL_DelEventWatch(watchWindowSize, nullptr);
        sdlDisplay.watching = false;
    }
    sdlDisplay.surfaceOutput = false;
    sdlDisplay.exposed = false;
    sdlDisplay.shownSerial = 0;
    if (sdlDisplay.texture) {
        SDL_DestroyTexture(sdlDisplay.texture);
        sdlDisplay.texture = nullptr;
    }
    if (sdlDisplay.renderer) {
        SDL_DestroyRenderer(sdlDisplay.renderer);
        sdlDisplay.renderer = nullptr;
    }
    if (sdlDisplay.window && !hostWindowIsForeign() && !hostWindowLost()) {
        SDL_HideWindow(sdlDisplay.window);
    }
    sdlDisplay.window = nullptr;
}
