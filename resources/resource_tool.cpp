// Writes the Windows resources that come from shared data, so that the
// Windows and Linux programs cannot drift apart:
//   resource_tool dialog FILE   the DIALOG statement of the settings dialog,
//                               from the shared template table (UTF-8 .rc)
//   resource_tool icon FILE     the program's icon, a 16-colour .ico at 16,
//                               32, 48 and 256 pixels with a transparent
//                               background, from the shared icon pixels
//   resource_tool png SIZE FILE the same icon as a SIZE x SIZE PNG for the
//                               desktop's icon theme, scaled by nearest
//                               neighbour, its background transparent
//   resource_tool boxes [BASEX BASEY]
//                               the settings dialog's controls, one a line:
//                               "ID KIND X Y WIDTH HEIGHT TEXT" (the dialog
//                               itself first, with its title), in dialog
//                               units, or in pixels for the base units given
//                               (what the end-to-end tests look at and click)
//   resource_tool pixels BASEX BASEY X Y
//                               a point in dialog units as "X Y" in pixels
// It runs on the build machine and uses no platform headers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/icon_pixels.h"
#include "app/dialog_template.h"
#include "platform/windows/dialog_styles.h"

namespace {

// A resource-script string: quotes doubled, backslashes and line breaks escaped.
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        if (*p == '"')
            out += "\"\"";
        else if (*p == '\\')
            out += "\\\\";
        else if (*p == '\n')
            out += "\\n";
        else
            out += *p;
    }
    return out + "\"";
}

std::string dialogScript(const DialogTemplate& dialog)
{
    char line[512];
    std::string out = "// Written by resource_tool from app/dialog_template.cpp; do not edit.\n"
                      "// Control classes: 0x80 button, 0x82 static, 0x84 scroll bar, 0x85 combo box.\n"
                      "#pragma code_page(65001)\n";
    std::snprintf(line, sizeof line, "%d DIALOG %d, %d, %d, %d\n", dialog.resourceId, dialog.x, dialog.y,
                  dialog.width, dialog.height);
    out += line;
    std::snprintf(line, sizeof line, "LANGUAGE 0x%02X, 0x%02X\n", dialog.language & 0x3FFu, dialog.language >> 10);
    out += line;
    std::snprintf(line, sizeof line, "STYLE 0x%08lX\n", static_cast<unsigned long>(dialogStyle));
    out += line;
    out += "CAPTION " + quoted(dialog.title) + "\n";
    std::snprintf(line, sizeof line, "FONT %d, ", dialog.pointSize);
    out += line + quoted(dialog.font) + "\nBEGIN\n";
    for (int32_t i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& c = dialog.controls[i];
        std::snprintf(line, sizeof line, ", %d, 0x%02X, 0x%08lX, %d, %d, %d, %d\n", c.id,
                      static_cast<unsigned>(controlClass(c.kind)), static_cast<unsigned long>(controlStyle(c)), c.x,
                      c.y, c.width, c.height);
        out += "    CONTROL " + quoted(c.text) + line;
    }
    return out + "END\n";
}

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFFu);
    put16(out, value >> 16);
}

// The palette index of every pixel of the icon, rows top first; empty when
// the pixel rows are malformed.
std::vector<uint8_t> iconIndices()
{
    std::vector<uint8_t> indices;
    for (int row = 0; row < iconSize; ++row) {
        if (std::strlen(iconRows[row]) != iconSize)
            return {};
        for (int column = 0; column < iconSize; ++column) {
            const int index = iconPixelIndex(row, column);
            if (index < 0)
                return {};
            indices.push_back(static_cast<uint8_t>(index));
        }
    }
    return indices;
}

// The palette index of every pixel of the icon at size x size, scaled from
// the 32 x 32 picture by nearest neighbour, rows top first.
std::vector<uint8_t> scaledIndices(const std::vector<uint8_t>& indices, int size)
{
    std::vector<uint8_t> scaled;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            scaled.push_back(indices[(y * iconSize / size) * iconSize + x * iconSize / size]);
    return scaled;
}

// The background: the palette index that the masks make transparent.
constexpr uint8_t backgroundIndex = 0;

