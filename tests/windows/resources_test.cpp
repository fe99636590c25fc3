// The resources built into quillane.scr, read back from the program file:
// the settings dialog template against the shared table, the description
// string, the icon against the shared pixels and the version, all Russian;
// and the application manifest, read by the system's own loader.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/dialog_styles.h"
#include "platform/windows/win32_text.h"
#include "resources/icon_pixels.h"
#include "app/dialog_template.h"
#include "tests/windows/saver_process.h"

namespace {

// This is 0x0419, the same language id that the version test expects as its first translation and
// in its block name 041904B0.
const WORD russian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);

namespace resourceType {
// These are plain numbers because the RT_ macros are pointers made from them. resource() takes a
// WORD and turns it into such a pointer itself.
constexpr WORD icon = 3;      // RT_ICON
constexpr WORD dialog = 5;    // RT_DIALOG
constexpr WORD string = 6;    // RT_STRING
constexpr WORD groupIcon = 14; // RT_GROUP_ICON
constexpr WORD version = 16;  // RT_VERSION
constexpr WORD manifest = 24; // RT_MANIFEST
} // namespace resourceType

// Maps the program file anew for each test and hands out pointers to its resources. SaverIcon
// builds on it; the manifest's content test uses it too, while the SaverManifest tests go through
// an activation context instead.
class SaverResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading as a data file maps the program without running its code or resolving its
        // imports, yet the handle still serves the resource calls, LoadStringW and LoadImageW.
        module = LoadLibraryExW(saverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << "cannot load quillane.scr";
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, and then there is no module to
        // free.
        if (module)
            FreeLibrary(module);
    }
    // The bytes of a resource, Russian unless told; null when there is none.
    const unsigned char* resource(WORD type, WORD name, DWORD* size = nullptr, WORD language = russian) const
    {
        // Resources here are named by number, so both type and name pass through MAKEINTRESOURCEW.
        const HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(name), language);
        if (!found)
            return nullptr;
        // The size is written just when the resource was found; after a null result the caller's
        // variable keeps its old value.
        if (size)
            *size = SizeofResource(module, found);
        // The pointer leads into the mapped module. Nothing has to be freed, but it must not be
        // used after TearDown has unloaded the module.
        return static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    }

    HMODULE module = nullptr;
};

// Reads the fields of a dialog template in order.
struct TemplateReader {
    // The next byte to read. Each method moves it past what it read, so fields must be asked for
    // in the order in which they are stored. No end is kept: the caller decides how many fields
    // there are.
    const unsigned char* p;
    WORD word()
    {
        WORD value;
        // Copied rather than read through a cast pointer, because fields need not lie on their
        // natural boundary: in the icon group, the DWORD of the first entry starts at byte 14.
        std::memcpy(&value, p, 2);
        p += 2;
        return value;
    }
    DWORD dword()
    {
        DWORD value;
        std::memcpy(&value, p, 4);
        p += 4;
        return value;
    }
    // Positions and sizes are signed 16-bit values, so 0xFFFF reads as -1 and compares correctly
    // with the table's int.
    int16_t number() { return static_cast<int16_t>(word()); }
    std::wstring text()
    {
        // Collects UTF-16 units up to the zero, which is consumed as well, so p ends on the next
        // field. An empty text is a single zero word.
        std::wstring value;
        for (WORD c = word(); c != 0; c = word())
            value += static_cast<wchar_t>(c);
        return value;
    }
    // A name or ordinal field: 0xFFFF then the ordinal, or a text.
    std::wstring nameOrOrdinal(WORD& ordinal)
    {
        WORD first;
        // Looks at the first word without moving p: if it is not 0xFFFF it is already the first
        // character, and text() must read it again.
        std::memcpy(&first, p, 2);
        // Cleared first so that a text field does not leave the ordinal of an earlier field
        // behind. Both an empty text and an ordinal return an empty string, so callers check the
        // ordinal too. The words FFFF 0080 give ordinal 0x80, a single 0000 gives ordinal 0.
        ordinal = 0;
        if (first == 0xFFFF) {
            p += 2;
            ordinal = word();
            return {};
        }
        return text();
    }
    // Alignment counts from the start of the template, not from address zero. At offset 50 p moves
    // to 52; at 52 it stays.
    void alignToDword(const unsigned char* start)
    {
        while ((p - start) % 4 != 0)
            ++p;
    }
};

