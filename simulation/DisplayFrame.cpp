#include "simulation/DisplayFrame.h"

namespace
{
    // The point stores are release and the point loads acquire, so that a reader that sees any point
    // of a write also sees the odd sequence number stored before it (no fences needed, which the
    // thread sanitizer does not follow). On x86 both are plain moves. The slots are never const objects;
    // the reader only sees them through a const view.
    template <typename T> void storePoints (T* destination, const T* source) noexcept
    {
        for (int k = 0; k < waveSize; ++k)
            std::atomic_ref<T> (destination[k]).store (source[k], std::memory_order_release);
    }

    template <typename T> void loadPoints (T* destination, const T* source) noexcept
    {
        for (int k = 0; k < waveSize; ++k)
            destination[k] = std::atomic_ref<T> (const_cast<T&> (source[k])).load (std::memory_order_acquire);
    }
} // namespace

void DisplayFrame::publish (const float* newValues, const uint8_t* newFlags) noexcept
{
    const auto slot = (size_t)writeIndex.load (std::memory_order_relaxed);
    auto& sequence = slotSequence[slot];
    const auto before = sequence.load (std::memory_order_relaxed);

    sequence.store (before + 1, std::memory_order_relaxed);
    storePoints (values[slot].data (), newValues);
    storePoints (flags[slot].data (), newFlags);
    sequence.store (before + 2, std::memory_order_release);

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

    const auto& sequence = slotSequence[(size_t)front];
    const auto before = sequence.load (std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;

    loadPoints (valuesOut, values[(size_t)front].data ());
    loadPoints (flagsOut, flags[(size_t)front].data ());
    if (sequence.load (std::memory_order_relaxed) != before)
        return false;

    lastSeenCounter = counter;
    return true;
}
