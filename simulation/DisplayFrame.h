#pragma once

#include "simulation/WaveTables.h"

#include <array>
#include <atomic>
#include <cstdint>

// The picture of one source that the wave view draws: a double buffer of 512 shaped values and 512
// direction flags, written by the source model's display refresh and polled by the wave view without a
// lock. A reader acts only when the update counter has moved and then copies the front slot at once.
class DisplayFrame
{
public:
    using Values = std::array<float, waveSize>;
    using Flags = std::array<uint8_t, waveSize>;

    // Writes the next slot, makes it the front one and counts the publication. One writer at a time.
    void publish (const float* newValues, const uint8_t* newFlags) noexcept;

    // The reader's side: when a publication happened since `lastSeenCounter`, remembers the counter,
    // copies the front slot into the outputs and returns true. Nothing is copied before the first one.
    bool copyIfNew (int& lastSeenCounter, float* valuesOut, uint8_t* flagsOut) const noexcept;

    int getWriteIndex () const noexcept { return writeIndex.load (std::memory_order_relaxed); }
    int getFrontIndex () const noexcept { return frontIndex.load (std::memory_order_acquire); }
    int getUpdateCounter () const noexcept { return updateCounter.load (std::memory_order_acquire); }

    const Values& valuesOf (int slot) const noexcept { return values[(size_t)slot]; }
    const Flags& flagsOf (int slot) const noexcept { return flags[(size_t)slot]; }

private:
    std::array<Values, 2> values {};
    std::array<Flags, 2> flags {};

    // Each control word on a cache line of its own: the reader polls the counter 60 times a second
    // while the writer may be busy on another core.
    alignas (64) std::atomic<int> writeIndex { 0 };
    alignas (64) std::atomic<int> frontIndex { -1 };
    alignas (64) std::atomic<int> updateCounter { 0 };
};
