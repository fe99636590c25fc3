/*
 * Holds the settings dialog as constant data: a table of controls, the template that points at it,
 * and the contact and about texts. The texts come from macros used both in the table and in the
 * exported pointers, so the dialog shows the same wording that other code reads.
 */
#include "app/dialog_template.h"

#ifndef QUILLANE_CONTACT_MAIL_LINK
// Each text has a default that the build can override. The mail link and the mail address are
// separate macros, so a build that changes one must change the other.
#define QUILLANE_CONTACT_MAIL_LINK "mailto:quillane@example.org"
#endif
#ifndef QUILLANE_CONTACT_MAIL_ADDRESS
#define QUILLANE_CONTACT_MAIL_ADDRESS "quillane@example.org"
#endif
#ifndef QUILLANE_CONTACT_WEB_LINK
#define QUILLANE_CONTACT_WEB_LINK "https://example.org/"
#endif
#ifndef QUILLANE_ABOUT_TEXT
#define QUILLANE_ABOUT_TEXT "Quillane v.1.0\nфрактальная заставка"
#endif

// A const pointer at namespace scope is private to its file by default; the extern declarations in
// the header make these three visible elsewhere.
const char* const contactMailLink = QUILLANE_CONTACT_MAIL_LINK;
const char* const contactWebLink = QUILLANE_CONTACT_WEB_LINK;
const char* const aboutText = QUILLANE_ABOUT_TEXT;

namespace {

using K = ControlKind;
constexpr bool middle = true; // a label's text centred between its top and bottom

// Each row gives id, kind, text, x, y, width and height, then optionally middle. Row order is the
// tab order, so moving a row changes how the keyboard walks the dialog. The bars start at x = 198
// and the value labels beside them end by 177 + 19 = 196, so a wider label would run under its
// bar.
const DialogControl controls[] = {
    {control::qualityBar, K::arrowBar, "", 198, 6, 20, 10},
    {control::zoomBar, K::arrowBar, "", 198, 19, 20, 10},
    {control::lifeTimeBar, K::arrowBar, "", 198, 32, 20, 9},
    {control::deformationBar, K::arrowBar, "", 198, 44, 20, 9},
    {control::resolutionCombo, K::dropDownList, "", 69, 72, 57, 48},
    {control::brightnessBar, K::arrowBar, "", 105, 93, 20, 9},
    {control::colourCheck, K::checkBox, "Цвет", 183, 75, 33, 10},
    {control::lightingCheck, K::checkBox, "Освещение", 162, 93, 54, 10},
    {control::ok, K::defaultButton, "OK", 45, 156, 50, 14},
    {control::cancel, K::pushButton, "Cancel", 129, 156, 50, 14},
    {control::webLink, K::link, QUILLANE_CONTACT_WEB_LINK, 123, 135, 87, 12},
    {control::unused, K::groupBox, "", 6, 0, 216, 61},
    {control::unused, K::label, "Качество (10-100):", 9, 9, 89, 8},
    {control::unused, K::noWrapLabel, "Коэффициент уменьшения картинки (10-100%):", 9, 21, 163, 8, middle},
    {control::unused, K::noWrapLabel, "Число деформаций одной фигуры (100-800):", 9, 34, 150, 8, middle},
    {control::unused, K::label, "Интенсивность деформации фигуры (1 - 10):", 10, 46, 151, 8, middle},
    {control::qualityLabel, K::noWrapLabel, "Static", 177, 8, 15, 8, middle},
    {control::zoomLabel, K::label, "Static", 177, 20, 15, 8, middle},
    {control::lifeTimeLabel, K::label, "Static", 177, 34, 18, 8, middle},
    {control::deformationLabel, K::label, "Static", 177, 46, 19, 8, middle},
    {control::unused, K::label, "Разрешение:", 9, 72, 48, 15, middle},
    {control::unused, K::groupBox, "", 6, 63, 216, 48},
    {control::unused, K::label, "Яркость (10 - 250):", 9, 95, 64, 8, middle},
    {control::brightnessLabel, K::label, "Static", 84, 95, 19, 8, middle},
    {control::unused, K::centredLabel, QUILLANE_ABOUT_TEXT, 54, 114, 120, 18},
    {control::unused, K::groupBox, "", 6, 148, 216, 26},
    {control::mailLink, K::link, QUILLANE_CONTACT_MAIL_ADDRESS, 15, 135, 84, 12},
};

} // namespace

// The count is computed from the array, so a new row needs no change here. The template only
// points at the rows, which live as long as the program.
const DialogTemplate settingsDialogTemplate = {
    112,
    0x0419,
    0, 0, 229, 183,
    "    Quillane v.1.0 - Настройки",
    "MS Sans Serif",
    8,
    static_cast<int32_t>(sizeof controls / sizeof controls[0]),
    controls,
};
