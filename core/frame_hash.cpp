/*
 * Folds bytes into the hash in turn; a zero count returns it unchanged.
 */
#include "core/frame_hash.h"

uint64_t fnv1a(const void* bytes, size_t count, uint64_t hash)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        // Xor comes first; multiplying first would be FNV-1.
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}
