/*
 * Holds the settings dialog as constant data: texts that a build may replace, a table of controls,
 * and the template that points to both the table and its length. Nothing here runs when the dialog
 * opens; the platform reads the template through its pointers, which stay valid because the data
 * is static.
 */
#include "app/dialog_template.h"

#ifndef QUILLANE_CONTACT_MAIL_LINK
// A build can define its own text beforehand. The address below is this link without its scheme,
// so a build replacing one should replace the other too.
#define QUILLANE_CONTACT_MAIL_LINK "mailto:quillane@example.org"
#endif
#ifndef QUILLANE_CONTACT_MAIL_ADDRESS
#define QUILLANE_CONTACT_MAIL_ADDRESS "quillane@example.org"
#endif
#ifndef QUILLANE_CONTACT_WEB_LINK
// Serves both as the exported link and as the caption of the web button, so a long address must
// still fit 87 units.
#define QUILLANE_CONTACT_WEB_LINK "https://example.org/"
#endif
#ifndef QUILLANE_ABOUT_TEXT
// The line break splits the text over a label 18 units high, which leaves room for two lines.
#define QUILLANE_ABOUT_TEXT "Quillane v.1.0\nфрактальная заставка"
#endif

// Constants at namespace scope are private to their file by default; the extern declarations in
// the header are what make these three visible elsewhere.
const char* const contactMailLink = QUILLANE_CONTACT_MAIL_LINK;
const char* const contactWebLink = QUILLANE_CONTACT_WEB_LINK;
const char* const aboutText = QUILLANE_ABOUT_TEXT;

namespace {

using namespace style;
using K = ControlKind;

// Each row ends in x, y, width and height in dialog units. The order of rows is the Tab order, so
// moving one changes keyboard navigation. Frames and fixed captions share control::unused and
// cannot be told apart by id, while the "Static" labels have ids through which their text can be
// replaced. The combo box's height of 48 includes its opened list.
const DialogControl controls[] = {
    {control::qualityBar, K::scrollBar, "", horizontalBar | tabStop, 198, 6, 20, 10},
    {control::zoomBar, K::scrollBar, "", horizontalBar | tabStop, 198, 19, 20, 10},
    {control::lifeTimeBar, K::scrollBar, "", horizontalBar | tabStop, 198, 32, 20, 9},
    {control::deformationBar, K::scrollBar, "", horizontalBar | tabStop, 198, 44, 20, 9},
    {control::resolutionCombo, K::comboBox, "", dropDownList | verticalScroll | tabStop, 69, 72, 57, 48},
    {control::brightnessBar, K::scrollBar, "", horizontalBar | tabStop, 105, 93, 20, 9},
    {control::colourCheck, K::button, "Цвет", autoCheckBox | tabStop, 183, 75, 33, 10},
    {control::lightingCheck, K::button, "Освещение", autoCheckBox | tabStop, 162, 93, 54, 10},
    {control::ok, K::button, "OK", defaultPushButton | tabStop, 45, 156, 50, 14},
    {control::cancel, K::button, "Cancel", pushButton | tabStop, 129, 156, 50, 14},
    {control::webLink, K::button, QUILLANE_CONTACT_WEB_LINK, pushButton | flat | tabStop, 123, 135, 87, 12},
    {control::unused, K::button, "", groupBox, 6, 0, 216, 61},
    {control::unused, K::staticText, "Качество (10-100):", leftText | group, 9, 9, 89, 8},
    {control::unused, K::staticText, "Коэффициент уменьшения картинки (10-100%):", leftNoWordWrap | centerImage | group, 9, 21, 163, 8},
    {control::unused, K::staticText, "Число деформаций одной фигуры (100-800):", leftNoWordWrap | centerImage | group, 9, 34, 150, 8},
    {control::unused, K::staticText, "Интенсивность деформации фигуры (1 - 10):", leftText | centerImage | group, 10, 46, 151, 8},
    {control::qualityLabel, K::staticText, "Static", leftNoWordWrap | centerImage | group, 177, 8, 15, 8},
    {control::zoomLabel, K::staticText, "Static", leftText | centerImage | group, 177, 20, 15, 8},
    {control::lifeTimeLabel, K::staticText, "Static", leftText | centerImage | group, 177, 34, 18, 8},
    {control::deformationLabel, K::staticText, "Static", leftText | centerImage | group, 177, 46, 19, 8},
    {control::unused, K::staticText, "Разрешение:", leftText | centerImage | group, 9, 72, 48, 15},
    {control::unused, K::button, "", groupBox, 6, 63, 216, 48},
    {control::unused, K::staticText, "Яркость (10 - 250):", leftText | centerImage | group, 9, 95, 64, 8},
    {control::brightnessLabel, K::staticText, "Static", leftText | centerImage | group, 84, 95, 19, 8},
    {control::unused, K::staticText, QUILLANE_ABOUT_TEXT, centerText | group, 54, 114, 120, 18},
    {control::unused, K::button, "", groupBox, 6, 148, 216, 26},
    {control::mailLink, K::button, QUILLANE_CONTACT_MAIL_ADDRESS, pushButton | flat | tabStop, 15, 135, 84, 12},
};

} // namespace

// The control count comes from the array's size, so an added row is counted by itself. Dialog
// units scale with the font, so another font or size would resize the whole layout; setFont has to
// stay for the font fields to apply.
const DialogTemplate settingsDialogTemplate = {
    112,
    0x0419,
    popup | caption | systemMenu | modalFrame | center | setFont,
    0, 0, 229, 183,
    "    Quillane v.1.0 - Настройки",
    "MS Sans Serif",
    8,
    static_cast<int32_t>(sizeof controls / sizeof controls[0]),
    controls,
};
