// The registry write of a settings save, in a file of its own: the one
// call a test replaces at link time to make a chosen write fail.
#pragma once
#include <windows.h>

// RegSetValueExA of a REG_SZ value of size bytes.
LONG registryWriteValue(HKEY key, const char* name, const unsigned char* data, DWORD size);
