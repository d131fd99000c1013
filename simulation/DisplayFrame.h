#pragma once

#include "simulation/WaveTables.h"

#include <array>
#include <atomic>
#include <cstdint>

// The picture of one source that the wave view draws: a double buffer of 512 shaped values and 512
// direction flags, written by the source model's display refresh and polled by the wave view without a
// lock. A reader acts only when the update counter has moved and then copies the front slot at once.
//
// Writers may follow each other quickly (a refresh on the audio thread right after one on the message
// thread), so a slow reader could find the slot it copies rewritten under it. Each slot therefore
// carries a sequence number, odd while the slot is being written: a copy that saw the number change is
// thrown away and taken again at the reader's next poll, so a torn picture is never handed on. The
// points are copied as relaxed-ordered atomics (plain moves on x86), which keeps the overlap defined.
class DisplayFrame
{
public:
    using Values = std::array<float, waveSize>;
    using Flags = std::array<uint8_t, waveSize>;

    // Writes the next slot, makes it the front one and counts the publication. One writer at a time.
    void publish (const float* newValues, const uint8_t* newFlags) noexcept;

    // The reader's side: when a publication happened since `lastSeenCounter` and the front slot could be
    // copied whole, remembers the counter, leaves the copy in the outputs and returns true. Otherwise
    // returns false and leaves `lastSeenCounter` alone (the outputs may hold a discarded copy), so the
    // next call tries again. Nothing is copied before the first publication.
    bool copyIfNew (int& lastSeenCounter, float* valuesOut, uint8_t* flagsOut) const noexcept;

    int getWriteIndex () const noexcept { return writeIndex.load (std::memory_order_relaxed); }
    int getFrontIndex () const noexcept { return frontIndex.load (std::memory_order_acquire); }
    int getUpdateCounter () const noexcept { return updateCounter.load (std::memory_order_acquire); }

    // Direct views of a slot, for single-threaded inspection only; concurrent readers use copyIfNew.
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
    alignas (64) std::array<std::atomic<uint32_t>, 2> slotSequence {};
};
