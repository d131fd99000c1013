#pragma once

// Counts the allocations made on the calling thread while a counter is alive. The global allocation
// functions of the unit-test program are replaced for that (AllocationCounter.cpp); everything else
// about them is the C library's.
namespace AllocationCounting
{
    extern thread_local bool counting;
    extern thread_local int counted;
} // namespace AllocationCounting

struct ScopedAllocationCounter
{
    ScopedAllocationCounter ()
    {
        AllocationCounting::counted = 0;
        AllocationCounting::counting = true;
    }
    ~ScopedAllocationCounter () { AllocationCounting::counting = false; }

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int count () const { return AllocationCounting::counted; }
};
