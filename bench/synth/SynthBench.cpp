#include "EngineRig.h"
#include "core/QuiravelmontAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// A held chord of state.range(0) notes on as many voices, both sources on, resolution H, the default
// sound otherwise, 48 kHz stereo in blocks of 512 samples. Both initial waves are a Gaussian wave
// packet, so that the simulation has a wave to evolve. "realtime" is the render time as a fraction of
// the time the audio lasts.
// With `filtered`, both filters run (A a ladder "LP24", B a biquad "LP") and LFO 1 moves filter A's
// cutoff through the modulation map.
static void renderHeldChord (benchmark::State& state, bool filtered)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto notes = (int)state.range (0);

    QuiravelmontAudioProcessor processor;
    auto& params = processor.getParams ();
    params.loadInitialStateIfUnset ();

    const auto set = [&] (const juce::String& id, float plainValue)
    {
        auto* parameter = params.state ().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };
    set ("activeVoices_", 6.0f); // 16 voices
    for (const auto* source : { "I", "II" })
    {
        set (juce::String ("enabledSource_") + source, 1.0f);
        set (juce::String ("simFramerate_") + source, 0.0f); // H
    }

    if (filtered)
    {
        set ("filterEnabled_A", 1.0f);
        set ("shapeMode_A", 5.0f); // "LP24", the ladder
        set ("cutoff_A", 0.6f);
        set ("q_A", 0.5f);
        set ("filterEnabled_B", 1.0f);
        set ("shapeMode_B", 0.0f); // "LP"
        set ("cutoff_B", 0.7f);
        set ("lfoFreqHz_1", 0.3f);
        auto& modulation = params.modulatorParams;
        modulation.addRoute (0, 32, 0.3f); // "LFO1" -> "Filter Cut A"
        modulation.rebuildModulationTable ();
    }

    EngineRig::loadChordPacket (params);

    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    auto chord = EngineRig::chordNotes (notes);
    processor.processBlock (buffer, chord);

    juce::MidiBuffer none;
    for (int i = 0; i < 50; ++i) // past the attacks
        processor.processBlock (buffer, none);

    const auto start = std::chrono::steady_clock::now ();
    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now () - start;

    const auto audioSeconds = (double)state.iterations () * blockSize / sampleRate;
    state.counters["realtime"] = audioSeconds > 0.0 ? elapsed.count () / audioSeconds : 0.0;
}
static void Synth_HeldChord (benchmark::State& state) { renderHeldChord (state, false); }
static void Synth_HeldChordFiltered (benchmark::State& state) { renderHeldChord (state, true); }
BENCHMARK (Synth_HeldChord)->Arg (1)->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (Synth_HeldChordFiltered)->Arg (16)->Unit (benchmark::kMicrosecond);
