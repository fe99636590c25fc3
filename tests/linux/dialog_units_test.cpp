// The settings dialog's size on Linux: the scale the desktop asks for, and
// base units widened until every one-line caption of the real template
// fits its control, by as little as that takes.
#include <gtest/gtest.h>

#include <cstring>

#include "app/dialog_template.h"
#include "platform/linux/dialog_units.h"

namespace {

TEST(DialogScale, TakesTheLargestOfWhatTheDesktopAsks)
{
    struct Case {
        const char* resources;
        const char* gdk;
        const char* qt;
        double scale;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 1.0},
        {"Xft.dpi:\t96\n", nullptr, nullptr, 1.0},
        {"Xft.dpi:\t192\n", nullptr, nullptr, 2.0},
        {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n", nullptr, nullptr, 1.5},
        {"Xft.dpi: 120", nullptr, nullptr, 1.25},
        {"Xft.dpi:\t72\n", nullptr, nullptr, 1.0},           // never smaller than normal
        {"Xft.dpi:\t9600\n", nullptr, nullptr, 1.0},         // out of range: unset
        {"Xft.dpi:\tlarge\n", nullptr, nullptr, 1.0},
        {"Xft.dpix:\t192\nmyXft.dpi:\t192\n", nullptr, nullptr, 1.0}, // other names
        {nullptr, "2", nullptr, 2.0},
        {nullptr, nullptr, "1.5", 1.5},
        {"Xft.dpi:\t192\n", "2", nullptr, 2.0},               // the same scale said twice
        {"Xft.dpi:\t144\n", "2", "1.25", 2.0},
        {nullptr, "two", "-3", 1.0},
        {nullptr, "", "0", 1.0},
        {nullptr, "2x", nullptr, 1.0},
        {"Xft.dpi:\t768\n", nullptr, "16", 4.0},               // held at 4
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(dialogScale(c.resources, c.gdk, c.qt), c.scale)
            << (c.resources ? c.resources : "-") << " GDK_SCALE=" << (c.gdk ? c.gdk : "-")
            << " QT_SCALE_FACTOR=" << (c.qt ? c.qt : "-");
}

// A face whose Cyrillic letters (two UTF-8 bytes) are wide beside its Latin.
int wideCyrillic(const char* text)
{
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if ((*p & 0xC0) == 0x80)
            continue;
        width += *p >= 0xC0 ? 8 : 5;
    }
    return width;
}
int narrow(const char* text) { return static_cast<int>(std::strlen(text)); }

constexpr int checkBoxRoom = 19;
constexpr int baseY = 14;

const DialogControl& controlWithText(const char* text)
{
    const DialogTemplate& t = settingsDialogTemplate;
    for (int i = 0; i < t.controlCount; ++i)
        if (std::strcmp(t.controls[i].text, text) == 0)
            return t.controls[i];
    ADD_FAILURE() << "no control " << text;
    return t.controls[0];
}

// Each text, its room in dialog units as the dialog gives it, and whether
// its check box takes room beside it.
struct Caption {
    const char* text;
    int room;
    bool box;
};
const Caption captions[] = {
    {"Качество (10-100):", 89, false},                            // wraps: its own width
    {"Коэффициент уменьшения картинки (10-100%):", 167, false},    // no wrap: up to the value at 177
    {"Число деформаций одной фигуры (100-800):", 167, false},
    {"Интенсивность деформации фигуры (1 - 10):", 151, false},
    {"Разрешение:", 48, false},
    {"Яркость (10 - 250):", 64, false},
    {"Цвет", 33, true},
    {"Освещение", 54, true},
};

bool allFit(int baseX, TextWidth width)
{
    for (const Caption& c : captions)
        if (width(c.text) + (c.box ? checkBoxRoom : 0) > dialogUnitsToX(c.room, baseX))
            return false;
    return true;
}

TEST(DialogBaseUnits, WidenOnlyAsFarAsTheCaptionsNeed)
{
    for (const Caption& c : captions)
        EXPECT_TRUE(controlWithText(c.text).text[0]);
    const int wide = fittingBaseX(settingsDialogTemplate, 7, baseY, wideCyrillic, checkBoxRoom);
    EXPECT_GT(wide, 7);
    EXPECT_TRUE(allFit(wide, wideCyrillic));
    EXPECT_FALSE(allFit(wide - 1, wideCyrillic)) << "widened further than needed";
    // The wrapping caption fits its own 151 units on one line.
    EXPECT_LE(wideCyrillic("Интенсивность деформации фигуры (1 - 10):"), dialogUnitsToX(151, wide));

    // A face that fits already keeps Windows' base unit.
    EXPECT_EQ(fittingBaseX(settingsDialogTemplate, 7, baseY, narrow, checkBoxRoom), 7);
}

// A caption that does not wrap may run past its control up to the next
// control on its row, but no further.
int widthOfLifeTimeCaption(const char* text)
{
    return std::strcmp(text, "Число деформаций одной фигуры (100-800):") == 0 ? 290 : 1;
}

TEST(DialogBaseUnits, ACaptionThatDoesNotWrapMayRunUpToTheNextControl)
{
    // 290 pixels on 150 units would need 8; up to the value label (167 units) 7 do.
    EXPECT_EQ(fittingBaseX(settingsDialogTemplate, 7, baseY, widthOfLifeTimeCaption, checkBoxRoom), 7);
    EXPECT_GE(dialogUnitsToX(167, 7), 290);
}

} // namespace
