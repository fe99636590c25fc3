// The settings dialog of quillane.scr, built from resource 112, driven from
// outside as a user would: scroll-bar arrows, check boxes, OK and Cancel,
// with the registry of the current user as its store.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/dialog_styles.h"
#include "platform/windows/win32_text.h"
#include "app/dialog_template.h"
#include "app/save_failure_message.h"
#include "core/settings.h"
#include "tests/windows/registry_fixture.h"
#include "tests/windows/saver_process.h"

namespace {

constexpr DWORD windowTimeout = 20000;

class SettingsDialog : public SettingsKeyTest {
protected:
    // Starts quillane.scr with the argument text and waits for its dialog.
    void open(const wchar_t* argumentText = L"/c")
    {
        saver = startSaver(argumentText);
        ASSERT_TRUE(saver.started) << "cannot start quillane.scr";
        dialog = waitForWindow(L"#32770", wideFromUtf8(settingsDialogTemplate.title).c_str(), windowTimeout);
        ASSERT_NE(dialog, nullptr) << "the settings dialog did not appear";
    }
    // Presses a button and expects the program to end with exit code 0.
    void press(int id)
    {
        SendMessageW(item(id), BM_CLICK, 0, 0);
        EXPECT_EQ(waitForExit(saver, windowTimeout), 0);
    }
    void TearDown() override
    {
        endSaver(saver);
        SettingsKeyTest::TearDown();
    }

    HWND item(int id) const { return GetDlgItem(dialog, id); }
    std::wstring label(int id) const { return windowText(item(id)); }
    void arrow(int bar, WPARAM code) const
    {
        SendMessageW(dialog, WM_HSCROLL, code, reinterpret_cast<LPARAM>(item(bar)));
    }
    LRESULT send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(item(id), message, wParam, lParam);
    }

    SaverProcess saver;
    HWND dialog = nullptr;
};

struct Binding {
    int bar;
    int label;
    const wchar_t* shown;     // at the defaults
    const wchar_t* afterUp;   // one right arrow from the default
    const wchar_t* afterDown; // then two left arrows
};
const Binding bindings[] = {
    {control::qualityBar, control::qualityLabel, L"40", L"45", L"35"},
    {control::zoomBar, control::zoomLabel, L"80", L"90", L"70"},
    {control::lifeTimeBar, control::lifeTimeLabel, L"300", L"320", L"280"},
    {control::brightnessBar, control::brightnessLabel, L"250", L"250", L"230"}, // at its maximum already
    {control::deformationBar, control::deformationLabel, L"5", L"6", L"4"},
};

const wchar_t* className(ControlKind kind)
{
    switch (controlClass(kind)) {
    case win32::scrollBarClass:
        return L"ScrollBar";
    case win32::comboBoxClass:
        return L"ComboBox";
    case win32::buttonClass:
        return L"Button";
    default:
        return L"Static";
    }
}

TEST_F(SettingsDialog, ShowsTheTemplateInRussianWithTheDefaults)
{
    // The point of the Unicode calls: the labels read back in Russian on a
    // system whose ANSI code page has no Cyrillic.
    RecordProperty("ansiCodePage", static_cast<int>(GetACP()));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(IsWindowUnicode(dialog));

    int index = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
        ASSERT_LT(index, settingsDialogTemplate.controlCount) << "more controls than the template has";
        const DialogControl& c = settingsDialogTemplate.controls[index];
        SCOPED_TRACE("control " + std::to_string(index + 1) + " (" + c.text + ")");
        EXPECT_EQ(GetDlgCtrlID(child) & 0xFFFF, c.id);
        wchar_t kind[64] = L"";
        GetClassNameW(child, kind, 64);
        EXPECT_EQ(_wcsicmp(kind, className(c.kind)), 0) << utf8FromWide(kind);
        const auto style = static_cast<uint32_t>(GetWindowLongW(child, GWL_STYLE));
        uint32_t expected = controlStyle(c);
        if (c.kind == ControlKind::dropDownList)
            expected &= ~static_cast<uint32_t>(WS_VSCROLL); // the combo box hands it to its list
        EXPECT_EQ(style & expected, expected) << std::hex << style;
        if (c.kind != ControlKind::dropDownList && std::string(c.text) != "Static") {
            EXPECT_EQ(windowText(child), wideFromUtf8(c.text));
        }
    }
    EXPECT_EQ(index, settingsDialogTemplate.controlCount);

    for (const Binding& b : bindings)
        EXPECT_EQ(label(b.label), b.shown);
    EXPECT_EQ(send(control::resolutionCombo, CB_GETCURSEL), 1);
    EXPECT_EQ(send(control::resolutionCombo, CB_GETCOUNT), 4);
    EXPECT_EQ(label(control::resolutionCombo), L"640x480x32");
    EXPECT_EQ(send(control::lightingCheck, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(control::colourCheck, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(label(control::lightingCheck), L"Освещение");
    press(IDCANCEL);
}

// The template's face at a height in pixels, made as the dialog manager
// makes the dialog's font.
HFONT templateFont(LONG height)
{
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY,
                       FF_DONTCARE, wideFromUtf8(settingsDialogTemplate.font).c_str());
}

// What a static control shows: its text drawn as the system's static
// control draws it, in the font of that height and the template's face, on
// the dialog's face colour, over a picture of the control's client size.
std::vector<uint32_t> staticDrawn(const std::wstring& text, uint32_t style, LONG fontHeight, int width, int height)
{
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE)
        format |= DT_SINGLELINE | DT_VCENTER;
    return drawnPixels(width, height, [&](HDC memory) {
        const HFONT font = templateFont(fontHeight);
        const HGDIOBJ old = SelectObject(memory, font);
        RECT area{0, 0, width, height};
        FillRect(memory, &area, GetSysColorBrush(COLOR_3DFACE));
        SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(memory, GetSysColor(COLOR_3DFACE));
        DrawTextW(memory, text.c_str(), -1, &area, format);
        SelectObject(memory, old);
        DeleteObject(font);
    });
}

