#pragma once

// Counts the allocations made on the calling thread while a test has counting switched on. The unit
// test program replaces the global allocation functions once (in OutputStagesAllocationTests.cpp) and
// they report here; every test that checks an audio-thread path for allocations uses this counter.
namespace AllocationCounter
{
    inline thread_local bool counting = false;
    inline thread_local int counted = 0;

    inline void noteAllocation ()
    {
        if (counting)
            ++counted;
    }
}

struct ScopedAllocationCounter
{
    ScopedAllocationCounter ()
    {
        AllocationCounter::counted = 0;
        AllocationCounter::counting = true;
    }
    ~ScopedAllocationCounter () { AllocationCounter::counting = false; }
    int count () const { return AllocationCounter::counted; }
};
