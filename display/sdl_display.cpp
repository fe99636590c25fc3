// The full-screen display on Linux, through SDL2: the host window covers
// the whole desktop and shows the display mode as a logical screen, scaled
// by whole or fractional steps with nearest-neighbour sampling and
// letterboxed in black, so that a 320x240 mode looks as it would on a
// monitor switched to it. Pictures reach the screen unchanged through a
// streaming texture (XRGB8888 at 32 bits, RGB565 at 16 bits).
//
// The renderer is OpenGL where the GL driver runs on a graphics card. Where
// it would run on the processor (Mesa's llvmpipe, as under Xvfb or without
// a GPU driver), SDL's own software renderer is used instead and its pages
// go to the X server through shared memory: rasterising a textured quad in
// software costs many times more than copying the picture. The software
// page is kept between frames, so only the picture is redrawn on it; the
// black around it is drawn again only after the window changes size.
// SDL's software scaling is fast only between pages of one format, so a
// 16-bit picture that must be scaled is first copied (and converted) onto
// a 32-bit page of the mode's size, which is then scaled onto the window.
//
// Pacing: the renderer waits for the vertical blank where it can, and a
// deadline of 60 frames per second, kept by sleeping, holds the animation
// at the same speed on faster monitors and where there is no vertical blank.
//
// Failure codes of "Direct Draw Init Failed (%08lx)":
//   80070057  the display mode is not one of the four (a Res outside 0-3)
//   00000001  the window could not be made full-screen
//   00000002  no renderer could be made for the window
//   00000003  the renderer refused the logical screen of the mode
//   00000004  another program has destroyed the window
#include "display/display.h"
#include "display/sdl_display.h"

#include <SDL2/SDL.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "host/animation_run.h"
#include "host/sdl_host_window.h"

namespace {

constexpr uint32_t invalidModeCode = 0x80070057u; // E_INVALIDARG, as the Windows display gives
constexpr uint32_t fullScreenCode = 1;
constexpr uint32_t rendererCode = 2;
constexpr uint32_t logicalSizeCode = 3;
constexpr uint32_t windowLostCode = 4;
constexpr int64_t framePeriodNs = 1000000000 / 60;

struct SdlDisplay {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int64_t deadline = 0; // monotonic nanoseconds of the next allowed present
    SDL_Texture* page = nullptr; // a 32-bit logical screen for 16-bit pictures, see presentPicture
    bool keepsPage = false; // the software renderer: what was drawn stays drawn
    int blackFrames = 0;    // presents still to draw the black around the picture
};

SdlDisplay sdlDisplay;

int64_t monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sleeps until the frame's deadline; a display that has fallen more than a
// frame behind starts a new schedule instead of hurrying to catch up.
void waitForDeadline()
{
    const int64_t now = monotonicNs();
    if (now < sdlDisplay.deadline) {
        timespec until{static_cast<time_t>(sdlDisplay.deadline / 1000000000),
                       static_cast<long>(sdlDisplay.deadline % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        sdlDisplay.deadline += framePeriodNs;
    } else if (now - sdlDisplay.deadline > framePeriodNs) {
        sdlDisplay.deadline = now + framePeriodNs;
    } else {
        sdlDisplay.deadline += framePeriodNs;
    }
}

// A logical coordinate as a whole pixel, within what a 16-bit position holds.
int32_t toModePixel(float logical)
{
    const double v = std::floor(static_cast<double>(logical));
    if (!(v > -32768.0))
        return -32768;
    if (!(v < 32767.0))
        return 32767;
    return static_cast<int32_t>(v);
}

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

SDL_Renderer* makeRenderer(SDL_Window* window)
{
    sdlDisplay.keepsPage = false;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && !glRendersInSoftware(renderer))
        return renderer;
    if (renderer)
        SDL_DestroyRenderer(renderer);
    // The software renderer's pages straight to the X server, not through GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) {
        sdlDisplay.keepsPage = true;
        return renderer;
    }
    return SDL_CreateRenderer(window, -1, 0);
}

// A window of a new size has a new page, and the logical screen a new place.
int watchWindowSize(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        sdlDisplay.blackFrames = 2;
    return 1;
}

bool failDisplay(uint32_t code, const char* what)
{
    const char* detail = SDL_GetError();
    closeDisplay();
    char text[displayFailureTextSize];
    displayFailureText(code, text);
    std::fputs(text, stderr);
    std::fprintf(stderr, "quillane: %s%s%s\n", what, detail && *detail ? ": " : "", detail ? detail : "");
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ERROR", text, nullptr);
    return false;
}

} // namespace