// Walks the template in its stored order: fixed header, menu, class, title, font, then the
// controls. Each check also moves the reader, so removing or reordering one shifts every later
// field.
TEST_F(SaverResources, DialogTemplateIsTheSharedTable)
{
    const DialogTemplate& t = settingsDialogTemplate;
    const unsigned char* start = resource(resourceType::dialog, t.resourceId);
    ASSERT_NE(start, nullptr) << "no Russian dialog 112";
    TemplateReader r{start};
    EXPECT_EQ(r.dword(), dialogStyle);
    EXPECT_EQ(r.dword(), 0u) << "extended style";
    // Asserted, not just expected, since the loop below reads as many controls as the table has
    // and would run on into other data if the resource held fewer.
    ASSERT_EQ(r.word(), t.controlCount);
    EXPECT_EQ(r.number(), t.x);
    EXPECT_EQ(r.number(), t.y);
    EXPECT_EQ(r.number(), t.width);
    EXPECT_EQ(r.number(), t.height);
    WORD ordinal = 0;
    EXPECT_EQ(r.nameOrOrdinal(ordinal), L"") << "no menu";
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(r.nameOrOrdinal(ordinal), L"") << "the system's dialog class";
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(r.text(), wideFromUtf8(t.title));
    // Point size and font name follow the title just when the style includes DS_SETFONT; the plain
    // template form has no weight or italic fields between them.
    EXPECT_EQ(r.number(), t.pointSize);
    EXPECT_EQ(r.text(), wideFromUtf8(t.font));
    for (int i = 0; i < t.controlCount; ++i) {
        const DialogControl& c = t.controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        // Each control starts on a DWORD boundary, while the texts before it can end on any even
        // offset.
        r.alignToDword(start);
        EXPECT_EQ(r.dword(), controlStyle(c));
        EXPECT_EQ(r.dword(), 0u);
        EXPECT_EQ(r.number(), c.x);
        EXPECT_EQ(r.number(), c.y);
        EXPECT_EQ(r.number(), c.width);
        EXPECT_EQ(r.number(), c.height);
        EXPECT_EQ(r.word(), c.id);
        // The class is stored as an ordinal, so the text is empty and the ordinal tells which
        // predefined class it is.
        EXPECT_EQ(r.nameOrOrdinal(ordinal), L"");
        EXPECT_EQ(ordinal, controlClass(c.kind));
        EXPECT_EQ(r.nameOrOrdinal(ordinal), wideFromUtf8(c.text));
        const WORD extra = r.word();
        r.p += extra;
    }
}

TEST_F(SaverResources, DescriptionIsStringOne)
{
    // Strings are stored in blocks of sixteen, string n in block n / 16 + 1, so string 1 is in
    // block 1. LoadStringW takes no language, which is why the Russian block is looked for
    // separately.
    EXPECT_NE(resource(resourceType::string, 1), nullptr) << "no Russian string block";
    wchar_t text[64] = L"";
    ASSERT_GT(LoadStringW(module, 1, text, 64), 0);
    EXPECT_STREQ(text, L"Quillane v.1.0");
}

// The 32 x 32 picture's palette index at (column, row) of a size x size image
// scaled from it by nearest neighbour.
int sourceIndex(int size, int column, int row)
{
    // Multiplies before dividing, as iconSize / size alone would lose the fraction. Row 5 of 16
    // comes from source row 10, row 5 of 48 from row 3, and row 5 of 256 from row 0. Note that
    // iconPixelIndex takes the row first, this function the column.
    return iconPixelIndex(row * iconSize / size, column * iconSize / size);
}

