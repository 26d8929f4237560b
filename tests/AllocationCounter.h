#pragma once

/** Counts the heap allocations the calling thread makes while an instance lives: operator new in
    all its forms and, with glibc, malloc, calloc and realloc too (JUCE's containers use them).
    The test binary replaces the global allocation functions with counting ones; they count only
    on a thread that has an AllocationCounter alive, so other threads and other tests pay nothing
    but a thread-local check. Sanitizer builds keep their own allocation functions. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Allocations made on this thread since construction. */
    long getCount() const noexcept;

    /** False in sanitizer builds, whose runtimes own the allocation functions: nothing is counted. */
    static bool isAvailable() noexcept;

private:
    long startCount;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
