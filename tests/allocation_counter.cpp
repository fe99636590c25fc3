// Replaces the global allocation functions of the test program so that a
// test can count what a stretch of code allocates.
#include "tests/allocation_counter.h"

#include <cerrno>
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

#ifdef QUILLANE_SANITIZED_HEAP
extern "C" size_t __sanitizer_get_current_allocated_bytes();
bool heapIsMeasured() { return true; }
size_t heapBytesInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
bool heapIsMeasured() { return false; }
size_t heapBytesInUse() { return 0; }
#endif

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

// glibc lets a program replace malloc, calloc, realloc and free, and then
// the aligned forms too; the replacements count, keep the sum of the usable
// sizes they hand out, and pass on to the library's own. operator new and
// delete of the C++ library allocate through malloc and free. The program
// is one thread.
#include <malloc.h>

namespace {
size_t bytesInUse = 0;

// Every call is counted, as the program asked for memory; only what it got
// is held.
void* held(void* pointer)
{
    countAllocation();
    if (pointer)
        bytesInUse += malloc_usable_size(pointer);
    return pointer;
}
} // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) { return held(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return held(__libc_calloc(count, size)); }
void* realloc(void* pointer, std::size_t size)
{
    const size_t before = pointer ? malloc_usable_size(pointer) : 0;
    void* moved = __libc_realloc(pointer, size);
    if (moved || size == 0) // the old block is gone (a zero size frees it)
        bytesInUse -= before;
    return held(moved);
}
void* reallocarray(void* pointer, std::size_t count, std::size_t size)
{
    std::size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(pointer, bytes);
}
void free(void* pointer)
{
    countRelease(pointer);
    if (pointer)
        bytesInUse -= malloc_usable_size(pointer);
    __libc_free(pointer);
}
void* memalign(std::size_t alignment, std::size_t size) { return held(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return held(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = held(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}
void* valloc(std::size_t size) { return held(__libc_valloc(size)); }
void* pvalloc(std::size_t size) { return held(__libc_pvalloc(size)); }
}

bool mallocIsCounted() { return true; }
bool heapIsMeasured() { return true; }
size_t heapBytesInUse() { return bytesInUse; }

#endif
