// The screen saver's entry point: the system starts it with /s, /c, /p and
// the like; startQuillane does the rest.
#include <windows.h>

#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int showCommand)
{
    return startQuillane(instance, argumentText ? argumentText : "", showCommand);
}
