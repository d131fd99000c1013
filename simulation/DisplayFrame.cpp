#include "simulation/DisplayFrame.h"

#include <cstring>

void DisplayFrame::publish (const float* newValues, const uint8_t* newFlags) noexcept
{
    const auto slot = (size_t)writeIndex.load (std::memory_order_relaxed);
    std::memcpy (values[slot].data (), newValues, sizeof (Values));
    std::memcpy (flags[slot].data (), newFlags, sizeof (Flags));

    frontIndex.store ((int)slot, std::memory_order_release);
    writeIndex.store (1 - (int)slot, std::memory_order_relaxed);
    updateCounter.fetch_add (1, std::memory_order_acq_rel);
}

bool DisplayFrame::copyIfNew (int& lastSeenCounter, float* valuesOut, uint8_t* flagsOut) const noexcept
{
    const auto counter = updateCounter.load (std::memory_order_acquire);
    if (counter == lastSeenCounter)
        return false;

    const auto front = frontIndex.load (std::memory_order_acquire);
    if (front != 0 && front != 1)
        return false;

    lastSeenCounter = counter;
    std::memcpy (valuesOut, values[(size_t)front].data (), sizeof (Values));
    std::memcpy (flagsOut, flags[(size_t)front].data (), sizeof (Flags));
    return true;
}
