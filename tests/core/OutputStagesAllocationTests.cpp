#include "core/QuiravelmontAudioProcessor.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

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
