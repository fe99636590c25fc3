// The settings store on Windows: the registry key "Software\Quillane" of the
// current user, one REG_SZ value per setting, through the "A" functions (the
// values are ASCII digits and the 5-byte read limit counts ANSI bytes).
//
// Loading opens the key with the right to query values and nothing more, so
// a key the user may read but not change still loads. A save opens (or
// creates) the key with the rights to query and set values, reads every old
// value first (type and data, through the "W" functions so that a text in
// any script comes back as it was), then writes the new ones; when a write
// fails, the values already written get their old data back, those that did
// not exist are deleted again, and a key the save created is removed. The
// registry has no transactions that every Windows offers, so a process
// killed between two writes leaves each value whole, old or new.
//
// Platform: Win32. Libraries: ADVAPI32 (registry), KERNEL32 (FormatMessageW).
#include <windows.h>

#include <vector>

#include "platform/store.h"
#include "platform/windows/registry_write.h"
#include "platform/windows/win32_text.h"

namespace {

constexpr char keyPath[] = "Software\\Quillane";
constexpr char keyName[] = "HKEY_CURRENT_USER\\Software\\Quillane";

// The system's text for an error code, on one line.
std::string systemText(LONG code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    for (wchar_t& c : wide)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    while (!wide.empty() && wide.back() == L' ')
        wide.pop_back();
    const std::string number = "error " + std::to_string(static_cast<unsigned long>(code));
    return wide.empty() ? number : utf8FromWide(wide.c_str()) + " (" + number + ")";
}

bool failed(StoreFailure& failure, LONG code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
        failure.kind = StoreFailureKind::accessDenied;
        break;
    case ERROR_WRITE_PROTECT:
        failure.kind = StoreFailureKind::readOnly;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_NO_LOG_SPACE:
        failure.kind = StoreFailureKind::noRoom;
        break;
    default:
        failure.kind = StoreFailureKind::other;
        break;
    }
    failure.detail = std::string(keyName) + ": " + systemText(code);
    return false;
}

struct PreviousValue {
    std::wstring name;
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data; // size bytes, then a guard character
    DWORD size = 0;
};

// Reads a value exactly as it is; a missing value is no failure.
LONG readPrevious(HKEY key, const char* name, PreviousValue& previous)
{
    previous.name = wideFromUtf8(name);
    DWORD size = 0;
    for (;;) {
        LONG result = RegQueryValueExW(key, previous.name.c_str(), nullptr, &previous.type,
                                       previous.data.empty() ? nullptr : previous.data.data(), &size);
        if (result == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        if (result == ERROR_SUCCESS && !previous.data.empty())
            break;
        if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA)
            return result;
        previous.data.assign(size + 4, 0); // the value may grow between the two queries
        size += 2;
    }
    // Like Windows, RegSetValueExW counts a NUL that a text's data left out
    // when one follows it in memory: a guard character keeps the data as read.
    previous.data.resize(size);
    previous.data.push_back('#');
    previous.data.push_back(0);
    previous.size = size;
    previous.present = true;
    return ERROR_SUCCESS;
}

// Gives the first count values back what they held before the save.
void restore(HKEY key, const std::vector<PreviousValue>& previous, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const PreviousValue& p = previous[i];
        if (p.present)
            RegSetValueExW(key, p.name.c_str(), 0, p.type, p.data.data(), p.size);
        else
            RegDeleteValueW(key, p.name.c_str());
    }
}

} // namespace

bool storeOpenForReading(StoreReader& reader)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    reader = opened;
    return true;
}

bool storeQueryValue(StoreReader reader, const char* name, unsigned char* buffer, uint32_t& size)
{
    DWORD type = 0;
    DWORD length = size;
    if (RegQueryValueExA(static_cast<HKEY>(reader), name, nullptr, &type, buffer, &length) != ERROR_SUCCESS)
        return false;
    size = length;
    return true;
}

void storeClose(StoreReader reader)
{
    if (reader)
        RegCloseKey(static_cast<HKEY>(reader));
}

bool storeSaveValues(const StoreValue* values, int count, StoreFailure& failure)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS)
        return failed(failure, result);
    std::vector<PreviousValue> previous(static_cast<size_t>(count));
    const auto giveUp = [&](size_t written, LONG code) {
        restore(key, previous, written);
        RegCloseKey(key);
        if (disposition == REG_CREATED_NEW_KEY)
            RegDeleteKeyA(HKEY_CURRENT_USER, keyPath);
        return failed(failure, code);
    };
    for (int i = 0; i < count; ++i) {
        result = readPrevious(key, values[i].name, previous[static_cast<size_t>(i)]);
        if (result != ERROR_SUCCESS)
            return giveUp(0, result);
    }
    for (int i = 0; i < count; ++i) {
        result = registryWriteValue(key, values[i].name, values[i].data, values[i].size);
        if (result != ERROR_SUCCESS)
            return giveUp(static_cast<size_t>(i), result);
    }
    RegCloseKey(key);
    return true;
}
