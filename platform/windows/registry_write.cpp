// Platform: Win32. The registry write of a save (see registry_write.h).
// Libraries: ADVAPI32.
#include "platform/windows/registry_write.h"

LONG registryWriteValue(HKEY key, const char* name, const unsigned char* data, DWORD size)
{
    return RegSetValueExA(key, name, 0, REG_SZ, data, size);
}