// One icon image in the bitmap form: a BITMAPINFOHEADER whose height counts
// both masks, the palette, the 4-bit colour rows and the 1-bit mask rows
// (set where the background shows through), each bottom row first and
// padded to 32 bits. The background's colour is black, so the colour rows
// leave the screen as it is where the mask is set.
std::vector<uint8_t> bitmapImage(const std::vector<uint8_t>& indices, int size)
{
    const std::vector<uint8_t> pixels = scaledIndices(indices, size);
    const auto usize = static_cast<uint32_t>(size);
    const uint32_t xorRowBytes = (usize * 4 + 31) / 32 * 4;
    const uint32_t andRowBytes = (usize + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, usize);
    put32(out, usize * 2);
    put16(out, 1); // planes
    put16(out, 4); // bits a pixel
    put32(out, 0);
    put32(out, usize * (xorRowBytes + andRowBytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, iconColours);
    put32(out, 0);
    for (uint32_t colour : iconPalette) {
        out.push_back(static_cast<uint8_t>(colour));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour >> 16));
        out.push_back(0);
    }
    for (int row = size - 1; row >= 0; --row) {
        std::vector<uint8_t> line(xorRowBytes, 0);
        for (int column = 0; column < size; ++column)
            line[column / 2] |= static_cast<uint8_t>(pixels[row * size + column] << (column % 2 == 0 ? 4 : 0));
        out.insert(out.end(), line.begin(), line.end());
    }
    for (int row = size - 1; row >= 0; --row) {
        std::vector<uint8_t> line(andRowBytes, 0);
        for (int column = 0; column < size; ++column)
            if (pixels[row * size + column] == backgroundIndex)
                line[column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

void putBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    putBig32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: the icon is small,
// and this needs no compression library on the build machine.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(data.size() - at, 0xFFFF);
        const bool last = at + length == data.size();
        out.push_back(last ? 1 : 0);
        put16(out, static_cast<uint32_t>(length));
        put16(out, static_cast<uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < data.size());
    uint32_t a = 1, b = 0; // Adler-32
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, b << 16 | a);
    return out;
}

// The icon as a 4-bit palette PNG of size x size pixels, its background
// transparent; empty when the pixel rows are malformed.
std::vector<uint8_t> iconPng(int size)
{
    const std::vector<uint8_t> indices = iconIndices();
    if (indices.empty())
        return {};
    const std::vector<uint8_t> pixels = scaledIndices(indices, size);
    const auto source = [&](int x, int y) -> uint8_t { return x < size ? pixels[y * size + x] : 0; };
    std::vector<uint8_t> scanlines;
    for (int y = 0; y < size; ++y) {
        scanlines.push_back(0); // filter: none
        for (int x = 0; x < size; x += 2)
            scanlines.push_back(static_cast<uint8_t>(source(x, y) << 4 | source(x + 1, y)));
    }
    std::vector<uint8_t> header;
    putBig32(header, static_cast<uint32_t>(size));
    putBig32(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {4, 3, 0, 0, 0}); // 4 bits, palette, deflate, no filter method, not interlaced
    std::vector<uint8_t> palette;
    for (uint32_t colour : iconPalette)
        palette.insert(palette.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                       static_cast<uint8_t>(colour)});
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    pngChunk(out, "IHDR", header);
    pngChunk(out, "PLTE", palette);
    std::vector<uint8_t> alpha(backgroundIndex + 1, 0xFF); // entries past the list stay opaque
    alpha[backgroundIndex] = 0;
    pngChunk(out, "tRNS", alpha);
    pngChunk(out, "IDAT", zlibStored(scanlines));
    pngChunk(out, "IEND", {});
    return out;
}

// The icon file: the picture at 16, 32, 48 (bitmaps with masks) and 256
// pixels (a PNG, as the system reads the large size), all from the 32 x 32
// pixels. Empty when the pixel rows are malformed.
std::vector<uint8_t> iconFile()
{
    const std::vector<uint8_t> indices = iconIndices();
    if (indices.empty())
        return {};
    const int sizes[] = {16, 32, 48, 256};
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes)
        images.push_back(size == 256 ? iconPng(size) : bitmapImage(indices, size));
    std::vector<uint8_t> out;
    put16(out, 0); // icon directory: reserved, type 1 (icon), the image count
    put16(out, 1);
    put16(out, static_cast<uint32_t>(images.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(sizes[i] & 0xFF)); // 0 stands for 256
        out.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));
        out.push_back(iconColours);
        out.push_back(0);
        put16(out, 1); // planes
        put16(out, 4); // bits a pixel
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool writeFile(const char* path, const void* data, size_t size)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

