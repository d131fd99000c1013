#include "core/QuiravelmontAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support/AllocationCounter.h"

// The one replacement of the global allocation functions in this test program: each allocation made
// while counting is on adds one to the calling thread's count.
namespace AllocationCounting
{
    thread_local bool counting = false;
    thread_local int counted = 0;
}

namespace
{
    void* allocate (std::size_t size)
    {
        if (AllocationCounting::counting)
            ++AllocationCounting::counted;
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (AllocationCounting::counting)
            ++AllocationCounting::counted;
        const auto align = (std::size_t) alignment;
        const auto rounded = (size + align - 1) / align * align;
        if (auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
            return p;
        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

TEST (OutputStagesAllocation, CounterSeesAllocations)
{
    static int* volatile kept = nullptr; // keeps the compiler from leaving the pair out
    ScopedAllocationCounter counter;
    kept = new int (3);
    delete kept;
    EXPECT_EQ (counter.count(), 1);
}

// Blocks of every stage at work (moving gains, a gliding delay, full drive), in stereo and in mono,
// through the processor's audio callback: nothing is allocated once the processor is prepared.
TEST (OutputStagesAllocation, BlocksAllocateNothing)
{
    for (const auto& layout : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        QuiravelmontAudioProcessor p;
        ASSERT_TRUE (p.setChannelLayoutOfBus (false, 0, layout));
        auto& synth = p.getSynth();
        synth.setDrive (1.0f);
        synth.setSpread (0.3f);
        p.prepareToPlay (44100.0, 512);

        juce::AudioBuffer<float> buffer (layout.size(), 512);
        juce::MidiBuffer midi;
        midi.ensureSize (64);

        ScopedAllocationCounter counter;
        for (int block = 0; block < 50; ++block)
        {
            synth.setMainGain (block % 2 == 0 ? 0.25f : 2.0f);
            synth.setMainPan ((float) block / 50.0f);
            synth.setSpread ((float) (block % 7) / 7.0f);
            synth.setDrive ((float) (block % 5) / 4.0f);
            p.processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.count(), 0) << layout.getDescription();
    }
}
