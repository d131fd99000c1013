#pragma once

// Counts the allocations made on the calling thread while a counter is alive: every entry point of
// the C library's allocator (malloc, calloc, realloc, reallocarray, posix_memalign, aligned_alloc,
// memalign, valloc, pvalloc) and every form of operator new. The test programs define those functions
// themselves over glibc's own (AllocationCounter.cpp) and export them, so that code in a loaded
// plug-in bundle calls them too. Everything else about them is the C library's.
//
// With QV_ALLOCATION_TRACE=1 in the environment the first allocation counted prints the call stack
// that made it (to standard error, as "object(+offset)" lines that addr2line resolves).
//
// Sanitizer builds keep their own allocator: there only operator new is counted.
namespace AllocationCounting
{
    // Reached through functions, not as extern thread_local variables: GCC's undefined-behaviour
    // checker takes the latter's access through the thread-local wrapper for a null store.
    void start ();
    void stop ();
    int count ();

    // True where the C library's entry points are counted too (builds without a sanitizer).
    bool countsCLibraryCalls ();
} // namespace AllocationCounting

struct ScopedAllocationCounter
{
    ScopedAllocationCounter () { AllocationCounting::start (); }
    ~ScopedAllocationCounter () { AllocationCounting::stop (); }

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int count () const { return AllocationCounting::count (); }
};
