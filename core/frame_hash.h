// The hash by which a frame is known: 64-bit FNV-1a over the picture's
// bytes in memory order, as the reference frames are listed.
#pragma once
#include <cstddef>
#include <cstdint>

// 64-bit FNV-1a over bytes, continuing from hash.
constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
uint64_t fnv1a(const void* bytes, size_t count, uint64_t hash = fnvOffsetBasis);
