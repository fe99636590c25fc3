// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: pictures in ordinary windows, drawn with GDI: the live preview,
// a child of the system's little monitor picture in another process, and the
// windows that cover the monitors beside the primary during a run (topmost,
// never activated, no pointer over them). Both are black where no picture
// lies and repaint their last picture when asked; a picture repeated
// unchanged is not drawn again. The monitors, from
// EnumDisplayMonitors.
//
// Limits: pictures are 32-bit; GDI converts them to the desktop's format.
//
// Libraries: user32, gdi32.
#include <windows.h>

#include <new>

#include "platform/entry_points.h"
#include "platform/picture_window.h"
#include "platform/windows/win32_host.h"

namespace {

constexpr wchar_t previewClassName[] = L"QuillanePreview";
constexpr wchar_t coverClassName[] = L"QuillaneCover";

struct PictureWindowRecord {
    HWND window = nullptr;
    HWND parent = nullptr; // the preview's parent; null for a cover
    bool open = true;      // until WM_DESTROY
    // The picture last shown, repainted on WM_PAINT; the image outlives the
    // window (its owner destroys the window first).
    const FrameImage* image = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    // The preview under Wine: the window's black still to be drawn through
    // the parent (see drawingContext). Set again by every repaint.
    bool blackPending = true;
    // The changes serial of the picture drawn last (0: none yet).
    uint32_t shownSerial = 0;
};

PictureWindowRecord* recordOf(HWND window)
{
    return reinterpret_cast<PictureWindowRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

PictureWindowRecord& recordOf(PictureWindow window) { return *static_cast<PictureWindowRecord*>(window); }

BITMAPINFO topDownHeader(const FrameImage& image)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // rows from the top, as the image holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void drawPicture(HDC context, const PictureWindowRecord& record)
{
    const FrameImage* image = record.image;
    if (!image || !image->pixels || image->bitsPerPixel != 32)
        return;
    const BITMAPINFO info = topDownHeader(*image);
    SetDIBitsToDevice(context, record.x, record.y, static_cast<DWORD>(image->width),
                      static_cast<DWORD>(image->height), 0, 0, 0, static_cast<UINT>(image->height), image->pixels,
                      &info, DIB_RGB_COLORS);
}

// Wine (8.0) gives a child window of another process's window a surface of
// its own that never reaches the screen: what the preview draws through its
// own device context stays unseen there, and so does what it draws through
// its parent's when the parent is itself a child window (the settings page's
// little monitor picture is a control of its dialog). Under Wine the preview
// draws through a device context of the top-level window it lies in instead,
// its origin moved to the preview's corner and clipped to the preview's
// rectangle, as Windows would show it.
bool underWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

struct DrawingContext {
    HWND window = nullptr; // whose device context it is
    HDC context = nullptr;
};

DrawingContext drawingContext(const PictureWindowRecord& record)
{
    if (record.parent && underWine()) {
        const HWND top = GetAncestor(record.parent, GA_ROOT);
        const HDC context = top ? GetDCEx(top, nullptr, DCX_CACHE) : nullptr;
        if (context) {
            POINT corner = {0, 0};
            MapWindowPoints(record.window, top, &corner, 1);
            SetViewportOrgEx(context, corner.x, corner.y, nullptr);
            RECT area;
            GetClientRect(record.window, &area);
            IntersectClipRect(context, area.left, area.top, area.right, area.bottom);
        }
        return {top, context};
    }
    return {record.window, GetDC(record.window)};
}

void paint(HWND window, PictureWindowRecord* record)
{
    PAINTSTRUCT paintRecord;
    const HDC context = BeginPaint(window, &paintRecord);
    if (context) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(context, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (record)
            drawPicture(context, *record);
        EndPaint(window, &paintRecord);
    }
    if (record)
        record->blackPending = true;
}

// What both kinds of window do alike; false for a message left to the caller.
bool commonMessage(HWND window, UINT message, LRESULT& result)
{
    PictureWindowRecord* record = recordOf(window);
    switch (message) {
    case WM_ERASEBKGND:
        result = 1; // WM_PAINT paints every pixel
        return true;
    case WM_PAINT:
        paint(window, record);
        result = 0;
        return true;
    case WM_DESTROY:
        if (record)
            record->open = false;
        result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK previewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (commonMessage(window, message, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam); // WM_CLOSE destroys the window
}

// A pointer move in the cover window, at its place in the host window.
HostEvent hostPointerMove(HWND window, WPARAM wParam, LPARAM lParam)
{
    POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ClientToScreen(window, &point);
    ScreenToClient(win32Process.hostWindow, &point);
    return {HostEventKind::pointerMoved, static_cast<uint32_t>(wParam), static_cast<int32_t>(point.x),
            static_cast<int32_t>(point.y)};
}

LRESULT CALLBACK coverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (commonMessage(window, message, result))
        return result;
    switch (message) {
    case WM_KEYDOWN:
        hostWindowEvent({HostEventKind::keyPressed, static_cast<uint32_t>(wParam)});
        return 0;
    case WM_MOUSEMOVE:
        hostWindowEvent(hostPointerMove(window, wParam, lParam));
        return 0;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CLOSE:
        return 0; // only the run takes its windows away
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void registerClass(const wchar_t* name, WNDPROC procedure, HCURSOR cursor)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(win32Process.instance, name, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = win32Process.instance;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

PictureWindow attach(HWND window, PictureWindowRecord* record)
{
    if (!window) {
        delete record;
        return nullptr;
    }
    record->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    return record;
}

} // namespace

GivenWindow existingWindow(uintptr_t handle)
{
    const auto window = reinterpret_cast<HWND>(handle);
    return window && IsWindow(window) ? reinterpret_cast<GivenWindow>(window) : nullptr;
}

PictureWindow createPreviewWindow(GivenWindow parent, int32_t& width, int32_t& height)
{
    // The pointer stays as the system shows it over the settings page.
    registerClass(previewClassName, previewProcedure, LoadCursorA(nullptr, IDC_ARROW));
    const auto parentWindow = reinterpret_cast<HWND>(parent);
    RECT client = {};
    if (!GetClientRect(parentWindow, &client))
        return nullptr;
    width = client.right - client.left;
    height = client.bottom - client.top;
    auto* record = new (std::nothrow) PictureWindowRecord;
    if (!record)
        return nullptr;
    record->parent = parentWindow;
    // No WM_PARENTNOTIFY: it would wait for the other process to take it.
    const HWND window = CreateWindowExW(WS_EX_NOPARENTNOTIFY, previewClassName, L"", WS_CHILD | WS_VISIBLE,
                                        0, 0, width, height, parentWindow, nullptr, win32Process.instance, nullptr);
    return attach(window, record);
}

bool previewWindowOpen(PictureWindow preview)
{
    PictureWindowRecord& record = recordOf(preview);
    MSG message;
    while (record.open && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            record.open = false;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The parent may go without its child being told in time.
    if (record.open && !IsWindow(record.parent))
        record.open = false;
    return record.open;
}

namespace {

struct MonitorList {
    MonitorInfo* entries;
    int32_t capacity;
    int32_t count;
};

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context)
{
    auto& list = *reinterpret_cast<MonitorList*>(context);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    MonitorInfo& entry = list.entries[list.count++];
    entry.area = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
                  info.rcMonitor.bottom - info.rcMonitor.top};
    entry.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return list.count < list.capacity;
}

} // namespace

int32_t listMonitors(MonitorInfo* monitors, int32_t capacity)
{
    if (capacity <= 0)
        return 0;
    MonitorList list{monitors, capacity, 0};
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&list));
    return list.count;
}

PictureWindow createCoverWindow(const ScreenRect& area)
{
    registerClass(coverClassName, coverProcedure, nullptr);
    auto* record = new (std::nothrow) PictureWindowRecord;
    if (!record)
        return nullptr;
    // Above everything, off the taskbar, and never the active window, so
    // that the full-screen host window keeps the keyboard and the foreground.
    const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, coverClassName, L"",
                                        WS_POPUP, area.left, area.top, area.width, area.height, nullptr, nullptr,
                                        win32Process.instance, nullptr);
    const PictureWindow cover = attach(window, record);
    if (cover) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
    return cover;
}

void showPicture(PictureWindow window, const FrameImage& image, int32_t x, int32_t y)
{
    PictureWindowRecord& record = recordOf(window);
    // A picture repeated unchanged at the same place, with no repaint
    // since it was drawn, is not drawn again.
    const bool shown = !record.blackPending && record.image == &image && record.x == x && record.y == y &&
                       pictureUnchangedSince(image.changes, record.shownSerial);
    record.image = &image;
    record.x = x;
    record.y = y;
    record.shownSerial = image.changes.serial;
    if (!record.open || shown)
        return;
    const DrawingContext drawing = drawingContext(record);
    if (!drawing.context) {
        record.shownSerial = 0;
        return;
    }
    if (record.blackPending && drawing.window != record.window) {
        RECT area;
        GetClientRect(record.window, &area);
        FillRect(drawing.context, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    record.blackPending = false;
    drawPicture(drawing.context, record);
    ReleaseDC(drawing.window, drawing.context);
}

void destroyPictureWindow(PictureWindow window)
{
    if (!window)
        return;
    PictureWindowRecord* record = &recordOf(window);
    if (record->open)
        DestroyWindow(record->window);
    delete record;
}
