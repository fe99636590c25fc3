// Platform: Linux (X11; run by hand or as an xscreensaver hack).
//
// Provides: the settings dialog on Linux: FLTK 1.3 renders the shared template
// (its controls, ids, texts, order and places in dialog units), reports what
// the user does to the shared dialog (opened, an arrow bar stepped, a button
// pressed) and serves its control calls. As with the Windows dialog
// manager, Enter presses the push button that has the focus (Cancel, a link)
// and OK wherever else the focus is; Escape and the close box act as Cancel.
// The window is a fixed-size dialog transient for the host window, so that
// window managers neither maximise it nor give it a place of its own.
//
// Dialog units become pixels as Windows converts them, with the base units
// measured from the dialog's font (DejaVu Sans through Xft at size 11:
// 7 x 14 pixels), the horizontal one widened where the face runs wide, so
// that every Russian caption fits on one line (dialog_units.h). The font is
// a proportional sans face that has Cyrillic, as fontconfig finds one (a
// face without it shows every caption blank), at 11 pixels times the scale
// that the desktop asks for (Xft.dpi, GDK_SCALE, QT_SCALE_FACTOR): at 192
// dpi the whole dialog is twice as large.
//
// Limits: its owner, the host window, stays hidden (unmapped) while the
// dialog is shown; it needs an X display, and without one it acts as Cancel.
//
// Libraries: FLTK 1.3 (with Xft fonts), Xlib; posix_spawn for the links
// (xdg-open).
#include "platform/dialog_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <vector>
#include <X11/Xatom.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/entry_points.h"
#include "platform/linux/dialog_units.h"
#include "platform/linux/icon_image.h"
#include "platform/linux/x11_host_window.h"
#include "platform/linux/fltk_dialog.h"

extern char** environ;

namespace {

constexpr int normalFontSize = 11;

struct FltkDialog {
    Fl_Double_Window* window = nullptr;
    const DialogTemplate* layout = nullptr;
    std::vector<Fl_Widget*> controls; // in the layout's order
    int baseX = 7, baseY = 14;
    int fontSize = normalFontSize; // pixels
    intptr_t result = control::cancel;
};

// The font's pixels at the scale that the desktop asks for.
int desktopFontSize(Display* display)
{
    const double scale =
        dialogScale(XResourceManagerString(display), std::getenv("GDK_SCALE"), std::getenv("QT_SCALE_FACTOR"));
    return static_cast<int>(std::lround(normalFontSize * scale));
}

// Pixels of the normal size's n, at the dialog's font size.
int scaled(const FltkDialog& d, int n) { return (n * d.fontSize + normalFontSize / 2) / normalFontSize; }

// A proportional sans face with Cyrillic for the dialog's font (FLTK's
// Helvetica), when fontconfig has one; else FLTK's own choice stands, the
// Russian captions show blank, and standard error says why.
void chooseCyrillicFace()
{
    static std::string face; // FLTK keeps the name's address
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ru:spacing=proportional"));
    if (!pattern)
        return;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcLangSet* languages = nullptr;
    FcChar8* family = nullptr;
    if (match && FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ru")) == FcLangEqual &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
        // FLTK's Xft names start with a style letter: a space for plain.
        face = std::string(" ") + reinterpret_cast<const char*>(family);
        Fl::set_font(FL_HELVETICA, face.c_str());
    } else {
        std::fputs("quillane: no installed font has Cyrillic, so the settings dialog's Russian captions show "
                   "blank; install one (on Debian: apt-get install fonts-dejavu-core)\n",
                   stderr);
    }
    if (match)
        FcPatternDestroy(match);
}

int textWidth(const char* text) { return static_cast<int>(std::ceil(fl_width(text))); }

// Windows' rule: the average width of the 52 Latin letters, rounded, and
// the font's height; the width then widened until every caption fits.
void measureBaseUnits(FltkDialog& d)
{
    fl_font(FL_HELVETICA, d.fontSize);
    const double letters = fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    d.baseY = fl_height();
    // A check box's text starts after its box (the font's size) and two gaps.
    d.baseX = fittingBaseX(*d.layout, static_cast<int>((letters / 26.0 + 1.0) / 2.0), d.baseY,
                           textWidth, d.fontSize + 8);
}

int unitsToX(const FltkDialog& d, int units) { return dialogUnitsToX(units, d.baseX); }
int unitsToY(const FltkDialog& d, int units) { return dialogUnitsToY(units, d.baseY); }

// FLTK gives '@' (symbols) and '&' (shortcuts) a meaning in labels.
std::string labelText(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '@' || *p == '&')
            out += *p;
        out += *p;
    }
    return out;
}