// In the order of the group's entries: SetUp checks the entries against it, and image() pairs
// iconSizes[i] with ids[i].
constexpr int iconSizes[] = {16, 32, 48, 256};

// The image of each size in icon group 104, by its entry in the group.
class SaverIcon : public SaverResources {
protected:
    void SetUp() override
    {
        // Loads the module first; the group cannot be found without it.
        SaverResources::SetUp();
        const auto* group = resource(resourceType::groupIcon, 104);
        ASSERT_NE(group, nullptr) << "no Russian icon group 104";
        // The group is a header of three words (reserved, type, count) followed by one 14-byte
        // entry per image, which holds the image's properties and the id of its RT_ICON resource.
        TemplateReader r{group};
        EXPECT_EQ(r.word(), 0);
        EXPECT_EQ(r.word(), 1) << "icon";
        ASSERT_EQ(r.word(), std::size(iconSizes)) << "images";
        for (int size : iconSizes) {
            SCOPED_TRACE("size " + std::to_string(size));
            // Width and height are single bytes, in which 256 is stored as 0; the mask gives the
            // same: 256 & 0xFF is 0.
            EXPECT_EQ(r.p[0], size & 0xFF);
            EXPECT_EQ(r.p[1], size & 0xFF);
            EXPECT_EQ(r.p[2], iconColours);
            // Skips width, height, colour count and a reserved byte.
            r.p += 4;
            EXPECT_EQ(r.word(), 1) << "planes";
            EXPECT_EQ(r.word(), 4) << "bits a pixel";
            // The image's byte count is read just to get past it; the tests take the size from the
            // resource itself.
            r.dword();
            ids.push_back(r.word());
        }
    }
    // The bytes of the image of the given size; null when there is none.
    const unsigned char* image(int size, DWORD* bytes)
    {
        // Bounded by ids, which SetUp fills one per size, so both arrays are valid at i.
        for (size_t i = 0; i < ids.size(); ++i)
            if (iconSizes[i] == size)
                return resource(resourceType::icon, ids[i], bytes);
        return nullptr;
    }
    std::vector<WORD> ids;
};

TEST_F(SaverIcon, BitmapsAreTheSharedPictureWithTheBackgroundMasked)
{
    // 256 is left out because that image is a PNG and has no bitmap header.
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE("size " + std::to_string(size));
        DWORD bytes = 0;
        const unsigned char* data = image(size, &bytes);
        ASSERT_NE(data, nullptr);
        BITMAPINFOHEADER header;
        std::memcpy(&header, data, sizeof header);
        EXPECT_EQ(header.biWidth, size);
        EXPECT_EQ(header.biHeight, size * 2) << "the height counts both masks";
        ASSERT_EQ(header.biBitCount, 4);
        // The palette starts after as many bytes as the header says it has.
        const unsigned char* palette = data + header.biSize;
        for (int i = 0; i < iconColours; ++i) {
            // An entry is stored as blue, green, red and a fourth byte, which is ignored here; the
            // result is 0x00RRGGBB like the shared palette.
            const uint32_t colour = palette[i * 4] | palette[i * 4 + 1] << 8 | palette[i * 4 + 2] << 16;
            EXPECT_EQ(colour, iconPalette[i]) << "palette entry " << i;
        }
        const unsigned char* colours = palette + iconColours * 4;
        // Bitmap rows are padded to four bytes. At size 48 the colours take 24 bytes a row, and
        // the mask 8, although its 48 bits fill just 6.
        const int colourRowBytes = (size * 4 + 31) / 32 * 4;
        const int maskRowBytes = (size + 31) / 32 * 4;
        const unsigned char* mask = colours + size * colourRowBytes;
        // Makes sure that the resource reaches the end of the mask before any pixel is read.
        ASSERT_GE(bytes, static_cast<DWORD>(mask + size * maskRowBytes - data));
        int masked = 0;
        for (int row = 0; row < size; ++row) {
            const unsigned char* line = colours + (size - 1 - row) * colourRowBytes; // bottom row first
            const unsigned char* maskLine = mask + (size - 1 - row) * maskRowBytes;
            std::string digits, expected;
            for (int column = 0; column < size; ++column) {
                // Two pixels share a byte, the left one in the high half.
                const int index = column % 2 == 0 ? line[column / 2] >> 4 : line[column / 2] & 0xF;
                // Each row is gathered as hex digits, so a failure prints the two whole rows
                // instead of one message per pixel.
                digits += "0123456789ABCDEF"[index];
                const int source = sourceIndex(size, column, row);
                expected += "0123456789ABCDEF"[source];
                // The leftmost pixel is the highest bit: column 10 is bit 0x20 of byte 1. A set
                // bit lets the background through.
                const bool transparent = (maskLine[column / 8] & (0x80 >> (column % 8))) != 0;
                EXPECT_EQ(transparent, source == 0) << "mask at (" << column << ", " << row << ")";
                masked += transparent;
            }
            EXPECT_EQ(digits, expected) << "row " << row;
        }
        // Guards against a picture that agrees with its source but is blank or solid: at size 16
        // more than 64 and fewer than 256 pixels must be masked.
        EXPECT_GT(masked, size * size / 4) << "the background shows through";
        EXPECT_LT(masked, size * size) << "the leaf does not";
    }
}

