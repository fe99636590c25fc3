// The per-user store behind the settings, chosen at link time: the registry
// key "Software\Quillane" of the current user on Windows, a directory of one
// file per value elsewhere. Results are 0 for success, as the registry's.
#pragma once
#include <cstdint>

using StoreKey = void*;

// Opens the settings key for reading and writing.
int32_t storeOpenKey(StoreKey& key);
// Creates the settings key, or opens it when it exists.
int32_t storeCreateKey(StoreKey& key);
// Reads a value's data into buffer. size holds the buffer's capacity and,
// on success, the number of bytes returned; a value longer than the buffer
// is not read and gives a non-zero result.
int32_t storeQueryValue(StoreKey key, const char* name, unsigned char* buffer, uint32_t& size);
// Replaces a value's data with size bytes.
int32_t storeSetValue(StoreKey key, const char* name, const unsigned char* data, uint32_t size);
void storeCloseKey(StoreKey key);
