#include "fuzz/memory_store.h"

#include <cstring>

#include "platform/store.h"

MemoryStore memoryStore;

namespace {
int keyToken;
}

int32_t storeOpenKey(StoreKey& key)
{
    key = &keyToken;
    ++memoryStore.keysOpen;
    return 0;
}

int32_t storeCreateKey(StoreKey& key) { return storeOpenKey(key); }

int32_t storeQueryValue(StoreKey, const char* name, unsigned char* buffer, uint32_t& size)
{
    const auto found = memoryStore.values.find(name);
    if (found == memoryStore.values.end())
        return 2; // ERROR_FILE_NOT_FOUND
    const std::string& bytes = found->second;
    if (bytes.size() > size)
        return 234; // ERROR_MORE_DATA
    std::memcpy(buffer, bytes.data(), bytes.size());
    size = static_cast<uint32_t>(bytes.size());
    return 0;
}

int32_t storeSetValue(StoreKey, const char* name, const unsigned char* data, uint32_t size)
{
    memoryStore.values[name] = std::string(reinterpret_cast<const char*>(data), size);
    memoryStore.writes.push_back(name);
    return 0;
}

void storeCloseKey(StoreKey) { --memoryStore.keysOpen; }