TEST_F(SaverIcon, LargestIsAPng)
{
    DWORD bytes = 0;
    const unsigned char* data = image(256, &bytes);
    ASSERT_NE(data, nullptr);
    // The reads below reach byte 23: signature in 0 to 7, chunk length in 8 to 11, chunk name in
    // 12 to 15, width in 16 to 19, height in 20 to 23.
    ASSERT_GE(bytes, 24u);
    EXPECT_EQ(std::memcmp(data, "\x89PNG\r\n\x1A\n", 8), 0);
    EXPECT_EQ(std::memcmp(data + 12, "IHDR", 4), 0);
    // PNG numbers are big-endian. The first byte is made unsigned before the shift by 24, which
    // could otherwise overflow an int.
    const auto big32 = [&](int at) { return uint32_t{data[at]} << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3]; };
    EXPECT_EQ(big32(16), 256u);
    EXPECT_EQ(big32(20), 256u);
}

// Drawn by the system onto white, at every size: the background stays
// white and the leaf's pixels take their colours.
TEST_F(SaverIcon, SystemDrawsEverySizeWithTheBackgroundClear)
{
    for (int size : iconSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        // Loaded without LR_SHARED, so the icon belongs to the test and is destroyed at the end of
        // the round.
        const auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(104), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        const HDC context = CreateCompatibleDC(nullptr);
        // The pixel memory belongs to the bitmap: bits is valid until DeleteObject.
        const HBITMAP bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        const HGDIOBJ previous = SelectObject(context, bitmap);
        auto* pixels = static_cast<uint32_t*>(bits);
        std::fill(pixels, pixels + size * size, 0xFFFFFFu);
        EXPECT_TRUE(DrawIconEx(context, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
        // GDI may batch drawing calls; the flush makes sure that they are finished before the
        // pixels are read directly.
        GdiFlush();
        // Counted and reported once, since size 256 alone has 65536 pixels.
        int wrong = 0;
        for (int row = 0; row < size; ++row) {
            for (int column = 0; column < size; ++column) {
                const int source = sourceIndex(size, column, row);
                const uint32_t expected = source == 0 ? 0xFFFFFFu : iconPalette[source];
                // The top byte is masked off because it is no part of the colour and drawing may
                // change it.
                wrong += (pixels[row * size + column] & 0xFFFFFFu) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels not as the picture on white";
        // The bitmap must be out of the context before it can be deleted, so the old one is
        // selected back first.
        SelectObject(context, previous);
        DeleteObject(bitmap);
        DeleteDC(context);
        DestroyIcon(icon);
    }
}

// The version resource as the file's properties show it: 1.0, with its
// texts in Russian and in English.
TEST_F(SaverResources, VersionIsOnePointZeroInRussianAndEnglish)
{
    EXPECT_NE(resource(resourceType::version, 1), nullptr) << "no Russian version resource";
    const std::wstring path = saverPath();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // VerQueryValueW returns pointers into data rather than copies, so data has to outlive fixed,
    // translation and the strings.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major and the low word the minor number: 0x00010000 is 1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // The length is in bytes: two pairs of a language and a code page, two bytes each. 0x0419 is
    // Russian, 0x0409 US English, and 0x04B0 is 1200, the code page number of UTF-16.
    ASSERT_EQ(length, 8u) << "two languages";
    EXPECT_EQ(translation[0], 0x0419);
    EXPECT_EQ(translation[1], 0x04B0);
    EXPECT_EQ(translation[2], 0x0409);
    EXPECT_EQ(translation[3], 0x04B0);
    // Looks up one text in a block named by language and code page in hex. A missing text becomes
    // "(none)", so the comparison fails with a readable message instead of following a null
    // pointer.
    const auto text = [&](const wchar_t* block, const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT count = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        return VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &count) && value
                   ? std::wstring(value)
                   : std::wstring(L"(none)");
    };
    EXPECT_EQ(text(L"041904B0", L"FileDescription"), wideFromUtf8("Quillane — фрактальная заставка"));
    EXPECT_EQ(text(L"040904B0", L"FileDescription"), wideFromUtf8("Quillane — fractal screen saver"));
    for (const wchar_t* block : {L"041904B0", L"040904B0"}) {
        EXPECT_EQ(text(block, L"LegalCopyright"), wideFromUtf8("Copyright © 2026 The Quillane developers"));
        EXPECT_EQ(text(block, L"FileVersion"), L"1.0");
        EXPECT_EQ(text(block, L"OriginalFilename"), L"quillane.scr");
    }
}

// The system's loader reads the manifest into an activation context; what it
// understood is queried back the documented way.
class SaverManifest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = saverPath();
        ACTCTXW request{};
        request.cbSize = sizeof request;
        // Tells the loader that lpResourceName is set, so that it takes manifest resource 1 out of
        // the file in lpSource.
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);
        context = CreateActCtxW(&request);
        ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the loader refused the manifest: error " << GetLastError();
    }
    void TearDown() override
    {
        // CreateActCtxW reports failure by INVALID_HANDLE_VALUE, not null, which is also the
        // member's initial value; in both cases there is nothing to release.
        if (context != INVALID_HANDLE_VALUE)
            ReleaseActCtx(context);
    }
    std::wstring setting(const wchar_t* nameSpace, const wchar_t* name) const
    {
        wchar_t value[64] = L"";
        SIZE_T written = 0;
        // Asks the given context, which need not be active. A setting that is missing, or too long
        // for the 64 characters, comes back as "(none)".
        if (!QueryActCtxSettingsW(0, context, nameSpace, name, value, 64, &written))
            return L"(none)";
        return value;
    }

    std::wstring path;
    HANDLE context = INVALID_HANDLE_VALUE;
};