// Menu item texts give '/', '\', '&' and '_' a meaning.
std::string menuText(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == '&' || *p == '_')
            out += '\\';
        out += *p;
    }
    return out;
}

// The room a widget's label has, as FLTK draws it: inside the widget's
// frame, 3 pixels from each side where it is aligned to a side; a check
// box's label right of its box.
void labelRoom(const Fl_Widget* widget, int& w, int& h)
{
    h = widget->h() - Fl::box_dh(widget->box());
    if (dynamic_cast<const Fl_Check_Button*>(widget)) {
        w = widget->w() - widget->labelsize() - 2 * (Fl::box_dx(widget->box()) + 2);
        return;
    }
    w = widget->w() - Fl::box_dw(widget->box());
    if (w > 11 && (widget->align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT)))
        w -= 6;
}

// The size of the widget's label as FLTK draws it at its size (wrapped at
// the room's width where the label wraps).
void labelExtent(const Fl_Widget* widget, int& w, int& h)
{
    int roomH = 0;
    labelRoom(widget, w, roomH);
    if (!(widget->align() & FL_ALIGN_WRAP))
        w = 0;
    h = 0;
    fl_font(widget->labelfont(), widget->labelsize());
    fl_measure(widget->label() ? widget->label() : "", w, h, 0);
}

// The label at the dialog's size, or smaller until it fits its widget: the
// dialog's font need not be as narrow as the one the template was laid out
// for.
void fitLabel(Fl_Widget* widget, int fontSize)
{
    int size = fontSize;
    for (; size > (fontSize * 8 + normalFontSize / 2) / normalFontSize; --size) {
        widget->labelsize(size);
        int roomW, roomH, w, h;
        labelRoom(widget, roomW, roomH);
        labelExtent(widget, w, h);
        if (w <= roomW && h <= roomH)
            break;
    }
    widget->labelsize(size);
}

void setLabel(Fl_Widget* widget, const char* text, int fontSize)
{
    widget->copy_label(labelText(text).c_str());
    fitLabel(widget, fontSize);
}

// A label's text as the user reads it, on one line: FLTK's doubled '@' and
// '&' single again, a line break a space; a lone '@' (a symbol) shows as
// "<symbol>" and a lone '&' (a shortcut's mark) not at all.
std::string shownText(const char* label)
{
    std::string out;
    for (const char* p = label ? label : ""; *p; ++p) {
        if ((*p == '@' || *p == '&') && p[1] == *p)
            out += *++p;
        else if (*p == '@')
            out += "<symbol>"; // FLTK draws a symbol there
        else if (*p != '&')     // FLTK underlines the next character instead
            out += *p == '\n' ? ' ' : *p;
    }
    return out;
}

