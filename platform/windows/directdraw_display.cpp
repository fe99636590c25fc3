// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the full-screen display on DirectDraw (version 1 interfaces) and
// GDI: the mode taken exclusively for the host window, a flipping primary
// surface with one back buffer, and each picture carried through a
// device-dependent bitmap onto the back buffer, then flipped.
//
// Limits: one display, the primary one, in one of the table's modes.
//
// Libraries: ddraw (DirectDraw 1), gdi32, user32.
#include "platform/windows/directdraw_display.h"

#include <cstdlib>

#include "platform/display.h"
#include "platform/windows/win32_host.h"
#include "platform/windows/win32_text.h"

Display display;

namespace {

// The surface descriptor and the bitmap record have the sizes the 32-bit
// system gives them (108 and 24 bytes); a 64-bit build passes its own sizes.
static_assert(sizeof(void*) != 4 || sizeof(DDSURFACEDESC) == 108);
static_assert(sizeof(void*) != 4 || sizeof(BITMAP) == 24);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert((DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == 0x11);
static_assert((DDSD_CAPS | DDSD_BACKBUFFERCOUNT) == 0x21);
static_assert((DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX) == 0x218);

// The header of a bitmap of the display's format: size 40, positive height,
// one plane, no compression, and a single zero colour entry.
BITMAPINFO bitmapHeader(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP createDisplayBitmap(int32_t width, int32_t height, const void* pixels)
{
    const BITMAPINFO info = bitmapHeader(width, height, display.mode.bitsPerPixel);
    return CreateDIBitmap(win32Process.hostDC, &info.bmiHeader, CBM_INIT, pixels, &info,
                          DIB_RGB_COLORS);
}

LONG displayBytes(int32_t width, int32_t height)
{
    return height * (display.mode.bitsPerPixel / 8) * width;
}

HRESULT flip()
{
    if (!display.primarySurface)
        return E_FAIL;
    return display.primarySurface->Flip(nullptr, DDFLIP_WAIT);
}

// The surfaces' memory is lost when another program takes the screen for a
// while (a lock screen, a UAC prompt, a mode change): every call on them
// then reports DDERR_SURFACELOST until the primary surface, and with it its
// back buffer, is restored. True when result told of that loss and the
// surfaces are back; their old pages are gone, so both are made black again.
bool restoredAfterLoss(HRESULT result)
{
    if (result != DDERR_SURFACELOST || !display.primarySurface || !display.backBuffer)
        return false;
    if (display.primarySurface->Restore() != DD_OK)
        return false;
    DDBLTFX black = {};
    black.dwSize = sizeof black;
    black.dwFillColor = 0;
    for (int page = 0; page < 2; ++page) {
        display.backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &black);
        flip();
    }
    return true;
}

// Copies bitmap onto the back buffer at (left, top) and flips it to the
// front. Lost surfaces are restored once and the page is drawn again; while
// they cannot be restored the page is not shown, and the next frame (which
// the run paces as every other) tries again.
void showPage(HBITMAP bitmap, int32_t left, int32_t top, int32_t width, int32_t height)
{
    HRESULT result = copyBitmapToSurface(display.backBuffer, bitmap, left, top, width, height);
    if (restoredAfterLoss(result))
        result = copyBitmapToSurface(display.backBuffer, bitmap, left, top, width, height);
    if (result == DDERR_SURFACELOST)
        return;
    if (restoredAfterLoss(flip()) &&
        copyBitmapToSurface(display.backBuffer, bitmap, left, top, width, height) == DD_OK)
        flip();
}

void reportFailure(HostWindow hostWindow, HRESULT code)
{
    closeDisplay();
    reportDisplayFailure(hostWindow, static_cast<uint32_t>(code), nullptr);
}

} // namespace

HRESULT copyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int32_t left, int32_t top,
                            int32_t copyWidth, int32_t copyHeight)
{
    if (!bitmap || !surface)
        return E_FAIL;
    surface->Restore();
    const HDC memory = CreateCompatibleDC(nullptr);
    if (!memory)
        OutputDebugStringA("createcompatible dc failed\n");
    SelectObject(memory, bitmap);
    BITMAP record = {};
    GetObjectA(bitmap, sizeof record, &record);
    if (copyWidth == 0)
        copyWidth = record.bmWidth;
    if (copyHeight == 0)
        copyHeight = record.bmHeight;
    HDC surfaceContext = nullptr;
    const HRESULT result = surface->GetDC(&surfaceContext);
    if (result == DD_OK) {
        BitBlt(surfaceContext, left, top, copyWidth, copyHeight, memory, 0, 0, SRCCOPY);
        surface->ReleaseDC(surfaceContext);
    }
    DeleteDC(memory);
    return result;
}

