// Stands for the Screen Saver Settings program in a process of its own: makes
// a window whose client area is the size of the little monitor picture,
// writes its handle in decimal and a newline on standard output, and
// delivers its messages until the process is ended.
#include <windows.h>

#include <cstdint>
#include <cstdio>

int main()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"QuillanePreviewParentProcess";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"preview parent", WS_POPUP | WS_VISIBLE, 40,
                                        200, 152, 112, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window)
        return 2;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