// For the end-to-end tests: with QUILLANE_DIALOG_TEXTS set to a file name,
// each control of the template as shown, a line each in template order:
// its id, its label's size as drawn and the room it has (width and height in
// pixels), and the label's text.
void writeLabels(const FltkDialog& dialog)
{
    const char* name = std::getenv("QUILLANE_DIALOG_TEXTS");
    FILE* file = name && *name ? std::fopen(name, "w") : nullptr;
    if (!file)
        return;
    for (int i = 0; i < dialog.layout->controlCount; ++i) {
        const Fl_Widget* widget = dialog.controls[i];
        int w, h, roomW, roomH;
        labelExtent(widget, w, h);
        labelRoom(widget, roomW, roomH);
        std::fprintf(file, "%d %d %d %d %d %s\n", static_cast<int>(dialog.layout->controls[i].id), w, h,
                     roomW, roomH, shownText(widget->label()).c_str());
    }
    std::fclose(file);
}

void buttonCallback(Fl_Widget* widget, void* data)
{
    settingsDialogEvent(widget->window()->user_data(),
                        {DialogEventKind::pressed, static_cast<int32_t>(reinterpret_cast<intptr_t>(data))});
}

// Escape and the close box.
void windowCallback(Fl_Widget* window, void*)
{
    settingsDialogEvent(window->user_data(), {DialogEventKind::pressed, control::cancel});
}

// A horizontal scroll bar too short for a thumb, as Windows draws one of
// 20 x 10 dialog units: two arrow buttons. Only the arrows act (a click, held
// down it repeats; the arrow keys when it has the focus; the page, Home and
// End keys are taken and do nothing, as on Windows).
class ArrowBar : public Fl_Widget {
public:
    ArrowBar(int x, int y, int w, int h, int32_t id) : Fl_Widget(x, y, w, h), id(id) { box(FL_UP_BOX); }

    void draw() override
    {
        const int half = w() / 2;
        drawArrow(x(), half, pressed == Arrow::left, false);
        drawArrow(x() + half, w() - half, pressed == Arrow::right, true);
        if (Fl::focus() == this)
            draw_focus(FL_NO_BOX, x() + 2, y() + 2, w() - 4, h() - 4);
    }

    int handle(int event) override
    {
        switch (event) {
        case FL_PUSH:
            if (Fl::event_button() != FL_LEFT_MOUSE)
                return 1;
            if (Fl::visible_focus())
                Fl::focus(this);
            pressed = Fl::event_x() < x() + w() / 2 ? Arrow::left : Arrow::right;
            redraw();
            step(pressed);
            Fl::add_timeout(0.4, repeat, this);
            return 1;
        case FL_DRAG:
            return 1;
        case FL_RELEASE:
            if (pressed == Arrow::none)
                return 1;
            Fl::remove_timeout(repeat, this);
            pressed = Arrow::none;
            redraw();
            return 1;
        case FL_FOCUS:
        case FL_UNFOCUS:
            redraw();
            return Fl::visible_focus() ? 1 : 0;
        case FL_KEYBOARD:
            return key(Fl::event_key());
        default:
            return Fl_Widget::handle(event);
        }
    }

private:
    enum class Arrow { none, left, right };
    int32_t id;
    Arrow pressed = Arrow::none;

    void drawArrow(int left, int width, bool down, bool right)
    {
        draw_box(down ? FL_DOWN_BOX : FL_UP_BOX, left, y(), width, h(), FL_BACKGROUND_COLOR);
        const int cx = left + width / 2 + (down ? 1 : 0);
        const int cy = y() + h() / 2 + (down ? 1 : 0);
        const int s = (h() < width ? h() : width) / 4;
        fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
        if (right)
            fl_polygon(cx - s / 2, cy - s, cx - s / 2, cy + s, cx + s / 2 + 1, cy);
        else
            fl_polygon(cx + s / 2, cy - s, cx + s / 2, cy + s, cx - s / 2 - 1, cy);
    }

    void step(Arrow arrow)
    {
        settingsDialogEvent(window()->user_data(),
                            {arrow == Arrow::left ? DialogEventKind::steppedLeft : DialogEventKind::steppedRight, id});
    }