TEST_F(SaverResources, ManifestIsLanguageNeutralIdOneAndTheSourceFile)
{
    DWORD size = 0;
    // Found under the neutral language, unlike the other resources, for which resource() defaults
    // to Russian.
    const auto* bytes = resource(resourceType::manifest, 1, &size, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(bytes, nullptr) << "no manifest 1";
    // The file that the build checks for well-formedness is the one built in.
    std::ifstream file(QUILLANE_MANIFEST_PATH, std::ios::binary);
    ASSERT_TRUE(file) << QUILLANE_MANIFEST_PATH;
    const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Compared byte for byte, with the length taken from the resource because its data carry no
    // closing NUL. The file is opened in binary mode so that line ends are not translated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), source);
}

TEST_F(SaverManifest, AsksForPerMonitorDpiAwarenessWithTheOlderFallback)
{
    // Newer systems read dpiAwareness and take the first entry that they know; those that do not
    // know this setting use dpiAware, where "true/pm" asks for per-monitor awareness from Windows
    // 8.1 on.
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

TEST_F(SaverManifest, RunsAsInvoker)
{
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    SIZE_T needed = 0;
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level, sizeof level,
                             &needed));
    // The program starts with the rights of whoever starts it, with no elevation prompt.
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level.UiAccess, 0u);
}

