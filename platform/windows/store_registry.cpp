// The settings store on Windows: the registry key "Software\Quillane" of the
// current user, through the "A" functions (the values are ASCII digits and
// the 5-byte read limit counts ANSI bytes).
#include <windows.h>

#include "platform/store.h"

namespace {
constexpr char keyPath[] = "Software\\Quillane";
}

int32_t storeOpenKey(StoreKey& key)
{
    HKEY opened = nullptr;
    const LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &opened);
    key = result == ERROR_SUCCESS ? opened : nullptr;
    return result;
}

int32_t storeCreateKey(StoreKey& key)
{
    HKEY created = nullptr;
    const LONG result = RegCreateKeyA(HKEY_CURRENT_USER, keyPath, &created);
    key = result == ERROR_SUCCESS ? created : nullptr;
    return result;
}

int32_t storeQueryValue(StoreKey key, const char* name, unsigned char* buffer, uint32_t& size)
{
    DWORD type = 0;
    DWORD length = size;
    const LONG result = RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, &type, buffer, &length);
    if (result == ERROR_SUCCESS)
        size = length;
    return result;
}

int32_t storeSetValue(StoreKey key, const char* name, const unsigned char* data, uint32_t size)
{
    return RegSetValueExA(static_cast<HKEY>(key), name, 0, REG_SZ, data, size);
}

void storeCloseKey(StoreKey key)
{
    if (key)
        RegCloseKey(static_cast<HKEY>(key));
}