    int key(int k)
    {
        switch (k) {
        case FL_Left:
        case FL_Up:
            step(Arrow::left);
            return 1;
        case FL_Right:
        case FL_Down:
            step(Arrow::right);
            return 1;
        case FL_Page_Up:
        case FL_Page_Down:
        case FL_Home:
        case FL_End:
            return 1;
        default:
            return 0;
        }
    }

    static void repeat(void* data)
    {
        auto* bar = static_cast<ArrowBar*>(data);
        if (bar->pressed == Arrow::none)
            return;
        bar->step(bar->pressed);
        Fl::repeat_timeout(0.05, repeat, data);
    }
};

bool isEnter(int key) { return key == FL_Enter || key == FL_KP_Enter; }

// A push button. The one that has the focus takes Enter and wears the
// default outline; OK, the default push button, has both while the focus
// is on a control that is not a push button.
class PushButton : public Fl_Button {
public:
    PushButton(int x, int y, int w, int h, bool isDefault) : Fl_Button(x, y, w, h), isDefault(isDefault) {}
    int handle(int event) override
    {
        switch (event) {
        case FL_KEYBOARD:
            if (Fl::focus() == this && isEnter(Fl::event_key()))
                return press();
            break;
        case FL_SHORTCUT:
            if (isDefault && isEnter(Fl::event_key()) && !focusOnPushButton())
                return press();
            break;
        case FL_FOCUS:
        case FL_UNFOCUS:
            // The outline moves between this button and the default one.
            if (window())
                window()->redraw();
            break;
        default:
            break;
        }
        return Fl_Button::handle(event);
    }
    void draw() override
    {
        Fl_Button::draw();
        if (Fl::focus() == this || (isDefault && !focusOnPushButton())) {
            fl_color(FL_FOREGROUND_COLOR);
            fl_rect(x(), y(), w(), h());
        }
    }

private:
    bool isDefault;

    int press()
    {
        simulate_key_action();
        do_callback();
        return 1;
    }
    bool focusOnPushButton() const
    {
        const Fl_Widget* focus = Fl::focus();
        return focus && focus != this && focus->window() == window() && dynamic_cast<const PushButton*>(focus);
    }
};

// A group box's frame starts half a line below its top, where its caption would be.
class GroupFrame : public Fl_Box {
public:
    GroupFrame(int x, int y, int w, int h, int captionHeight) : Fl_Box(x, y, w, h), captionHeight(captionHeight) {}
    void draw() override
    {
        const int top = captionHeight / 2;
        draw_box(FL_ENGRAVED_FRAME, x(), y() + top, w(), h() - top, FL_BACKGROUND_COLOR);
    }

private:
    int captionHeight;
};

// A label's text as a Windows static draws it: a plain or centred label
// wraps, a no-wrap label does not; a label in the middle is centred between
// its top and bottom, any other starts at its top.
Fl_Align labelAlign(const DialogControl& c)
{
    Fl_Align align = FL_ALIGN_INSIDE;
    if (c.kind == ControlKind::centredLabel)
        align |= FL_ALIGN_WRAP;
    else
        align |= FL_ALIGN_LEFT | (c.kind == ControlKind::label ? FL_ALIGN_WRAP : 0);
    if (!c.middle)
        align |= FL_ALIGN_TOP;
    return align;
}

