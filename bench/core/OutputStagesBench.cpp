/*
 * Times the output stages on a stereo noise block of 64 or 512 samples: the saturator in place,
 * then two slewed gain ramps with a smoothed delay on the right channel. Each benchmark prepares
 * its stages at 48 kHz and fills one buffer once. It then reprocesses that same buffer every
 * iteration, so later iterations see audio that has already been processed.
 */
#include "core/Saturator.h"
#include "core/SlewedGain.h"
#include "core/SmoothedDelay.h"

#include <benchmark/benchmark.h>

namespace
{
    juce::AudioBuffer<float> noiseBlock (int numSamples)
    {
        // The fixed seed gives every run the same noise, so timings compare between runs.
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        return buffer;
    }
}

// A stereo block through the saturation stage at a drive that engages it.
static void OutputStages_Saturator (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as in the audio callback
    const auto numSamples = (int) state.range (0);
    Saturator saturator;
    saturator.prepare (48000.0, 2);
    saturator.setDrive (0.7f);
    auto buffer = noiseBlock (numSamples);
    for (auto _ : state)
    {
        saturator.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * numSamples);
}
BENCHMARK (OutputStages_Saturator)->Arg (64)->Arg (512);

// Both gain ramps, always moving, and the right-channel delay gliding towards a new time.
static void OutputStages_GainsAndDelay (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as in the audio callback
    const auto numSamples = (int) state.range (0);
    GainRamp left, right;
    left.prepare (48000.0);
    right.prepare (48000.0);
    SmoothedDelay delay;
    delay.prepare (48000.0, 45.0f);
    auto buffer = noiseBlock (numSamples);
    bool up = false;
    for (auto _ : state)
    {
        // Flipping the targets each iteration keeps everything moving. With up true, left heads
        // for 2.0, right for 0.1 and the delay spread for 0.8; on the next iteration each target
        // is reversed.
        up = ! up;
        delay.setSpread (up ? 0.8f : 0.2f);
        applySlewedGain (left, buffer, 0, numSamples, up ? 2.0f : 0.1f);
        applySlewedGain (right, buffer, 1, numSamples, up ? 0.1f : 2.0f);
        delay.process (buffer.getWritePointer (1), numSamples);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }
    state.SetItemsProcessed (state.iterations() * numSamples);
}
BENCHMARK (OutputStages_GainsAndDelay)->Arg (64)->Arg (512);
