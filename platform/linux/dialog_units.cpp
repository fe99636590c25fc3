// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the dialog's scale and base unit (dialog_units.h).
//
// Libraries: the C library.
#include "platform/linux/dialog_units.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr double largestScale = 4.0;

// A number in (0, limit], or 0.
double positive(const char* text, double limit)
{
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r'))
        ++end;
    if (!end || (*end && *end != '\n') || !(value > 0) || !(value <= limit))
        return 0;
    return value;
}

// The value of "Xft.dpi:" in the resource text (one "name:\tvalue" a line).
double xftDpi(const char* resources)
{
    constexpr char name[] = "Xft.dpi:";
    for (const char* line = resources; line && *line;) {
        const char* next = std::strchr(line, '\n');
        if (std::strncmp(line, name, sizeof name - 1) == 0) {
            const char* value = line + sizeof name - 1;
            while (*value == ' ' || *value == '\t')
                ++value;
            return positive(value, 96.0 * largestScale * 4);
        }
        line = next ? next + 1 : nullptr;
    }
    return 0;
}

bool oneLineCaption(const DialogControl& c, int baseY, int lineHeight)
{
    if (!c.text[0] || c.id != control::unused || !isLabel(c.kind))
        return false;
    return c.kind != ControlKind::centredLabel && dialogUnitsToY(c.height, baseY) < 2 * lineHeight;
}

bool checkBox(const DialogControl& c) { return c.kind == ControlKind::checkBox && c.text[0]; }

// Dialog units that a caption may take: its own control when its text
// wraps; when it does not, up to a unit short of the next control to its
// right on its row (or of the dialog's edge).
int room(const DialogTemplate& dialog, const DialogControl& c)
{
    if (c.kind != ControlKind::noWrapLabel)
        return c.width;
    int next = dialog.width;
    for (int i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& o = dialog.controls[i];
        if (&o != &c && o.kind != ControlKind::groupBox && o.x > c.x && o.x < next && o.y < c.y + c.height && o.y + o.height > c.y)
            next = o.x;
    }
    return next - 1 - c.x > c.width ? next - 1 - c.x : c.width;
}

} // namespace

double dialogScale(const char* resources, const char* gdkScale, const char* qtScaleFactor)
{
    double scale = 1;
    const double asked[] = {xftDpi(resources) / 96.0, positive(gdkScale, 64), positive(qtScaleFactor, 64)};
    for (const double a : asked)
        if (a > scale)
            scale = a;
    return scale < largestScale ? scale : largestScale;
}

int fittingBaseX(const DialogTemplate& dialog, int baseX, int baseY, TextWidth width, int checkBoxRoom)
{
    int fitting = baseX;
    for (int i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& c = dialog.controls[i];
        int need;
        if (oneLineCaption(c, baseY, baseY))
            need = width(c.text);
        else if (checkBox(c))
            need = width(c.text) + checkBoxRoom;
        else
            continue;
        // The least x with dialogUnitsToX(units, x) >= need.
        const int units = room(dialog, c);
        const int least = (4 * need - 2 + units - 1) / units;
        if (least > fitting)
            fitting = least;
    }
    return fitting;
}
