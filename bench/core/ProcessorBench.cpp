#include "core/QuiravelmontAudioProcessor.h"

#include <benchmark/benchmark.h>

// One 64-sample stereo block through the whole audio callback with no note playing.
static void ProcessBlock_Idle (benchmark::State& state)
{
    QuiravelmontAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (ProcessBlock_Idle);
