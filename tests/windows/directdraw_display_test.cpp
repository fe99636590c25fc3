// The DirectDraw display in this process: pictures reach the front page
// unchanged at their place on a black screen, the copy step's edge cases,
// and closing. Needs an X display with the 640x480 mode.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/directdraw_display.h"
#include "platform/display.h"
#include "core/frame_image.h"
#include "app/animation_run.h"
#include "app/display_failure.h"
#include "platform/windows/win32_host.h"

// A Res outside the table is refused with the code Windows refuses its mode with.
static_assert(invalidDisplayModeCode == static_cast<uint32_t>(DDERR_INVALIDPARAMS));

namespace {

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The pixels of the page that is shown, row by row, as 32- or 16-bit values.
std::vector<uint32_t> frontPage(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    std::vector<uint32_t> pixels;
    DDSURFACEDESC description = {};
    description.dwSize = sizeof description;
    if (display.primarySurface->Lock(nullptr, &description, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
        return pixels;
    const auto* bytes = static_cast<const unsigned char*>(description.lpSurface);
    for (int32_t row = 0; row < height; ++row) {
        const unsigned char* line = bytes + row * description.lPitch;
        for (int32_t column = 0; column < width; ++column) {
            uint32_t value = 0;
            std::memcpy(&value, line + column * (bitsPerPixel / 8), static_cast<size_t>(bitsPerPixel / 8));
            pixels.push_back(value);
        }
    }
    display.primarySurface->Unlock(nullptr);
    return pixels;
}

// A pattern that tells every row and column apart, in the image's own format.
void fillPattern(FrameImage& image)
{
    for (int32_t row = 0; row < image.height; ++row) {
        for (int32_t column = 0; column < image.width; ++column) {
            const uint32_t value = (static_cast<uint32_t>(row) * 0x10501u + static_cast<uint32_t>(column) * 0x3107u) |
                                   (column == 0 || row == 0 ? 0x1u : 0u);
            const int32_t index = row * image.width + column;
            if (image.bitsPerPixel == 32)
                static_cast<uint32_t*>(image.pixels)[index] = value & 0x00FFFFFFu;
            else
                static_cast<uint16_t*>(image.pixels)[index] = static_cast<uint16_t>(value | 1u);
        }
    }
}

uint32_t imagePixel(const FrameImage& image, int32_t column, int32_t row)
{
    const int32_t index = row * image.width + column;
    if (image.bitsPerPixel == 32)
        return static_cast<const uint32_t*>(image.pixels)[index];
    return static_cast<const uint16_t*>(image.pixels)[index];
}

// Whether a shown pixel is the image's. At 16 bits only the blue field (the
// low five bits) is compared, and black with black: Wine makes 16-bit
// bitmaps x555 and 16-bit surfaces 565, so the copy converts red and green
// (Windows keeps both in the display's own layout); blue is the same in both.
bool samePixel(uint32_t shown, uint32_t expected, int32_t bitsPerPixel)
{
    if (bitsPerPixel == 32)
        return (shown & 0x00FFFFFFu) == expected;
    shown &= 0xFFFFu;
    return (shown & 0x1Fu) == (expected & 0x1Fu) && (shown == 0) == (expected == 0);
}

// Finds the failure message box, closes it with OK and ends with 1 when it
// shows the text for DDERR_INVALIDPARAMS, 2 for another text, 0 for no box.
DWORD WINAPI closeFailureBox(void*)
{
    for (int i = 0; i < 400; ++i) {
        if (const HWND box = FindWindowW(L"#32770", L"ERROR")) {
            wchar_t text[128] = L"";
            GetDlgItemTextW(box, 0xFFFF, text, 128);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return std::wcsncmp(text, L"Direct Draw Init Failed (80070057)", 34) == 0 ? 1 : 2;
        }
        Sleep(50);
    }
    return 0;
}

// Expects the shown page to hold the 512 x 384 image at (64, 48) on black.
void expectPictureOnBlack(const FrameImage& image)
{
    const std::vector<uint32_t> page = frontPage(640, 480, image.bitsPerPixel);
    ASSERT_EQ(page.size(), 640u * 480u);
    int wrong = 0;
    for (int32_t row = 0; row < 480 && wrong < 10; ++row) {
        for (int32_t column = 0; column < 640 && wrong < 10; ++column) {
            const bool inside = column >= 64 && column < 576 && row >= 48 && row < 432;
            const uint32_t expected = inside ? imagePixel(image, column - 64, row - 48) : 0u;
            const uint32_t shown = page[static_cast<size_t>(row) * 640 + column];
            if (!samePixel(shown, expected, image.bitsPerPixel)) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << column << ", " << row << ") is " << std::hex << shown << ", not "
                              << expected;
            }
        }
    }
}

class DirectDrawDisplay : public ::testing::TestWithParam<int16_t> {
protected:
    void SetUp() override
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = plainWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuillaneDisplayTest";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"display test", WS_POPUP, 0, 0, 100, 100, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        win32Process.hostWindow = window;
        win32Process.hostDC = GetDC(window);
        mode = DisplayMode{640, 480, GetParam()};
        ASSERT_TRUE(openDisplay(hostWindowOf(window), mode)) << "the X server needs the 640x480 mode (tests/windows/run.sh adds it)";
    }
    void TearDown() override
    {
        closeDisplay();
        if (window) {
            ReleaseDC(window, win32Process.hostDC);
            DestroyWindow(window);
        }
        win32Process.hostWindow = nullptr;
        win32Process.hostDC = nullptr;
    }
    HWND window = nullptr;
    DisplayMode mode;
};

TEST_P(DirectDrawDisplay, ShowsThePictureUnchangedAtItsPlaceOnBlack)
{
    clearScreen();
    FrameImage image = allocateFrameImage(512, 384, mode.bitsPerPixel);
    ASSERT_NE(image.pixels, nullptr);
    const PictureBitmap bitmap = createPictureBitmap(image);
    ASSERT_NE(bitmap, nullptr);
    fillPattern(image);
    presentPicture(image, bitmap, 64, 48);
    expectPictureOnBlack(image);
    deletePictureBitmap(bitmap);
    freeFrameImage(image);
}

TEST_P(DirectDrawDisplay, CopyNeedsASurfaceAndABitmapAndTakesTheBitmapsSizeForZero)
{
    EXPECT_EQ(copyBitmapToSurface(display.backBuffer, nullptr, 0, 0, 0, 0), E_FAIL);
    FrameImage image = allocateFrameImage(16, 8, mode.bitsPerPixel);
    fillPattern(image);
    const auto bitmap = static_cast<HBITMAP>(createPictureBitmap(image));
    ASSERT_NE(bitmap, nullptr);
    SetBitmapBits(bitmap, static_cast<LONG>(frameImageBytes(image)), image.pixels);
    EXPECT_EQ(copyBitmapToSurface(nullptr, bitmap, 0, 0, 0, 0), E_FAIL);

    clearScreen();
    EXPECT_EQ(copyBitmapToSurface(display.backBuffer, bitmap, 10, 20, 0, 0), DD_OK);
    display.primarySurface->Flip(nullptr, DDFLIP_WAIT);
    const std::vector<uint32_t> page = frontPage(640, 480, mode.bitsPerPixel);
    ASSERT_EQ(page.size(), 640u * 480u);
    const int32_t bits = mode.bitsPerPixel;
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 16; ++column)
            EXPECT_TRUE(samePixel(page[static_cast<size_t>(row + 20) * 640 + column + 10], imagePixel(image, column, row),
                                  bits))
                << column << ", " << row;
    EXPECT_TRUE(samePixel(page[static_cast<size_t>(20) * 640 + 26], 0, bits)) << "copied beyond the bitmap";
    EXPECT_TRUE(samePixel(page[static_cast<size_t>(28) * 640 + 10], 0, bits)) << "copied beyond the bitmap";
    EXPECT_TRUE(samePixel(page[static_cast<size_t>(19) * 640 + 10], 0, bits)) << "copied above (10, 20)";
    DeleteObject(bitmap);
    freeFrameImage(image);
}

