// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: the settings dialog on Win32: dialog resource 112 run modally over
// the host window, its procedure, which turns WM_INITDIALOG, the arrows of
// WM_HSCROLL and the clicks of WM_COMMAND into the program's dialog events,
// and the control calls of the shared dialog. The dialog and its texts go
// through the Unicode ("W") functions, so the Russian labels show on every
// system code page, not only on 1251.
//
// Limits: none.
//
// Libraries: user32, shell32 (ShellExecuteW).
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/dialog_controls.h"
#include "platform/entry_points.h"
#include "platform/windows/dialog_styles.h"
#include "platform/windows/win32_host.h"
#include "platform/windows/win32_text.h"

static_assert(showNormal == SW_SHOWNORMAL);
static_assert(control::ok == IDOK && control::cancel == IDCANCEL);

static_assert(win32::popup == WS_POPUP && win32::child == WS_CHILD && win32::visible == WS_VISIBLE);
static_assert(win32::caption == WS_CAPTION && win32::verticalScroll == WS_VSCROLL);
static_assert(win32::systemMenu == WS_SYSMENU && win32::group == WS_GROUP && win32::tabStop == WS_TABSTOP);
static_assert(win32::modalFrame == DS_MODALFRAME && win32::setFont == DS_SETFONT && win32::center == DS_CENTER);
static_assert(win32::horizontalBar == SBS_HORZ && win32::dropDownList == CBS_DROPDOWNLIST);
static_assert(win32::pushButton == BS_PUSHBUTTON && win32::defaultPushButton == BS_DEFPUSHBUTTON);
static_assert(win32::autoCheckBox == BS_AUTOCHECKBOX && win32::groupBox == BS_GROUPBOX && win32::flat == BS_FLAT);
static_assert(win32::leftText == SS_LEFT && win32::centerText == SS_CENTER);
static_assert(win32::leftNoWordWrap == SS_LEFTNOWORDWRAP && win32::centerImage == SS_CENTERIMAGE);

namespace {

// Smaller fonts made for texts that the dialog's own font makes wider than
// their controls (a system's font need not measure as the one the template
// was laid out with); they live as long as the dialog.
HFONT fittedFonts[32];
int fittedCount = 0;

// The text fits the control in that font: a single line (a static that
// centres its text vertically, or a button) within the control's width, a
// wrapping static within its height; a check box's text right of its box, a
// push button's inside its edges.
bool textFits(HWND control, HFONT font, const std::wstring& text, bool isStatic, uint32_t style)
{
    RECT client{};
    GetClientRect(control, &client);
    LONG roomW = client.right;
    UINT format = DT_CALCRECT;
    if (isStatic) {
        const uint32_t type = style & SS_TYPEMASK;
        const bool wraps = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(style & SS_CENTERIMAGE);
        format |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
    } else {
        format |= DT_SINGLELINE;
        const uint32_t kind = style & BS_TYPEMASK;
        roomW -= (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) ? GetSystemMetrics(SM_CXMENUCHECK) + 4
                                                                  : 2 * GetSystemMetrics(SM_CXEDGE);
    }
    const HDC context = GetDC(control);
    const HGDIOBJ old = SelectObject(context, font);
    RECT needed{0, 0, roomW, 0};
    DrawTextW(context, text.c_str(), -1, &needed, format);
    SelectObject(context, old);
    ReleaseDC(control, context);
    return needed.right <= roomW && needed.bottom <= client.bottom;
}

// Gives a static or button whose text does not fit it the largest smaller
// font of the same face that it fits (6 pixels high at the least).
void fitText(HWND control)
{
    wchar_t kind[16] = L"";
    GetClassNameW(control, kind, 16);
    const auto style = static_cast<uint32_t>(GetWindowLongW(control, GWL_STYLE));
    const bool isStatic = lstrcmpiW(kind, L"Static") == 0;
    const bool isButton = lstrcmpiW(kind, L"Button") == 0 && (style & BS_TYPEMASK) != BS_GROUPBOX;
    const int length = GetWindowTextLengthW(control);
    if ((!isStatic && !isButton) || length <= 0)
        return;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW shape{};
    if (!font || textFits(control, font, text, isStatic, style) || !GetObjectW(font, sizeof shape, &shape))
        return;
    const LONG height = shape.lfHeight < 0 ? -shape.lfHeight : shape.lfHeight;
    for (LONG h = height - 1; h >= 6 && fittedCount < 32; --h) {
        shape.lfHeight = shape.lfHeight < 0 ? -h : h;
        shape.lfWidth = 0;
        const HFONT smaller = CreateFontIndirectW(&shape);
        if (!smaller)
            return;
        if (textFits(control, smaller, text, isStatic, style) || h == 6) {
            fittedFonts[fittedCount++] = smaller;
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(smaller), TRUE);
            return;
        }
        DeleteObject(smaller);
    }
}

