// Counting of heap allocations in a window of a test, through replaced
// global operator new/delete and, where no sanitizer owns them, malloc and
// friends.
#pragma once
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