// What the surfaces of the losing chain report, and what was asked of them.
struct LossScript {
    bool copyLoses = true;   // GetDC and Blt report DDERR_SURFACELOST while lost
    bool flipLoses = true;   // Flip reports it while lost
    bool lost = false;
    int restoresRefused = 0; // Restore calls on the primary that fail before one succeeds
    int restores = 0;        // Restore calls on the primary
    int flipsShown = 0;      // flips that reached the real surfaces
};

// A surface of the display's chain whose calls report the loss of its
// memory, as after a lock screen, until the primary surface is restored;
// otherwise every call goes to the real surface.
class LosingSurface : public IDirectDrawSurface {
public:
    LosingSurface(IDirectDrawSurface* real, LossScript& script, bool primary)
        : real(real), script(script), primary(primary)
    {
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** object) override { return real->QueryInterface(riid, object); }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; } // the fixture releases the real chain
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE surface) override { return real->AddAttachedSurface(surface); }
    STDMETHOD(AddOverlayDirtyRect)(LPRECT rect) override { return real->AddOverlayDirtyRect(rect); }
    STDMETHOD(Blt)(LPRECT to, LPDIRECTDRAWSURFACE from, LPRECT fromRect, DWORD flags, LPDDBLTFX effects) override
    {
        if (script.lost && script.copyLoses)
            return DDERR_SURFACELOST;
        return real->Blt(to, from, fromRect, flags, effects);
    }
    STDMETHOD(BltBatch)(LPDDBLTBATCH batch, DWORD count, DWORD flags) override
    {
        return real->BltBatch(batch, count, flags);
    }
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE from, LPRECT rect, DWORD flags) override
    {
        return real->BltFast(x, y, from, rect, flags);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD flags, LPDIRECTDRAWSURFACE surface) override
    {
        return real->DeleteAttachedSurface(flags, surface);
    }
    STDMETHOD(EnumAttachedSurfaces)(LPVOID context, LPDDENUMSURFACESCALLBACK callback) override
    {
        return real->EnumAttachedSurfaces(context, callback);
    }
    STDMETHOD(EnumOverlayZOrders)(DWORD flags, LPVOID context, LPDDENUMSURFACESCALLBACK callback) override
    {
        return real->EnumOverlayZOrders(flags, context, callback);
    }
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE target, DWORD flags) override
    {
        if (script.lost && script.flipLoses)
            return DDERR_SURFACELOST;
        ++script.flipsShown;
        return real->Flip(target, flags);
    }
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) override
    {
        return real->GetAttachedSurface(caps, surface);
    }
    STDMETHOD(GetBltStatus)(DWORD flags) override { return real->GetBltStatus(flags); }
    STDMETHOD(GetCaps)(LPDDSCAPS caps) override { return real->GetCaps(caps); }
    STDMETHOD(GetClipper)(LPDIRECTDRAWCLIPPER* clipper) override { return real->GetClipper(clipper); }
    STDMETHOD(GetColorKey)(DWORD flags, LPDDCOLORKEY key) override { return real->GetColorKey(flags, key); }
    STDMETHOD(GetDC)(HDC* context) override
    {
        if (script.lost && script.copyLoses)
            return DDERR_SURFACELOST;
        return real->GetDC(context);
    }
    STDMETHOD(GetFlipStatus)(DWORD flags) override { return real->GetFlipStatus(flags); }
    STDMETHOD(GetOverlayPosition)(LPLONG x, LPLONG y) override { return real->GetOverlayPosition(x, y); }
    STDMETHOD(GetPalette)(LPDIRECTDRAWPALETTE* palette) override { return real->GetPalette(palette); }
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT format) override { return real->GetPixelFormat(format); }
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC description) override { return real->GetSurfaceDesc(description); }
    STDMETHOD(Initialize)(LPDIRECTDRAW directDraw, LPDDSURFACEDESC description) override
    {
        return real->Initialize(directDraw, description);
    }
    STDMETHOD(IsLost)() override { return script.lost ? DDERR_SURFACELOST : DD_OK; }
    STDMETHOD(Lock)(LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event) override
    {
        return real->Lock(rect, description, flags, event);
    }
    STDMETHOD(ReleaseDC)(HDC context) override { return real->ReleaseDC(context); }
    STDMETHOD(Restore)() override
    {
        if (!primary)
            return DDERR_IMPLICITLYCREATED; // a back buffer goes with its primary surface
        ++script.restores;
        if (script.lost && script.restoresRefused > 0) {
            --script.restoresRefused;
            return DDERR_WRONGMODE;
        }
        script.lost = false;
        return real->Restore();
    }
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) override { return real->SetClipper(clipper); }
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) override { return real->SetColorKey(flags, key); }
    STDMETHOD(SetOverlayPosition)(LONG x, LONG y) override { return real->SetOverlayPosition(x, y); }
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) override { return real->SetPalette(palette); }
    STDMETHOD(Unlock)(LPVOID data) override { return real->Unlock(data); }
    STDMETHOD(UpdateOverlay)(LPRECT from, LPDIRECTDRAWSURFACE to, LPRECT toRect, DWORD flags,
                             LPDDOVERLAYFX effects) override
    {
        return real->UpdateOverlay(from, to, toRect, flags, effects);
    }
    STDMETHOD(UpdateOverlayDisplay)(DWORD flags) override { return real->UpdateOverlayDisplay(flags); }
    STDMETHOD(UpdateOverlayZOrder)(DWORD flags, LPDIRECTDRAWSURFACE reference) override
    {
        return real->UpdateOverlayZOrder(flags, reference);
    }

