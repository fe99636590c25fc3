// Replaces the global allocation functions of the test program so that a
// test can count what a stretch of code allocates.
#include "tests/allocation_counter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLANE_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUILLANE_SANITIZED_HEAP 1
#endif
#endif
#if defined(_WIN32) // the C runtime's malloc cannot be replaced
#define QUILLANE_UNCOUNTED_MALLOC 1
#endif

namespace {

bool counting = false;
AllocationCounts counts;

void countAllocation()
{
    if (counting)
        ++counts.allocations;
}

void countRelease(void* pointer)
{
    if (counting && pointer)
        ++counts.releases;
}

} // namespace

void startCountingAllocations()
{
    counts = AllocationCounts{};
    counting = true;
}

AllocationCounts stopCountingAllocations()
{
    counting = false;
    return counts;
}

#if defined(QUILLANE_SANITIZED_HEAP) || defined(QUILLANE_UNCOUNTED_MALLOC)

// The sanitizer (or the C runtime) owns malloc; only new and delete are counted.
bool mallocIsCounted() { return false; }

namespace {
void* allocate(std::size_t size)
{
    countAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void release(void* pointer)
{
    countRelease(pointer);
    std::free(pointer);
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }

#else

// glibc lets a program replace malloc, calloc, realloc and free; the
// replacements count and pass on to the library's own. operator new and
// delete of the C++ library allocate through malloc and free.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size)
{
    countAllocation();
    return __libc_realloc(pointer, size);
}
void free(void* pointer)
{
    countRelease(pointer);
    __libc_free(pointer);
}
}

bool mallocIsCounted() { return true; }

#endif