void deleteFittedFonts()
{
    for (int i = 0; i < fittedCount; ++i)
        DeleteObject(fittedFonts[i]);
    fittedCount = 0;
}

// Only the arrows of a bar step (SB_LINELEFT, SB_LINERIGHT): the thumb is
// never placed, so the bars act as pairs of arrow buttons. Only clicks
// (BN_CLICKED) press, Enter and Escape included; the list's and the check
// boxes' notifications say nothing. TRUE gives the focus to the first tab
// stop, and tells the dialog manager that OK and Cancel were handled.
INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        settingsDialogEvent(dialog, {DialogEventKind::opened});
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            fitText(child);
        return TRUE;
    case WM_HSCROLL: {
        const WORD code = LOWORD(wParam);
        const auto bar = reinterpret_cast<HWND>(lParam);
        if (bar && (code == SB_LINELEFT || code == SB_LINERIGHT))
            settingsDialogEvent(dialog, {code == SB_LINELEFT ? DialogEventKind::steppedLeft
                                                             : DialogEventKind::steppedRight,
                                         GetDlgCtrlID(bar)});
        return FALSE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED)
            settingsDialogEvent(dialog, {DialogEventKind::pressed, id});
        return id == IDOK || id == IDCANCEL;
    }
    default:
        return FALSE;
    }
}

HWND controlOf(DialogHandle dialog, int32_t id) { return GetDlgItem(static_cast<HWND>(dialog), id); }

} // namespace

intptr_t showSettingsDialog(HostWindow host, GivenWindow owner, const DialogTemplate& layout)
{
    // The resource tool made the dialog resource from the same template.
    const INT_PTR result = DialogBoxParamW(win32Process.instance, MAKEINTRESOURCEW(layout.resourceId),
                                           owner ? reinterpret_cast<HWND>(owner) : windowOf(host),
                                           dialogProcedure, 0);
    deleteFittedFonts();
    return result == IDOK ? IDOK : IDCANCEL; // a dialog that could not be made (-1 or 0) acts as Cancel
}

void comboAddString(DialogHandle dialog, int32_t combo, const char* text)
{
    const std::wstring wide = wideFromUtf8(text);
    SendMessageW(controlOf(dialog, combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void comboSetSelection(DialogHandle dialog, int32_t combo, int32_t index)
{
    SendMessageW(controlOf(dialog, combo), CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
}

int32_t comboSelection(DialogHandle dialog, int32_t combo)
{
    return static_cast<int32_t>(SendMessageW(controlOf(dialog, combo), CB_GETCURSEL, 0, 0));
}

void setCheck(DialogHandle dialog, int32_t checkBox, int32_t checked)
{
    SendMessageW(controlOf(dialog, checkBox), BM_SETCHECK, static_cast<WPARAM>(checked), 0);
}

int32_t getCheck(DialogHandle dialog, int32_t checkBox)
{
    return static_cast<int32_t>(SendMessageW(controlOf(dialog, checkBox), BM_GETCHECK, 0, 0));
}

void setItemText(DialogHandle dialog, int32_t id, const char* text)
{
    SetDlgItemTextW(static_cast<HWND>(dialog), id, wideFromUtf8(text).c_str());
    fitText(GetDlgItem(static_cast<HWND>(dialog), id));
}

void setScrollRange(DialogHandle dialog, int32_t bar, int32_t minimum, int32_t maximum)
{
    SetScrollRange(controlOf(dialog, bar), SB_CTL, minimum, maximum, FALSE);
}

void endDialog(DialogHandle dialog, intptr_t result) { EndDialog(static_cast<HWND>(dialog), result); }

void showSaveFailure(DialogHandle dialog, const char* caption, const char* text)
{
    MessageBoxW(static_cast<HWND>(dialog), wideFromUtf8(text).c_str(), wideFromUtf8(caption).c_str(),
                MB_OK | MB_ICONERROR);
}

void openLink(const char* link, int32_t showCommand)
{
    ShellExecuteW(nullptr, nullptr, wideFromUtf8(link).c_str(), nullptr, nullptr, showCommand);
}