private:
    IDirectDrawSurface* real;
    LossScript& script;
    bool primary;
};

// Fills both real pages with a colour that is not black, as lost surface
// memory comes back with whatever it held.
void fillPagesWithRubbish(IDirectDrawSurface* primary, IDirectDrawSurface* back)
{
    DDBLTFX fill = {};
    fill.dwSize = sizeof fill;
    fill.dwFillColor = 0x5A5A5A;
    for (int page = 0; page < 2; ++page) {
        back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
        primary->Flip(nullptr, DDFLIP_WAIT);
    }
}

struct LossCase {
    const char* name;
    bool copyLoses;
    bool flipLoses;
};

class LostSurfaces : public DirectDrawDisplay {};

TEST_P(LostSurfaces, AreRestoredOncePerFrameUntilTheyComeBackThenThePictureShowsOnBlack)
{
    for (const LossCase& c : {LossCase{"copy and flip lose", true, true}, LossCase{"only the flip loses", false, true},
                              LossCase{"only the copy loses", true, false}}) {
        SCOPED_TRACE(c.name);
        clearScreen();
        FrameImage image = allocateFrameImage(512, 384, mode.bitsPerPixel);
        ASSERT_NE(image.pixels, nullptr);
        const PictureBitmap bitmap = createPictureBitmap(image);
        fillPattern(image);

        IDirectDrawSurface* const realPrimary = display.primarySurface;
        IDirectDrawSurface* const realBack = display.backBuffer;
        fillPagesWithRubbish(realPrimary, realBack);
        LossScript script;
        script.copyLoses = c.copyLoses;
        script.flipLoses = c.flipLoses;
        script.lost = true;
        script.restoresRefused = 2;
        LosingSurface primary(realPrimary, script, true);
        LosingSurface back(realBack, script, false);
        display.primarySurface = &primary;
        display.backBuffer = &back;

        // While the surfaces cannot be restored, each frame tries once and
        // shows nothing.
        for (int frame = 1; frame <= 2; ++frame) {
            presentPicture(image, bitmap, 64, 48);
            EXPECT_EQ(script.restores, frame) << "one restore a frame, no more";
            EXPECT_EQ(script.flipsShown, 0);
        }
        // The third frame restores them: both pages are blackened and the
        // picture is shown.
        presentPicture(image, bitmap, 64, 48);
        EXPECT_EQ(script.restores, 3);
        EXPECT_FALSE(script.lost);
        EXPECT_GE(script.flipsShown, 1);
        display.primarySurface = realPrimary;
        display.backBuffer = realBack;

        expectPictureOnBlack(image);
        // The next frame draws on the other page, which must be black too.
        presentPicture(image, bitmap, 64, 48);
        const std::vector<uint32_t> other = frontPage(640, 480, mode.bitsPerPixel);
        ASSERT_EQ(other.size(), 640u * 480u);
        EXPECT_TRUE(samePixel(other[0], 0, mode.bitsPerPixel)) << "the other page kept its rubbish";
        EXPECT_TRUE(samePixel(other[640 * 480 - 1], 0, mode.bitsPerPixel)) << "the other page kept its rubbish";
        deletePictureBitmap(bitmap);
        freeFrameImage(image);
    }
}

