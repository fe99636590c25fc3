// Counting of heap allocations in a window of a test, through replaced
// global operator new/delete and, where no sanitizer owns them, malloc and
// friends; and the bytes the program holds on the heap.
#pragma once
#include <cstddef>
#include <cstdint>

struct AllocationCounts {
    uint64_t allocations = 0; // new, malloc, calloc, realloc
    uint64_t releases = 0;    // delete and free of a non-null pointer
};

// True when malloc, calloc, realloc and free are counted too, not only new
// and delete.
bool mallocIsCounted();
void startCountingAllocations();
AllocationCounts stopCountingAllocations();

// True when heapBytesInUse measures: under AddressSanitizer its allocator's
// own count, with glibc the usable sizes that the replaced malloc family
// handed out and has not taken back (exact, whatever glibc keeps in its
// caches). False where neither is available (the Windows C runtime).
bool heapIsMeasured();
size_t heapBytesInUse();
