// Platform: POSIX (any).
//
// Provides: what the parts of the file store share: the check of a value's
// name, whole writes and bounded reads of a descriptor, the failure of a
// call as the store reports it, and a short sleep.
#pragma once
#include <cstdint>
#include <string>

#include "platform/store.h"

// Value names are plain file names in the key's directory.
bool validName(const char* name);
// Writes all size bytes; false with errno set.
bool writeAll(int fd, const unsigned char* data, uint32_t size);
// Reads up to count bytes, fewer where the file ends; false when a read fails.
bool readUpTo(int fd, unsigned char* data, uint32_t count, uint32_t& got);
// Fills failure for a call on place that failed with error; false.
bool failed(StoreFailure& failure, const std::string& place, int error);
void sleepNanoseconds(long nanoseconds);