// The size the text needs in the font of that height, as the control lays
// it out (wrapped at the width unless it keeps to one line).
SIZE staticNeeds(const std::wstring& text, uint32_t style, LONG fontHeight, int width)
{
    UINT format = DT_CALCRECT | DT_EXPANDTABS;
    const uint32_t type = style & SS_TYPEMASK;
    if ((style & SS_CENTERIMAGE) || type == SS_LEFTNOWORDWRAP)
        format |= DT_SINGLELINE;
    else
        format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    const HDC screen = GetDC(nullptr);
    const HFONT font = templateFont(fontHeight);
    const HGDIOBJ old = SelectObject(screen, font);
    RECT needed{0, 0, width, 0};
    DrawTextW(screen, text.c_str(), -1, &needed, format);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return SIZE{needed.right, needed.bottom};
}

// Every label shows its whole text, in the dialog's font or, where the text
// does not fit its control in that font (a system's font need not measure
// as the one the template was laid out with), in a smaller one of the same
// face that it fits: the control's pixels on the screen are that text drawn
// whole at a size at which it fits, never a text cut off at the control's
// edge.
TEST_F(SettingsDialog, EveryLabelShowsItsWholeTextWithinItsControl)
{
    ASSERT_NO_FATAL_FAILURE(open());
    Sleep(500);
    const HDC screen = GetDC(nullptr);
    const LONG dialogFont = MulDiv(settingsDialogTemplate.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    int labels = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = L"";
        GetClassNameW(child, kind, 16);
        const std::wstring text = windowText(child);
        if (_wcsicmp(kind, L"Static") != 0 || text.empty())
            continue;
        SCOPED_TRACE(utf8FromWide(text.c_str()));
        ++labels;
        const auto style = static_cast<uint32_t>(GetWindowLongW(child, GWL_STYLE));
        RECT client{};
        GetClientRect(child, &client);
        const int width = client.right, height = client.bottom;
        const std::vector<uint32_t> shown = clientPixels(child, width, height);
        LONG shownAt = 0;
        for (LONG size = dialogFont; size >= 6 && shownAt == 0; --size) {
            const SIZE needs = staticNeeds(text, style, size, width);
            if (needs.cx <= width && needs.cy <= height && staticDrawn(text, style, size, width, height) == shown)
                shownAt = size;
        }
        EXPECT_NE(shownAt, 0) << "not the whole text at a size that fits its " << width << "x" << height
                              << " control (at the dialog's size it needs "
                              << staticNeeds(text, style, dialogFont, width).cx << " pixels)";
    }
    EXPECT_GE(labels, 10);
    press(IDCANCEL);
}

