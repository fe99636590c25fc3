// Platform: Windows (Win32, 32- and 64-bit; Wine).
//
// Provides: start-up's Win32 calls: the instance test, the foreground window
// and the taskbar, the host window's class and window, and the quit message.
//
// Limits: none.
//
// Libraries: user32, gdi32 (GetDC).
#include <windows.h>

#include "platform/startup_services.h"
#include "platform/windows/win32_host.h"

Win32Process win32Process;

namespace {
constexpr char hostName[] = "Quillane"; // the class name and the window title
constexpr WORD hostIconResource = 104;
// One per session (and so per user): made by the first instance and held
// until it ends, so two starts at the same moment cannot both pass the
// window test, which sees a window only some steps after it is made.
constexpr char instanceMutexName[] = "Local\\Quillane.SingleInstance";
} // namespace

bool otherInstanceRunning()
{
    SetLastError(ERROR_SUCCESS);
    win32Process.instanceMutex = CreateMutexA(nullptr, FALSE, instanceMutexName);
    const DWORD made = GetLastError();
    if (made == ERROR_ALREADY_EXISTS || (!win32Process.instanceMutex && made == ERROR_ACCESS_DENIED))
        return true; // another instance holds it (access denied: under a stricter account)
    return FindWindowA(hostName, hostName) != nullptr;
}

ForegroundWindow foregroundWindow() { return reinterpret_cast<ForegroundWindow>(GetForegroundWindow()); }

ForegroundWindow taskbarWindow() { return reinterpret_cast<ForegroundWindow>(FindWindowA("Shell_TrayWnd", nullptr)); }

void setForegroundWindow(ForegroundWindow window) { SetForegroundWindow(reinterpret_cast<HWND>(window)); }

void registerHostClass(void* moduleInstance)
{
    const auto instance = static_cast<HINSTANCE>(moduleInstance);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(hostIconResource));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = hostName;
    windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
    RegisterClassExA(&windowClass);
}

HostWindow createHostWindow(void* moduleInstance, int32_t showCommand)
{
    // Just beyond the right edge of the desktop, all monitors together: at the
    // primary's width it would lie on a monitor to the primary's right.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const HWND window = CreateWindowExA(0, hostName, hostName, WS_POPUP, x, 0, 100, 100, nullptr, nullptr,
                                        static_cast<HINSTANCE>(moduleInstance), nullptr);
    if (!window)
        return nullptr;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    win32Process.hostDC = GetDC(window);
    win32Process.hostWindow = window;
    return hostWindowOf(window);
}

uint32_t hostWindowSeedOffset() { return 0; }

void postQuitMessage() { PostQuitMessage(0); }