void reportDisplayFailure(HostWindow hostWindow, uint32_t code, const char*)
{
    char text[displayFailureTextSize];
    displayFailureText(code, text);
    // The run hid the cursor before it opened the display: it is shown
    // again so that the user can aim at OK. The program ends after the box.
    ShowCursor(TRUE);
    // The "W" box shows the same text on every code page.
    MessageBoxW(windowOf(hostWindow), wideFromUtf8(text).c_str(), L"ERROR", MB_OK);
}

bool openDisplay(HostWindow window, const DisplayMode& mode)
{
    display.mode = mode;
    HRESULT result = DirectDrawCreate(nullptr, &display.directDraw, nullptr);
    if (result != DD_OK) {
        display.directDraw = nullptr;
        reportFailure(window, result);
        return false;
    }
    result = display.directDraw->SetCooperativeLevel(windowOf(window), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (result == DD_OK)
        result = display.directDraw->SetDisplayMode(mode.width, mode.height, mode.bitsPerPixel);
    if (result == DD_OK) {
        DDSURFACEDESC description = {};
        description.dwSize = sizeof description;
        description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        description.dwBackBufferCount = 1;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        result = display.directDraw->CreateSurface(&description, &display.primarySurface, nullptr);
        if (result != DD_OK)
            display.primarySurface = nullptr;
    }
    if (result == DD_OK) {
        DDSCAPS capabilities = {};
        capabilities.dwCaps = DDSCAPS_BACKBUFFER;
        result = display.primarySurface->GetAttachedSurface(&capabilities, &display.backBuffer);
    }
    if (result != DD_OK) {
        reportFailure(window, result);
        return false;
    }
    return true;
}

void closeDisplay()
{
    if (display.directDraw) {
        if (display.primarySurface)
            display.primarySurface->Release(); // and with it the back buffer of its chain
        display.directDraw->Release();
    }
    display = Display{};
}

void clearScreen()
{
    const int32_t width = display.mode.width;
    const int32_t height = display.mode.height;
    void* buffer = std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height),
                               static_cast<size_t>(bytesPerPixel(display.mode.bitsPerPixel)));
    if (buffer) {
        const HBITMAP bitmap = createDisplayBitmap(width, height, buffer);
        SetBitmapBits(bitmap, displayBytes(width, height), buffer);
        showPage(bitmap, 0, 0, width, height);
        std::free(buffer);
        DeleteObject(bitmap);
    } else {
        flip();
    }
}

PictureBitmap createPictureBitmap(const FrameImage& image)
{
    return createDisplayBitmap(image.width, image.height, image.pixels);
}

void presentPicture(const FrameImage& image, PictureBitmap bitmap, int32_t x, int32_t y)
{
    const auto pictureBitmap = static_cast<HBITMAP>(bitmap);
    if (image.pixels)
        SetBitmapBits(pictureBitmap, displayBytes(image.width, image.height), image.pixels);
    showPage(pictureBitmap, x, y, image.width, image.height);
}

void deletePictureBitmap(PictureBitmap bitmap) { DeleteObject(static_cast<HBITMAP>(bitmap)); }