TEST_F(SettingsDialog, ArrowsStepTheirOwnValueAndCancelWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.bar);
        arrow(b.bar, SB_LINERIGHT);
        EXPECT_EQ(label(b.label), b.afterUp);
        arrow(b.bar, SB_LINELEFT);
        arrow(b.bar, SB_LINELEFT);
        EXPECT_EQ(label(b.label), b.afterDown);
        for (WPARAM code : {SB_PAGERIGHT, SB_PAGELEFT, SB_THUMBPOSITION, SB_RIGHT, SB_ENDSCROLL})
            arrow(b.bar, code);
        EXPECT_EQ(label(b.label), b.afterDown) << "only the arrows step";
    }
    send(control::colourCheck, BM_CLICK);
    send(control::resolutionCombo, CB_SETCURSEL, 3);
    press(IDCANCEL);
    bool exists = true;
    readSettingsKey(&exists);
    EXPECT_FALSE(exists) << "Cancel wrote to the registry";
}

TEST_F(SettingsDialog, ArrowsRefuseToLeaveTheRange)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (int i = 0; i < 12; ++i)
        arrow(control::qualityBar, SB_LINERIGHT);
    EXPECT_EQ(label(control::qualityLabel), L"100");
    arrow(control::qualityBar, SB_LINERIGHT);
    EXPECT_EQ(label(control::qualityLabel), L"100");
    for (int i = 0; i < 18; ++i)
        arrow(control::qualityBar, SB_LINELEFT);
    EXPECT_EQ(label(control::qualityLabel), L"10");
    arrow(control::qualityBar, SB_LINELEFT);
    EXPECT_EQ(label(control::qualityLabel), L"10");
    press(IDCANCEL);
}

TEST_F(SettingsDialog, CancelLeavesAnExistingKeyAsItWas)
{
    writeSettingsKey({textValue("Zoom", "50"), textValue("onColor", "1"), textValue("Res", "0")});
    const std::vector<RegistryValue> before = readSettingsKey();
    ASSERT_NO_FATAL_FAILURE(open(L"/C"));
    EXPECT_EQ(label(control::zoomLabel), L"50");
    EXPECT_EQ(send(control::resolutionCombo, CB_GETCURSEL), 0);
    EXPECT_EQ(send(control::colourCheck, BM_GETCHECK), BST_CHECKED);
    arrow(control::zoomBar, SB_LINERIGHT);
    send(control::lightingCheck, BM_CLICK);
    press(IDCANCEL);
    expectSettingsKeyUnchanged(before);
}

TEST_F(SettingsDialog, OkWritesAllEightWithTheControlsChoices)
{
    ASSERT_NO_FATAL_FAILURE(open(L""));
    arrow(control::qualityBar, SB_LINERIGHT);
    arrow(control::deformationBar, SB_LINELEFT);
    send(control::colourCheck, BM_CLICK);
    send(control::lightingCheck, BM_CLICK);
    send(control::resolutionCombo, CB_SETCURSEL, 2);
    press(IDOK);
    expectStoredTexts({{"Zoom", "80"}, {"Quality", "45"}, {"LifeTimeOneFig", "300"}, {"Brightness", "250"},
                       {"IntensityDeformation", "4"}, {"Res", "2"}, {"on3D", "0"}, {"onColor", "1"}});
}

// A stored mode outside the table, which cannot open: the list shows the
// default mode selected, OK stores it, and Cancel leaves the key as it was.
TEST_F(SettingsDialog, ResOutsideTheTableShowsTheDefaultModeWhichOkStores)
{
    struct Case {
        const char* stored;
        int button;
    };
    for (const Case c : {Case{"7", IDOK}, Case{"-1", IDOK}, Case{"-1", IDCANCEL}}) {
        SCOPED_TRACE(std::string("Res ") + c.stored + (c.button == IDOK ? ", OK" : ", Cancel"));
        writeSettingsKey({textValue("Res", c.stored)});
        const std::vector<RegistryValue> before = readSettingsKey();
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(send(control::resolutionCombo, CB_GETCURSEL), 1);
        EXPECT_EQ(label(control::resolutionCombo), L"640x480x32");
        press(c.button);
        if (c.button == IDOK)
            expectStoredTexts({{"Zoom", "80"}, {"Quality", "40"}, {"LifeTimeOneFig", "300"}, {"Brightness", "250"},
                               {"IntensityDeformation", "5"}, {"Res", "1"}, {"on3D", "1"}, {"onColor", "0"}});
        else
            expectSettingsKeyUnchanged(before);
    }
}

