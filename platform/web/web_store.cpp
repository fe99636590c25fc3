// Platform: web (the page quillane.html, built with emscripten).
//
// Provides: the per-user store in the browser's storage (localStorage of
// the page's origin): one item named "Software\Quillane" that holds every
// value, a JSON object of the value names and their data (the decimal text
// and its NUL, as the other stores keep it). A save replaces the item in
// one call, so that it writes all eight values or none.
//
// Limits: a browser that keeps no storage for the page (storage turned off,
// a private window that refuses it) loads the defaults, and a save fails
// with the browser's reason.
//
// Libraries: emscripten's JavaScript bridge (EM_JS).
#include <emscripten.h>

#include <cstring>

#include "platform/store.h"

namespace {

// The item's name: the store's name on every platform.
constexpr const char* storeItem = "Software\\Quillane";

// The item's values as an object, or null when there is none or it is not
// one (the store then holds nothing).
// clang-format off
EM_JS(int, webStoreReadValue, (const char* item, const char* name, unsigned char* buffer, uint32_t capacity), {
    var values;
    try {
        values = JSON.parse(window.localStorage.getItem(UTF8ToString(item)));
    } catch (e) {
        return -1;
    }
    if (values === null || typeof values !== "object")
        return -1;
    var data = values[UTF8ToString(name)];
    if (typeof data !== "string")
        return -2;
    if (data.length > capacity)
        return -3;
    for (var i = 0; i < data.length; ++i)
        HEAPU8[buffer + i] = data.charCodeAt(i) & 255;
    return data.length;
});

EM_JS(int, webStoreExists, (const char* item), {
    try {
        return window.localStorage.getItem(UTF8ToString(item)) !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// Writes the item from count values laid out as names and data, each a
// pointer and a size; 0 on success, else the failure's kind (store.h's
// order, plus one) with its text in detail.
EM_JS(int, webStoreWrite, (const char* item, const StoreValue* values, int count, char* detail, int detailSize), {
    var object = {};
    for (var i = 0; i < count; ++i) {
        var record = values + i * 12;
        var name = UTF8ToString(HEAPU32[record >> 2]);
        var data = HEAPU32[(record + 4) >> 2];
        var size = HEAPU32[(record + 8) >> 2];
        var text = "";
        for (var j = 0; j < size; ++j)
            text += String.fromCharCode(HEAPU8[data + j]);
        object[name] = text;
    }
    try {
        window.localStorage.setItem(UTF8ToString(item), JSON.stringify(object));
        return 0;
    } catch (e) {
        stringToUTF8(String(e && e.message ? e.name + ": " + e.message : e), detail, detailSize);
        if (e && (e.name === "QuotaExceededError" || e.code === 22))
            return 3;
        if (e && e.name === "SecurityError")
            return 4;
        return 5;
    }
});
// clang-format on

} // namespace

bool storeOpenForReading(StoreReader& reader)
{
    if (!webStoreExists(storeItem))
        return false;
    reader = const_cast<char*>(storeItem);
    return true;
}

bool storeQueryValue(StoreReader, const char* name, unsigned char* buffer, uint32_t& size)
{
    const int length = webStoreReadValue(storeItem, name, buffer, size);
    if (length < 0)
        return false;
    size = static_cast<uint32_t>(length);
    return true;
}

void storeClose(StoreReader) {}

bool storeSaveValues(const StoreValue* values, int count, StoreFailure& failure)
{
    static_assert(sizeof(StoreValue) == 12, "the bridge reads a value as three 32-bit words");
    char detail[256] = "";
    const int result = webStoreWrite(storeItem, values, count, detail, sizeof detail);
    if (result == 0)
        return true;
    static constexpr StoreFailureKind kinds[] = {StoreFailureKind::noPlace, StoreFailureKind::readOnly,
                                                 StoreFailureKind::noRoom, StoreFailureKind::accessDenied,
                                                 StoreFailureKind::other};
    failure = StoreFailure{kinds[result >= 1 && result <= 5 ? result - 1 : 4], detail};
    return false;
}
