// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the settings dialog's size on Linux: the scale that the desktop
// asks for (Xft.dpi among the X resources, GDK_SCALE, QT_SCALE_FACTOR), and
// the horizontal base unit widened, where a face runs wide, until every
// one-line caption fits: a caption that wraps (a label) within its own
// control, one that does not (a no-wrap label) short of the next control
// on its row, a check box's text beside its box.
//
// Limits: the scale is held between 1 and 4: a desktop that asks for less
// than 96 dpi gets the dialog at its normal size.
//
// Libraries: the C library.
#pragma once

#include "platform/dialog_layout.h"

// The largest of Xft.dpi / 96 (from the X resource text, nullptr when the
// server has none), GDK_SCALE and QT_SCALE_FACTOR (nullptr when unset); a
// value that is not a number in range counts as unset. 1 when none is given.
double dialogScale(const char* resources, const char* gdkScale, const char* qtScaleFactor);

// Pixels that a text needs on one line in the dialog's font.
using TextWidth = int (*)(const char* text);

// The least horizontal base unit, at least baseX, at which every caption
// of the template meant for one line fits (captions the dialog never
// addresses, of one line's height at baseY; check boxes, whose box takes
// checkBoxRoom pixels).
int fittingBaseX(const DialogTemplate& dialog, int baseX, int baseY, TextWidth width, int checkBoxRoom);