Fl_Widget* makeControl(FltkDialog& d, const DialogControl& c)
{
    const int x = unitsToX(d, c.x), y = unitsToY(d, c.y);
    const int w = unitsToX(d, c.width), h = unitsToY(d, c.height);
    void* id = reinterpret_cast<void*>(static_cast<intptr_t>(c.id));
    Fl_Widget* widget = nullptr;
    switch (c.kind) {
    case ControlKind::arrowBar:
        widget = new ArrowBar(x, y, w, h, c.id);
        break;
    case ControlKind::dropDownList: {
        // The template's height includes the dropped list; the box itself is one line.
        auto* choice = new Fl_Choice(x, y, w, fl_height() + scaled(d, 8));
        choice->textsize(d.fontSize);
        widget = choice;
        break;
    }
    case ControlKind::groupBox:
        widget = new GroupFrame(x, y, w, h, d.baseY);
        break;
    case ControlKind::checkBox:
    case ControlKind::pushButton:
    case ControlKind::defaultButton:
    case ControlKind::link: {
        Fl_Button* button;
        if (c.kind == ControlKind::checkBox)
            button = new Fl_Check_Button(x, y, w, h);
        else
            button = new PushButton(x, y, w, h, c.kind == ControlKind::defaultButton);
        button->callback(buttonCallback, id);
        if (c.kind == ControlKind::link) {
            button->box(FL_BORDER_BOX);
            button->down_box(FL_BORDER_BOX);
        }
        widget = button;
        break;
    }
    case ControlKind::label:
    case ControlKind::centredLabel:
    case ControlKind::noWrapLabel: {
        // FLTK keeps a side label 3 pixels from each side of its box; a
        // Windows static draws from its edge.
        const Fl_Align align = labelAlign(c);
        const int inset = (align & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT)) && w + 6 > 11 ? 3 : 0;
        widget = new Fl_Box(x - inset, y, w + 2 * inset, h);
        widget->align(align);
        break;
    }
    }
    widget->labelfont(FL_HELVETICA);
    widget->labelsize(d.fontSize);
    if (c.text[0])
        setLabel(widget, c.text, d.fontSize);
    return widget;
}

void setIcon(Fl_Window* window)
{
    uint8_t rgba[iconImageBytes];
    iconImageRgba(rgba);
    // The window keeps a copy.
    const Fl_RGB_Image icon(rgba, iconSize, iconSize, 4);
    window->icon(&icon);
}

// Tab takes the focus from widget to widget in the order in which they are
// the window's children, the template's. The settings dialog's template
// lists the web link (on the right) after Cancel and the mail link (on the
// left) last of all, so that Tab would jump right, then back left: a link
// listed after a link to its right is moved before that one, and Tab goes
// along the row of links as it is read.
void putLinksInReadingOrder(FltkDialog& d)
{
    int first = -1;
    for (int i = 0; i < d.layout->controlCount; ++i) {
        const DialogControl& c = d.layout->controls[i];
        if (c.kind != ControlKind::link || !d.controls[i])
            continue;
        if (first < 0)
            first = i;
        else if (c.x < d.layout->controls[first].x)
            d.window->insert(*d.controls[i], d.window->find(d.controls[first]));
    }
}

// The first control with a tab stop, which has the focus once the dialog is opened.
Fl_Widget* firstTabStop(const FltkDialog& d)
{
    for (int i = 0; i < d.layout->controlCount; ++i)
        if (takesTabStop(d.layout->controls[i].kind))
            return d.controls[i];
    return nullptr;
}

// Shows the window as a dialog (_NET_WM_WINDOW_TYPE_DIALOG) transient for
// its owner. FLTK maps a window as it makes it, so the server is held while
// the window is made and marked: a window manager reads the marks when it
// handles the map, and so sees them. Its size hints hold it at one size
// (minimum = maximum).
void showDialogWindow(Fl_Window* window, Window owner)
{
    window->size_range(window->w(), window->h(), window->w(), window->h());
    XGrabServer(fl_display);
    window->show();
    if (const Window xid = fl_xid(window)) {
        const Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialogType = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dialogType), 1);
        XSetTransientForHint(fl_display, xid, owner ? owner : RootWindow(fl_display, fl_screen));
    }
    XUngrabServer(fl_display);
    XFlush(fl_display);
}

void dialogCannotBeShown(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::fputs("quillane: the settings dialog cannot be shown: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    // FLTK cannot go on; the program ends as after Cancel.
    std::exit(0);
}

} // namespace

