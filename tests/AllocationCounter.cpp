/*
 * Counts the heap allocations a thread makes while an AllocationCounter lives on it, by replacing
 * the global operator new and delete and, with glibc, malloc, calloc and realloc. Each replacement
 * reports to noteAllocation and then takes memory from a source that does not report, so a request
 * counts once. Under the address and thread sanitizers no replacement is built and isAvailable
 * returns false.
 */
#include "AllocationCounter.h"

// The sanitizers bring allocators of their own; gcc says so with these macros, clang through
// __has_feature.
#if defined (__SANITIZE_THREAD__) || defined (__SANITIZE_ADDRESS__)
 #define SWINGLOOM_COUNT_ALLOCATIONS 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define SWINGLOOM_COUNT_ALLOCATIONS 0
 #else
  #define SWINGLOOM_COUNT_ALLOCATIONS 1
 #endif
#else
 #define SWINGLOOM_COUNT_ALLOCATIONS 1
#endif

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
    // Both are per thread, so other threads' allocations do not disturb a count, and a counter
    // must be read and destroyed on the thread that made it.
    thread_local int armedCounters = 0;
    thread_local long allocationsOnThisThread = 0;
}

// Remembering the running total lets counters nest: if the outer starts at 0 and the inner after 3
// allocations, 2 more make the inner read 2 and the outer 5.
AllocationCounter::AllocationCounter() : startCount (allocationsOnThisThread)
{
    ++armedCounters;
}

AllocationCounter::~AllocationCounter()
{
    --armedCounters;
}

long AllocationCounter::getCount() const noexcept
{
    return allocationsOnThisThread - startCount;
}

bool AllocationCounter::isAvailable() noexcept
{
    return SWINGLOOM_COUNT_ALLOCATIONS != 0;
}

#if SWINGLOOM_COUNT_ALLOCATIONS

namespace
{
    // Runs inside malloc itself, so it must not allocate, or it would call itself without end.
    void noteAllocation() noexcept
    {
        if (armedCounters > 0)
            ++allocationsOnThisThread;
    }
}

//==============================================================================
#if defined (__GLIBC__)

// The C allocation functions are interposed as well; the real ones stay reachable under glibc's
// internal names, and free needs no wrapper.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)                  { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size)    { noteAllocation(); return __libc_calloc (count, size); }
    // Counts each call, even one that shrinks a block or resizes it in place.
    void* realloc (void* block, size_t size)    { noteAllocation(); return __libc_realloc (block, size); }
}

namespace { void* rawAllocate (size_t size) noexcept { return __libc_malloc (size == 0 ? 1 : size); } }

#else

namespace { void* rawAllocate (size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); } }

#endif

void* operator new (size_t size)
{
    // rawAllocate bypasses the counting malloc, and turns size 0 into 1 because operator new must
    // not return null.
    noteAllocation();

    if (auto* block = rawAllocate (size))
        return block;

    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    // Counted by the operator it forwards to; noting it here too would count it twice.
    return operator new (size);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size);
}

// free suits every block handed out here, from rawAllocate and posix_memalign alike. Releases do
// not lower the count.
void operator delete (void* block) noexcept                             { std::free (block); }
void operator delete[] (void* block) noexcept                           { std::free (block); }
void operator delete (void* block, size_t) noexcept                     { std::free (block); }
void operator delete[] (void* block, size_t) noexcept                   { std::free (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept      { std::free (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept    { std::free (block); }

void* operator new (size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* block = nullptr;

    // posix_memalign refuses alignments below a pointer's size, so 4 is raised to 8 on a 64-bit
    // machine.
    if (posix_memalign (&block, std::max (sizeof (void*), (size_t) alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();

    return block;
}

void* operator new[] (size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void operator delete (void* block, std::align_val_t) noexcept           { std::free (block); }
void operator delete[] (void* block, std::align_val_t) noexcept         { std::free (block); }
void operator delete (void* block, size_t, std::align_val_t) noexcept   { std::free (block); }
void operator delete[] (void* block, size_t, std::align_val_t) noexcept { std::free (block); }

#endif
