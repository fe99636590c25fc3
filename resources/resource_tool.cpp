// Writes the Windows resources that come from shared data, so that the
// Windows and Linux programs cannot drift apart:
//   resource_tool dialog FILE   the DIALOG statement of the settings dialog,
//                               from the shared template table (UTF-8 .rc)
//   resource_tool icon FILE     the program's icon, a 32 x 32 16-colour .ico,
//                               from the shared icon pixels
// It runs on the build machine and uses no platform headers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/icon_pixels.h"
#include "app/dialog_template.h"

namespace {

// The predefined window classes by their ordinals, which is how the system's
// own templates name them (a quoted class name would be stored as a text).
unsigned classOrdinal(ControlKind kind)
{
    switch (kind) {
    case ControlKind::button:
        return 0x80;
    case ControlKind::staticText:
        return 0x82;
    case ControlKind::scrollBar:
        return 0x84;
    case ControlKind::comboBox:
        return 0x85;
    }
    return 0x82;
}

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
    std::snprintf(line, sizeof line, "STYLE 0x%08lX\n", static_cast<unsigned long>(dialog.style));
    out += line;
    out += "CAPTION " + quoted(dialog.title) + "\n";
    std::snprintf(line, sizeof line, "FONT %d, ", dialog.pointSize);
    out += line + quoted(dialog.font) + "\nBEGIN\n";
    for (int32_t i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& c = dialog.controls[i];
        const uint32_t styleBits = c.style | style::child | style::visible;
        std::snprintf(line, sizeof line, ", %d, 0x%02X, 0x%08lX, %d, %d, %d, %d\n", c.id, classOrdinal(c.kind),
                      static_cast<unsigned long>(styleBits), c.x, c.y, c.width, c.height);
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

// An icon file with one image: 32 x 32 pixels at 4 bits, rows bottom first,
// followed by an all-opaque mask. Empty when the pixel rows are malformed.
std::vector<uint8_t> iconFile()
{
    constexpr uint32_t xorRowBytes = iconSize / 2; // 4 bits a pixel; 16 bytes keep rows 32-bit aligned
    constexpr uint32_t andRowBytes = 4;            // 1 bit a pixel, rounded up to 32 bits
    constexpr uint32_t imageBytes = 40 + iconColours * 4 + iconSize * (xorRowBytes + andRowBytes);
    std::vector<uint8_t> out;
    put16(out, 0); // icon directory: reserved, type 1 (icon), one image
    put16(out, 1);
    put16(out, 1);
    out.push_back(iconSize); // directory entry
    out.push_back(iconSize);
    out.push_back(iconColours);
    out.push_back(0);
    put16(out, 1); // planes
    put16(out, 4); // bits a pixel
    put32(out, imageBytes);
    put32(out, 6 + 16);
    put32(out, 40); // the image's BITMAPINFOHEADER; the height counts both masks
    put32(out, iconSize);
    put32(out, iconSize * 2);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, iconSize * (xorRowBytes + andRowBytes));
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
    for (int row = iconSize - 1; row >= 0; --row) {
        const char* digits = iconRows[row];
        if (std::strlen(digits) != iconSize)
            return {};
        for (int column = 0; column < iconSize; column += 2) {
            const int high = iconPixelIndex(row, column);
            const int low = iconPixelIndex(row, column + 1);
            if (high < 0 || low < 0)
                return {};
            out.push_back(static_cast<uint8_t>(high << 4 | low));
        }
    }
    out.insert(out.end(), iconSize * andRowBytes, 0);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "dialog") != 0 && std::strcmp(argv[1], "icon") != 0)) {
        std::fprintf(stderr, "usage: resource_tool dialog|icon FILE\n");
        return 2;
    }
    bool written;
    if (std::strcmp(argv[1], "dialog") == 0) {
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
