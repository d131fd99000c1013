#pragma once

// Counts the allocations made on the calling thread while a counter is alive. The global allocation
// functions of the unit-test program are replaced for that (AllocationCounter.cpp); everything else
// about them is the C library's.
namespace AllocationCounting
{
    // Reached through functions, not as extern thread_local variables: GCC's undefined-behaviour
    // checker takes the latter's access through the thread-local wrapper for a null store.
    void start ();
    void stop ();
    int count ();
} // namespace AllocationCounting

struct ScopedAllocationCounter
{
    ScopedAllocationCounter () { AllocationCounting::start (); }
    ~ScopedAllocationCounter () { AllocationCounting::stop (); }

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int count () const { return AllocationCounting::count (); }
};
