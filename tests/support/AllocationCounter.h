#pragma once

// Counts the allocations made on the calling thread while a counter is alive. The unit-test program
// replaces the global allocation functions once (tests/core/OutputStagesAllocationTests.cpp) so that
// they bump this thread's count; everything else about them is the C library's.
namespace AllocationCounting
{
    extern thread_local bool counting;
    extern thread_local int counted;
}

struct ScopedAllocationCounter
{
    ScopedAllocationCounter()
    {
        AllocationCounting::counted = 0;
        AllocationCounting::counting = true;
    }
    ~ScopedAllocationCounter() { AllocationCounting::counting = false; }

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int count() const { return AllocationCounting::counted; }
};