intptr_t showSettingsDialog(HostWindow, GivenWindow owner, const DialogTemplate& t)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quillane: the settings dialog cannot be shown: no X display\n");
        return control::cancel;
    }
    Fl::fatal = dialogCannotBeShown;
    fl_open_display(display);
    FltkDialog dialog;
    dialog.layout = &t;
    dialog.controls.assign(static_cast<size_t>(t.controlCount), nullptr);
    dialog.fontSize = desktopFontSize(display);
    FL_NORMAL_SIZE = dialog.fontSize;
    chooseCyrillicFace();
    measureBaseUnits(dialog);
    const int width = unitsToX(dialog, t.width), height = unitsToY(dialog, t.height);
    int areaX, areaY, areaW, areaH;
    Fl::screen_work_area(areaX, areaY, areaW, areaH);
    auto* window = new Fl_Double_Window(areaX + (areaW - width) / 2, areaY + (areaH - height) / 2, width, height);
    dialog.window = window;
    window->copy_label(t.title);
    window->user_data(&dialog);
    window->callback(windowCallback);
    fl_font(FL_HELVETICA, dialog.fontSize);
    for (int i = 0; i < t.controlCount; ++i)
        dialog.controls[i] = makeControl(dialog, t.controls[i]);
    putLinksInReadingOrder(dialog);
    window->end();
    window->set_modal();
    setIcon(window);

    Fl_Widget* focus = firstTabStop(dialog);
    settingsDialogEvent(&dialog, {DialogEventKind::opened});
    if (focus)
        focus->take_focus();
    showDialogWindow(window, owner ? static_cast<Window>(reinterpret_cast<uintptr_t>(owner)) : hostX11WindowId());
    if (focus)
        focus->take_focus();
    writeLabels(dialog);
    while (window->shown())
        Fl::wait();
    const intptr_t result = dialog.result;
    delete window;
    return result;
}

namespace {

Fl_Widget* controlOf(DialogHandle handle, int32_t id)
{
    const auto* dialog = static_cast<const FltkDialog*>(handle);
    for (int i = 0; i < dialog->layout->controlCount; ++i)
        if (dialog->layout->controls[i].id == id)
            return dialog->controls[i];
    return nullptr;
}

} // namespace

void comboAddString(DialogHandle dialog, int32_t combo, const char* text)
{
    if (auto* choice = dynamic_cast<Fl_Choice*>(controlOf(dialog, combo)))
        choice->add(menuText(text).c_str(), 0, nullptr, nullptr, 0);
}

void comboSetSelection(DialogHandle dialog, int32_t combo, int32_t index)
{
    auto* choice = dynamic_cast<Fl_Choice*>(controlOf(dialog, combo));
    if (!choice)
        return;
    if (index >= 0 && index < choice->size() - 1)
        choice->value(index);
    else
        choice->value(static_cast<const Fl_Menu_Item*>(nullptr));
    choice->redraw();
}

int32_t comboSelection(DialogHandle dialog, int32_t combo)
{
    const auto* choice = dynamic_cast<const Fl_Choice*>(controlOf(dialog, combo));
    return choice ? choice->value() : -1;
}

void setCheck(DialogHandle dialog, int32_t checkBox, int32_t checked)
{
    if (auto* button = dynamic_cast<Fl_Button*>(controlOf(dialog, checkBox)))
        button->value(checked ? 1 : 0);
}

int32_t getCheck(DialogHandle dialog, int32_t checkBox)
{
    const auto* button = dynamic_cast<const Fl_Button*>(controlOf(dialog, checkBox));
    return button && button->value() ? 1 : 0;
}

void setItemText(DialogHandle dialog, int32_t id, const char* text)
{
    if (Fl_Widget* widget = controlOf(dialog, id)) {
        setLabel(widget, text, static_cast<const FltkDialog*>(dialog)->fontSize);
        widget->redraw();
    }
}