TEST_P(DirectDrawDisplay, ClosingTwiceIsHarmlessAndLeavesEverythingAbsent)
{
    closeDisplay();
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primarySurface, nullptr);
    EXPECT_EQ(display.backBuffer, nullptr) << "the back buffer went with its chain";
    EXPECT_EQ(display.mode.width, 0);
    EXPECT_EQ(display.mode.height, 0);
    EXPECT_EQ(display.mode.bitsPerPixel, 0);
    closeDisplay();
    EXPECT_EQ(display.directDraw, nullptr);
    ASSERT_TRUE(openDisplay(hostWindowOf(window), mode)) << "the display opens again after closing";
}

TEST_P(DirectDrawDisplay, AModeOutsideTheTableIsReportedAndLeavesNothingOpen)
{
    closeDisplay();
    // The run refuses the mode of a Res outside the table before it opens
    // the display, and reports it as the display reports its own failures.
    const DisplayMode outside{};
    const uint32_t code = displayModeFailure(outside);
    ASSERT_EQ(code, invalidDisplayModeCode);
    // The message box waits for its OK; a second thread gives it.
    HANDLE closer = CreateThread(nullptr, 0, closeFailureBox, nullptr, 0, nullptr);
    ASSERT_NE(closer, nullptr);
    reportDisplayFailure(hostWindowOf(window), code, "the display mode is not one of the four");
    WaitForSingleObject(closer, 30000);
    DWORD found = 0;
    GetExitCodeThread(closer, &found);
    CloseHandle(closer);
    EXPECT_EQ(found, 1u) << "0: no message box; 2: another text";
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primarySurface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, LostSurfaces, ::testing::Values(int16_t{32}, int16_t{16}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "bits" + std::to_string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Modes, DirectDrawDisplay, ::testing::Values(int16_t{32}, int16_t{16}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "bits" + std::to_string(info.param);
                         });

} // namespace
