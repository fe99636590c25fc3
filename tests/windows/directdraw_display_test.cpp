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
#include "app/host_window.h"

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
        hostProcess.window = window;
        hostProcess.deviceContext = GetDC(window);
        mode = DisplayMode{640, 480, GetParam()};
        ASSERT_TRUE(openDisplay(window, mode)) << "the X server needs the 640x480 mode (tests/windows/run.sh adds it)";
    }
    void TearDown() override
    {
        closeDisplay();
        if (window) {
            ReleaseDC(window, static_cast<HDC>(hostProcess.deviceContext));
            DestroyWindow(window);
        }
        hostProcess.window = nullptr;
        hostProcess.deviceContext = nullptr;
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

    const std::vector<uint32_t> page = frontPage(640, 480, mode.bitsPerPixel);
    ASSERT_EQ(page.size(), 640u * 480u);
    int wrong = 0;
    for (int32_t row = 0; row < 480 && wrong < 10; ++row) {
        for (int32_t column = 0; column < 640 && wrong < 10; ++column) {
            const bool inside = column >= 64 && column < 576 && row >= 48 && row < 432;
            const uint32_t expected = inside ? imagePixel(image, column - 64, row - 48) : 0u;
            const uint32_t shown = page[static_cast<size_t>(row) * 640 + column];
            if (!samePixel(shown, expected, mode.bitsPerPixel)) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << column << ", " << row << ") is " << std::hex << shown << ", not "
                              << expected;
            }
        }
    }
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

TEST_P(DirectDrawDisplay, ClosingTwiceIsHarmlessAndLeavesEverythingAbsent)
{
    closeDisplay();
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primarySurface, nullptr);
    closeDisplay();
    EXPECT_EQ(display.directDraw, nullptr);
    ASSERT_TRUE(openDisplay(window, mode)) << "the display opens again after closing";
}

TEST_P(DirectDrawDisplay, AModeOutsideTheTableIsReportedAndLeavesNothingOpen)
{
    closeDisplay();
    const DisplayMode outside{}; // the mode of a Res outside the table
    // The message box waits for its OK; a second thread gives it.
    HANDLE closer = CreateThread(nullptr, 0, closeFailureBox, nullptr, 0, nullptr);
    ASSERT_NE(closer, nullptr);
    EXPECT_FALSE(openDisplay(window, outside));
    WaitForSingleObject(closer, 30000);
    DWORD found = 0;
    GetExitCodeThread(closer, &found);
    CloseHandle(closer);
    EXPECT_EQ(found, 1u) << "0: no message box; 2: another text";
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primarySurface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectDrawDisplay, ::testing::Values(int16_t{32}, int16_t{16}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "bits" + std::to_string(info.param);
                         });

} // namespace