// OK over a key that refuses the write: a message box owned by the dialog
// says in Russian that the settings could not be saved and why, the dialog
// stays open (disabled while the box is up), and the key keeps its values.
class SettingsDialogOverAReadOnlyKey : public SettingsDialog {
protected:
    void SetUp() override
    {
        SettingsDialog::SetUp();
        writeSettingsKey({textValue("Zoom", "50"), textValue("Res", "0")});
        before = readSettingsKey();
        readOnly = std::make_unique<ReadOnlyKey>(L"Software\\Quillane");
    }
    void TearDown() override
    {
        readOnly.reset();
        SettingsDialog::TearDown();
    }
    // Clicks OK without waiting for the dialog's answer (the message box it
    // shows would keep SendMessage waiting) and returns the box.
    HWND okShowsTheFailure()
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(item(IDOK)));
        const HWND box = waitForWindow(L"#32770", wideFromUtf8(saveFailureCaption).c_str(), windowTimeout);
        if (!box)
            return nullptr;
        EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << "the message box is not owned by the dialog";
        EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog takes input while the message box is up";
        std::wstring text;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t kind[32] = L"";
            GetClassNameW(child, kind, 32);
            if (_wcsicmp(kind, L"Static") == 0 && !windowText(child).empty())
                text = windowText(child);
        }
        const std::wstring expected = L"Не удалось сохранить настройки.\nНет прав на изменение настроек.\n"
                                      L"HKEY_CURRENT_USER\\Software\\Quillane: ";
        EXPECT_EQ(text.substr(0, expected.size()), expected) << utf8FromWide(text.c_str());
        return box;
    }
    // Closes the box with its OK button; the dialog is then open and enabled.
    void closeBox(HWND box)
    {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        for (int i = 0; i < 100 && IsWindow(box); ++i)
            Sleep(50);
        EXPECT_FALSE(IsWindow(box)) << "the message box did not close";
        Sleep(300);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed after a failed save";
        EXPECT_TRUE(IsWindowEnabled(dialog));
        EXPECT_EQ(WaitForSingleObject(saver.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
    }
    std::vector<RegistryValue> before;
    std::unique_ptr<ReadOnlyKey> readOnly;
};

TEST_F(SettingsDialogOverAReadOnlyKey, OkSaysWhyItCannotSaveAndTheDialogStaysForCancel)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(label(control::zoomLabel), L"50") << "the read-only key did not load";
    arrow(control::zoomBar, SB_LINERIGHT);
    const HWND box = okShowsTheFailure();
    ASSERT_NE(box, nullptr) << "no message box appeared";
    closeBox(box);
    EXPECT_EQ(label(control::zoomLabel), L"60") << "the dialog lost the user's change";
    const HWND again = okShowsTheFailure();
    ASSERT_NE(again, nullptr) << "a second OK showed no message box";
    closeBox(again);
    press(IDCANCEL);
    readOnly.reset();
    expectSettingsKeyUnchanged(before);
}

TEST_F(SettingsDialogOverAReadOnlyKey, OkSavesOnceTheKeyCanBeChangedAgain)
{
    ASSERT_NO_FATAL_FAILURE(open());
    arrow(control::zoomBar, SB_LINERIGHT);
    const HWND box = okShowsTheFailure();
    ASSERT_NE(box, nullptr) << "no message box appeared";
    closeBox(box);
    readOnly.reset();
    press(IDOK);
    expectStoredTexts({{"Zoom", "60"}, {"Quality", "40"}, {"LifeTimeOneFig", "300"}, {"Brightness", "250"},
                       {"IntensityDeformation", "5"}, {"Res", "0"}, {"on3D", "1"}, {"onColor", "0"}});
}

// Wine opens links through winebrowser, which runs the first program of its
// lists that exists: none here, so nothing starts on the test machine.
class NoLinkOpener {
public:
    NoLinkOpener()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        for (Saved& value : saved) {
            DWORD size = sizeof value.data;
            value.present = RegQueryValueExW(key, value.name, nullptr, nullptr,
                                             reinterpret_cast<BYTE*>(value.data), &size) == ERROR_SUCCESS;
            const wchar_t none[] = L"quillane-test-no-such-program";
            RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(none), sizeof none);
        }
    }
    ~NoLinkOpener()
    {
        for (const Saved& value : saved) {
            if (value.present)
                RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data),
                               static_cast<DWORD>((std::wcslen(value.data) + 1) * sizeof(wchar_t)));
            else
                RegDeleteValueW(key, value.name);
        }
        RegCloseKey(key);
    }

private:
    struct Saved {
        const wchar_t* name;
        bool present = false;
        wchar_t data[512] = L"";
    };
    HKEY key = nullptr;
    Saved saved[2] = {{L"Browsers"}, {L"Mailers"}};
};