void setScrollRange(DialogHandle, int32_t, int32_t, int32_t)
{
    // The bar's range comes from the dialog's own table: this short bar has no thumb to place.
}

void endDialog(DialogHandle handle, intptr_t result)
{
    auto* dialog = static_cast<FltkDialog*>(handle);
    dialog->result = result;
    dialog->window->hide();
}

namespace {

// A modal box of fixed size centred over owner (over the screen's work area
// when there is none) and transient for it, with an exclamation mark, the
// text and one button "OK", as on Windows; Enter, Escape and the close box
// close it.
void runMessageBox(const char* caption, const char* text, const Fl_Window* owner, int fontSize)
{
    const std::string label = labelText(text);
    fl_font(FL_HELVETICA, fontSize);
    int textW = 0, textH = 0;
    fl_measure(label.c_str(), textW, textH, 0);
    const auto scaled = [fontSize](int n) { return (n * fontSize + normalFontSize / 2) / normalFontSize; };
    const int margin = scaled(12), icon = scaled(40), buttonW = scaled(80), buttonH = scaled(26);
    const int bodyH = textH > icon ? textH : icon;
    const int w = margin + icon + margin + textW + margin;
    const int h = margin + bodyH + margin + buttonH + margin;
    int areaX, areaY, areaW, areaH;
    if (owner)
        areaX = owner->x(), areaY = owner->y(), areaW = owner->w(), areaH = owner->h();
    else
        Fl::screen_work_area(areaX, areaY, areaW, areaH);
    Fl_Window box(areaX + (areaW - w) / 2, areaY + (areaH - h) / 2, w, h);
    box.copy_label(caption);
    auto* mark = new Fl_Box(margin, margin, icon, icon, "!");
    mark->box(FL_THIN_UP_BOX);
    mark->color(FL_WHITE);
    mark->labelfont(FL_TIMES_BOLD);
    mark->labelsize(scaled(34));
    mark->labelcolor(FL_BLUE);
    auto* message = new Fl_Box(margin + icon + margin, margin, textW, bodyH);
    message->copy_label(label.c_str());
    message->labelfont(FL_HELVETICA);
    message->labelsize(fontSize);
    message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_TOP);
    auto* ok = new Fl_Return_Button(w - margin - buttonW, h - margin - buttonH, buttonW, buttonH, "OK");
    ok->labelsize(fontSize);
    ok->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
    box.end();
    box.set_modal();
    showDialogWindow(&box, owner ? fl_xid(owner) : 0);
    while (box.shown())
        Fl::wait();
}

void boxCannotBeShown(const char*, ...)
{
    // The failure's text is already on standard error; the program ends as after OK.
    std::exit(0);
}

} // namespace

// The message box over the dialog; the text also goes to standard error,
// on one line.
void showSaveFailure(DialogHandle handle, const char* caption, const char* text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    std::fprintf(stderr, "quillane: %s\n", line.c_str());
    const FltkDialog& dialog = *static_cast<FltkDialog*>(handle);
    runMessageBox(caption, text, dialog.window, dialog.fontSize);
}

void showErrorBox(const char* caption, const char* text)
{
    if (!fl_display) {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        Fl::fatal = boxCannotBeShown;
        fl_open_display(display);
    }
    runMessageBox(caption, text, nullptr, desktopFontSize(fl_display));
}

namespace {

void reapLinkOpener(void* data)
{
    const auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(data));
    if (waitpid(pid, nullptr, WNOHANG) == 0)
        Fl::repeat_timeout(0.5, reapLinkOpener, data);
}

} // namespace

// Both links open the same way: xdg-open has no show command. No shell is
// involved, so the link reaches xdg-open as one argument whatever it holds.
void openLink(const char* link, int32_t)
{
    char program[] = "xdg-open";
    std::string argument = link;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, arguments, environ) != 0)
        return;
    Fl::add_timeout(0.5, reapLinkOpener, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
}
