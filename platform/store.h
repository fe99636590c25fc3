// The per-user store behind the settings, chosen at link time: the registry
// key "Software\Quillane" of the current user on Windows, a directory of one
// file per value elsewhere. Loading opens the store for reading only;
// saving is one call that writes every value or none.
#pragma once
#include <cstdint>
#include <string>

using StoreReader = void*;

// Opens the store for reading, asking for no right to change it. False when
// there is nothing to read (no key or directory, or one that cannot be
// opened); there is then nothing to close.
bool storeOpenForReading(StoreReader& reader);
// Reads a value's data into buffer. size holds the buffer's capacity and,
// on success, the number of bytes returned. False when the value is
// missing, cannot be read, or is longer than the buffer; it is then not read.
bool storeQueryValue(StoreReader reader, const char* name, unsigned char* buffer, uint32_t& size);
void storeClose(StoreReader reader);

struct StoreValue {
    const char* name;
    const unsigned char* data;
    uint32_t size;
};

// Why a save failed, for the message the user sees.
enum class StoreFailureKind {
    noPlace,      // the platform names no place for the store (no home directory)
    readOnly,     // the store is on a read-only medium
    noRoom,       // no room left for the values
    accessDenied, // the user may not change the store
    other,
};
struct StoreFailure {
    StoreFailureKind kind = StoreFailureKind::other;
    // The system's own words for the failure, with the place it concerns
    // (UTF-8, one line); empty when the system has none.
    std::string detail;
};

// Replaces the stored values with the count values given, writing them in
// that order, and makes the store first when it does not exist. All or
// nothing: true when every value holds its new data; false, with the reason
// in failure, when the save failed, in which case the platform has undone
// whatever part of it was done: every value keeps its old data and none is
// added.
bool storeSaveValues(const StoreValue* values, int count, StoreFailure& failure);