TEST_F(SettingsDialog, TheLinkButtonsNeitherCloseTheDialogNorChangeASetting)
{
    NoLinkOpener noOpener;
    ASSERT_NO_FATAL_FAILURE(open());
    arrow(control::zoomBar, SB_LINELEFT);
    for (int link : {control::mailLink, control::webLink}) {
        SCOPED_TRACE(link);
        send(link, BM_CLICK);
        Sleep(500);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "a link button closed the dialog";
        EXPECT_EQ(label(control::zoomLabel), L"70");
        EXPECT_EQ(send(control::resolutionCombo, CB_GETCURSEL), 1);
    }
    bool exists = true;
    readSettingsKey(&exists);
    EXPECT_FALSE(exists) << "a link button wrote settings";
    press(IDOK);
    expectStoredTexts({{"Zoom", "70"}, {"Quality", "40"}, {"LifeTimeOneFig", "300"}, {"Brightness", "250"},
                       {"IntensityDeformation", "5"}, {"Res", "1"}, {"on3D", "1"}, {"onColor", "0"}});
}

// Opens the links of one scheme with quillane-link-recorder for as long as
// it lives: the command of the scheme's URL protocol in the classes root,
// which is where Wine's shell looks (it does not merge the user's classes);
// the command that was there before is put back afterwards.
class LinkRecorder {
public:
    explicit LinkRecorder(const std::string& link)
        : scheme(wideFromUtf8(link.substr(0, link.find(':')).c_str())),
          commandKeyPath(scheme + L"\\shell\\open\\command")
    {
        wchar_t directory[MAX_PATH] = L"";
        GetTempPathW(MAX_PATH, directory);
        record = std::wstring(directory) + L"quillane-link-" + scheme + L"-" + std::to_wstring(GetCurrentProcessId()) +
                 L".txt";
        DeleteFileW(record.c_str());
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, scheme.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS)
            RegCloseKey(key);
        else
            schemeMade = true;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, commandKeyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = sizeof previous;
        hadPrevious = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) ==
                      ERROR_SUCCESS;
        const std::wstring command = L"\"" + windowsPath(QUILLANE_LINK_RECORDER_PATH) + L"\" \"" + record + L"\" \"%1\"";
        made = setDefault(key, command.c_str()) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (schemeMade && RegOpenKeyExW(HKEY_CLASSES_ROOT, scheme.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
            RegCloseKey(key);
        }
    }
    ~LinkRecorder()
    {
        HKEY key = nullptr;
        if (schemeMade) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, scheme.c_str());
        } else if (RegOpenKeyExW(HKEY_CLASSES_ROOT, commandKeyPath.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            if (hadPrevious)
                setDefault(key, previous);
            else
                RegDeleteValueW(key, nullptr);
            RegCloseKey(key);
        }
        DeleteFileW(record.c_str());
    }
    bool ready() const { return made; }
    // What the handler recorded, waited for up to timeoutMs: the show
    // command and the link, each on its line; empty when it never ran.
    std::string recorded(DWORD timeoutMs) const
    {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        for (;;) {
            std::string text;
            const HANDLE file = CreateFileW(record.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                char buffer[1024];
                DWORD read = 0;
                if (ReadFile(file, buffer, sizeof buffer, &read, nullptr))
                    text.assign(buffer, read);
                CloseHandle(file);
            }
            if (text.find('\n') != text.rfind('\n') || GetTickCount64() >= deadline)
                return text; // both lines written, or too late
            Sleep(50);
        }
    }

private:
    static LONG setDefault(HKEY key, const wchar_t* text)
    {
        return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t)));
    }

    std::wstring scheme;
    std::wstring commandKeyPath;
    std::wstring record;
    wchar_t previous[1024] = L"";
    bool hadPrevious = false;
    bool schemeMade = false;
    bool made = false;
};

TEST_F(SettingsDialog, TheLinkButtonsOpenTheirLinksShownNormally)
{
    struct Button {
        int id;
        const char* link;
    };
    for (const Button& button : {Button{control::mailLink, contactMailLink}, Button{control::webLink, contactWebLink}}) {
        SCOPED_TRACE(button.link);
        LinkRecorder recorder(button.link);
        ASSERT_TRUE(recorder.ready()) << "cannot register the link recorder";
        ASSERT_NO_FATAL_FAILURE(open());
        send(button.id, BM_CLICK);
        EXPECT_EQ(recorder.recorded(windowTimeout), std::to_string(SW_SHOWNORMAL) + "\n" + button.link + "\n");
        EXPECT_TRUE(IsWindowVisible(dialog));
        press(IDCANCEL);
    }
}

} // namespace