TEST_F(SaverManifest, SupportsWindowsSevenToEleven)
{
    // The element as the loader writes it today (Windows 10, Wine): the
    // headers of older SDKs lack the last field.
    struct Element {
        GUID id;
        DWORD type;
        ULONGLONG maxVersionTested;
    };
    // Has room for eight entries though four are expected, so one entry too many shows up as a
    // wrong count instead of a failed query.
    struct Information {
        DWORD count;
        Element elements[8];
    } information{};
    SIZE_T needed = 0;
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, &information,
                             sizeof information, &needed));
    ASSERT_EQ(information.count, 4u);
    // Checks that Element has the layout the loader wrote: 8 bytes up to the array and 32 per
    // entry, 136 in all. With another entry size, the fields read below would be shifted.
    ASSERT_EQ(needed, offsetof(Information, elements) + 4 * sizeof(Element));
    // The comparison goes by position, so the order of the entries in the manifest counts as well.
    const GUID expected[] = {
        {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}, // 7
        {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}, // 8
        {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}, // 8.1
        {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}, // 10 and 11
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsEqualGUID(information.elements[i].id, expected[i])) << "entry " << i;
        EXPECT_EQ(information.elements[i].type, 1u) << "entry " << i << " is not a supportedOS";
    }
}

TEST_F(SaverManifest, BringsCommonControlsSix)
{
    // The second assembly of the context (the first is the program's own) is
    // the one the dependency resolved to.
    DWORD index = 2;
    SIZE_T needed = 0;
    // Called without a buffer just to learn the size, so its failure is expected and the result is
    // not checked. If there is no such assembly, needed is not raised and the next assertion stops
    // the test.
    QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
    // Larger than the structure alone, because the strings it points to follow it in the same
    // buffer.
    ASSERT_GT(needed, sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION));
    std::string buffer(needed, '\0');
    ASSERT_TRUE(QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer.data(),
                             needed, &needed));
    const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    ASSERT_NE(assembly->lpAssemblyEncodedAssemblyIdentity, nullptr);
    // Copied out of buffer, into which the structure's pointers lead.
    const std::wstring identity = assembly->lpAssemblyEncodedAssemblyIdentity;
    EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos) << "assembly identity does not match";
    // Stops after "6.0." because the rest of the version differs between systems.
    EXPECT_NE(identity.find(L"version=\"6.0."), std::wstring::npos) << "not version 6.0.x";

    // With the context active, the library and the dialog's control classes
    // are redirected to version 6.
    ULONG_PTR cookie = 0;
    // The section lookups below take no context handle: they search the one active on this thread.
    // The cookie is needed to deactivate it again.
    ASSERT_TRUE(ActivateActCtx(context, &cookie));
    ACTCTX_SECTION_KEYED_DATA library{};
    // The lookup refuses a structure whose size is not filled in.
    library.cbSize = sizeof library;
    const BOOL libraryRedirected =
        FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &library);
    ACTCTX_SECTION_KEYED_DATA button{};
    button.cbSize = sizeof button;
    const BOOL buttonRedirected =
        FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_WINDOW_CLASS_REDIRECTION, L"Button", &button);
    // Both results are kept in variables, so the context is deactivated before they are checked.
    // The lookups asked for no context handle, so there is none to release.
    DeactivateActCtx(0, cookie);
    EXPECT_TRUE(libraryRedirected);
    EXPECT_TRUE(buttonRedirected);
}

} // namespace
