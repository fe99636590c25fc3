/*
 * Serves the platform store's calls from one global MemoryStore, which a fuzz target resets, may
 * set to fail, and inspects afterwards for what was saved.
 */
#include "fuzz/memory_store.h"

#include <cstring>

#include "platform/store.h"

MemoryStore memoryStore;

namespace {
// Only its address is used, as a non-null reader.
int readerToken;
}

bool storeOpenForReading(StoreReader& reader)
{
    reader = &readerToken;
    ++memoryStore.readersOpen;
    return true;
}

bool storeQueryValue(StoreReader, const char* name, unsigned char* buffer, uint32_t& size)
{
    const auto found = memoryStore.values.find(name);
    if (found == memoryStore.values.end())
        return false;
    const std::string& bytes = found->second;
    // On entry size is the buffer's capacity; a longer value fails with buffer and size untouched.
    if (bytes.size() > size)
        return false;
    std::memcpy(buffer, bytes.data(), bytes.size());
    size = static_cast<uint32_t>(bytes.size());
    return true;
}

void storeClose(StoreReader) { --memoryStore.readersOpen; }

bool storeSaveValues(const StoreValue* values, int count, StoreFailure& failure)
{
    if (memoryStore.savesFail) {
        ++memoryStore.failedSaves;
        failure.kind = StoreFailureKind::readOnly;
        failure.detail = "memory: read-only";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // The explicit length keeps a NUL counted in size as part of the value.
        memoryStore.values[values[i].name] =
            std::string(reinterpret_cast<const char*>(values[i].data), values[i].size);
        memoryStore.writes.push_back(values[i].name);
    }
    return true;
}