bool openDisplay(WindowHandle hostWindow)
{
    const DisplayMode mode = displayMode;
    SDL_ClearError();
    if (mode.width <= 0 || mode.height <= 0 || (mode.bitsPerPixel != 32 && mode.bitsPerPixel != 16))
        return failDisplay(invalidModeCode, "the display mode is not one of the four");
    // SDL and the GL driver must never be handed a window that is gone.
    if (hostWindowLost())
        return failDisplay(windowLostCode, "the window has been destroyed");
    SDL_Window* window = static_cast<SDL_Window*>(hostWindow);
    sdlDisplay.window = window;
    if (!hostWindowIsForeign()) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return failDisplay(fullScreenCode, "cannot make the window full-screen");
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        // Showing waits for the window manager, during which the window may have gone.
        if (hostWindowLost())
            return failDisplay(windowLostCode, "the window has been destroyed");
    }
    sdlDisplay.renderer = makeRenderer(window);
    if (!sdlDisplay.renderer)
        return failDisplay(rendererCode, "cannot make a renderer");
    if (SDL_RenderSetLogicalSize(sdlDisplay.renderer, mode.width, mode.height) != 0)
        return failDisplay(logicalSizeCode, "cannot set the logical screen size");
    if (sdlDisplay.keepsPage && mode.bitsPerPixel == 16) {
        sdlDisplay.page = SDL_CreateTexture(sdlDisplay.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET,
                                            mode.width, mode.height);
        if (sdlDisplay.page && SDL_SetRenderTarget(sdlDisplay.renderer, sdlDisplay.page) == 0) {
            SDL_SetRenderDrawColor(sdlDisplay.renderer, 0, 0, 0, 255);
            SDL_RenderClear(sdlDisplay.renderer);
            SDL_SetRenderTarget(sdlDisplay.renderer, nullptr);
        }
    }
    sdlDisplay.deadline = monotonicNs();
    sdlDisplay.blackFrames = 2;
    SDL_AddEventWatch(watchWindowSize, nullptr);
    return true;
}

void clearScreen()
{
    if (!sdlDisplay.renderer)
        return;
    SDL_SetRenderDrawColor(sdlDisplay.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdlDisplay.renderer);
    waitForDeadline();
    SDL_RenderPresent(sdlDisplay.renderer);
}

PictureBitmap createPictureBitmap(const FrameImage& image)
{
    if (!sdlDisplay.renderer || image.width <= 0 || image.height <= 0 || !image.pixels)
        return nullptr;
    const uint32_t format = image.bitsPerPixel == 32 ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_RGB565;
    sdlDisplay.texture =
        SDL_CreateTexture(sdlDisplay.renderer, format, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
    if (!sdlDisplay.texture) {
        std::fprintf(stderr, "quillane: cannot make the picture's texture (%dx%d): %s\n", image.width, image.height,
                     SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(sdlDisplay.texture, nullptr, image.pixels, image.width * bytesPerPixel(image.bitsPerPixel));
    return sdlDisplay.texture;
}

void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y)
{
    SDL_Renderer* renderer = sdlDisplay.renderer;
    if (!renderer)
        return;
    auto* texture = static_cast<SDL_Texture*>(bitmap);
    if (texture && image.pixels)
        SDL_UpdateTexture(texture, nullptr, image.pixels, image.width * bytesPerPixel(image.bitsPerPixel));
    // A GL page is not kept after a present: the black around the picture is drawn anew.
    if (!sdlDisplay.keepsPage || sdlDisplay.blackFrames > 0) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (sdlDisplay.blackFrames > 0)
            --sdlDisplay.blackFrames;
    }
    if (texture) {
        const SDL_Rect place{x, y, image.width, image.height};
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        const bool scaled = outputWidth != displayMode.width || outputHeight != displayMode.height;
        if (sdlDisplay.page && scaled && SDL_SetRenderTarget(renderer, sdlDisplay.page) == 0) {
            SDL_RenderCopy(renderer, texture, nullptr, &place);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, sdlDisplay.page, nullptr, nullptr);
        } else {
            SDL_RenderCopy(renderer, texture, nullptr, &place);
        }
    }
    waitForDeadline();
    SDL_RenderPresent(renderer);
}

void deletePictureBitmap(PictureBitmap bitmap)
{
    if (!bitmap)
        return;
    SDL_DestroyTexture(static_cast<SDL_Texture*>(bitmap));
    if (bitmap == sdlDisplay.texture)
        sdlDisplay.texture = nullptr;
}

void closeDisplay()
{
    if (sdlDisplay.page) {
        SDL_DestroyTexture(sdlDisplay.page);
        sdlDisplay.page = nullptr;
    }
    if (sdlDisplay.texture) {
        SDL_DestroyTexture(sdlDisplay.texture);
        sdlDisplay.texture = nullptr;
    }
    if (sdlDisplay.renderer) {
        SDL_DelEventWatch(watchWindowSize, nullptr);
        SDL_DestroyRenderer(sdlDisplay.renderer);
        sdlDisplay.renderer = nullptr;
    }
    if (sdlDisplay.window && !hostWindowIsForeign() && !hostWindowLost()) {
        SDL_HideWindow(sdlDisplay.window);
        SDL_SetWindowFullscreen(sdlDisplay.window, 0);
    }
    sdlDisplay.window = nullptr;
}

void windowToModePixels(int windowX, int windowY, int32_t& x, int32_t& y)
{
    if (!sdlDisplay.renderer) {
        x = windowX;
        y = windowY;
        return;
    }
    float logicalX, logicalY;
    SDL_RenderWindowToLogical(sdlDisplay.renderer, windowX, windowY, &logicalX, &logicalY);
    x = toModePixel(logicalX);
    y = toModePixel(logicalY);
}