const char* kindName(const DialogControl& c)
{
    switch (c.kind) {
    case ControlKind::arrowBar:
        return "scrollbar";
    case ControlKind::dropDownList:
        return "combobox";
    case ControlKind::groupBox:
        return "groupbox";
    case ControlKind::checkBox:
        return "checkbox";
    case ControlKind::pushButton:
    case ControlKind::defaultButton:
    case ControlKind::link:
        return "button";
    case ControlKind::label:
    case ControlKind::centredLabel:
    case ControlKind::noWrapLabel:
        break;
    }
    return "static";
}

// A base unit as given on the command line: 1 to 1000 pixels, or 0 for none.
int baseUnit(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *text && !*end && value >= 1 && value <= 1000 ? static_cast<int>(value) : 0;
}

// The boxes of the template's controls (in pixels when baseX and baseY are
// not 0); line breaks in a text become spaces, so that a control is a line.
void printBoxes(const DialogTemplate& dialog, int baseX, int baseY)
{
    const auto x = [&](int units) { return baseX ? dialogUnitsToX(units, baseX) : units; };
    const auto y = [&](int units) { return baseY ? dialogUnitsToY(units, baseY) : units; };
    std::printf("%d dialog %d %d %d %d %s\n", static_cast<int>(dialog.resourceId), x(dialog.x), y(dialog.y),
                x(dialog.width), y(dialog.height), dialog.title);
    for (int i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& c = dialog.controls[i];
        std::string text = c.text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::printf("%d %s %d %d %d %d %s\n", static_cast<int>(c.id), kindName(c), x(c.x), y(c.y), x(c.width),
                    y(c.height), text.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "boxes") == 0 && (argc == 2 || argc == 4)) {
        const int baseX = argc == 4 ? baseUnit(argv[2]) : 0, baseY = argc == 4 ? baseUnit(argv[3]) : 0;
        if (argc == 4 && (!baseX || !baseY)) {
            std::fprintf(stderr, "resource_tool: the base units must be 1 to 1000 pixels\n");
            return 2;
        }
        printBoxes(settingsDialogTemplate, baseX, baseY);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (argc == 6 && std::strcmp(argv[1], "pixels") == 0) {
        const int baseX = baseUnit(argv[2]), baseY = baseUnit(argv[3]);
        if (!baseX || !baseY) {
            std::fprintf(stderr, "resource_tool: the base units must be 1 to 1000 pixels\n");
            return 2;
        }
        std::printf("%d %d\n", dialogUnitsToX(std::atoi(argv[4]), baseX), dialogUnitsToY(std::atoi(argv[5]), baseY));
        return 0;
    }
    const bool png = argc == 4 && std::strcmp(argv[1], "png") == 0;
    if (!png && (argc != 3 || (std::strcmp(argv[1], "dialog") != 0 && std::strcmp(argv[1], "icon") != 0))) {
        std::fprintf(stderr, "usage: resource_tool dialog|icon FILE | png SIZE FILE | boxes [BASEX BASEY] | pixels BASEX BASEY X Y\n");
        return 2;
    }
    bool written;
    if (png) {
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "resource_tool: the PNG size must be 16 to 1024\n");
            return 2;
        }
        const std::vector<uint8_t> image = iconPng(size);
        if (image.empty()) {
            std::fprintf(stderr, "resource_tool: the icon rows are not 32 hex digits each\n");
            return 1;
        }
        written = writeFile(argv[3], image.data(), image.size());
        argv[2] = argv[3]; // the file named in a failure
    } else if (std::strcmp(argv[1], "dialog") == 0) {
        const std::string script = dialogScript(settingsDialogTemplate);
        written = writeFile(argv[2], script.data(), script.size());
    } else {
        const std::vector<uint8_t> icon = iconFile();
        if (icon.empty()) {
            std::fprintf(stderr, "resource_tool: the icon rows are not 32 hex digits each\n");
            return 1;
        }
        written = writeFile(argv[2], icon.data(), icon.size());
    }
    if (!written) {
        std::fprintf(stderr, "resource_tool: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
