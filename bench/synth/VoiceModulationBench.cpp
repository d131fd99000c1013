#include "synth/Entangler.h"
#include "synth/VoiceFilter.h"
#include "synth/VoiceModulators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
    std::vector<float> noise (int numSamples, int seed)
    {
        juce::Random random (seed);
        std::vector<float> samples ((size_t)numSamples);
        for (auto& s : samples)
            s = random.nextFloat () * 2.0f - 1.0f;
        return samples;
    }
}

// One 100-sample control chunk of a stereo pair through one filter of the type given, either with
// the cutoff held or with an LFO on the cutoff, whose glide recomputes the coefficients every sample.
static void VoiceFilter_Chunk (benchmark::State& state)
{
    const auto type = (int)state.range (0);
    const auto modulated = state.range (1) != 0;
    ModulatorParams modulation;
    if (modulated)
        modulation.addRoute (0, 32, 0.5f); // "LFO1" -> "Filter Cut A"
    modulation.rebuildModulationTable ();
    const auto table = modulation.getCompiledRoutes ();

    VoiceFilter filter (0);
    filter.setSampleRate (48000.0);
    filter.setEnabled (true);
    filter.setType (type);
    filter.setCutoffBase (0.5f);
    filter.setQBase (0.6f);
    VoiceModulators modulators;
    modulators.lfo[0].setFreeRate (1.0f); // 20 Hz: the target moves at every control step
    modulators.setSampleRate (48000.0);
    float sources[12] {};

    const auto inputLeft = noise (100, 1), inputRight = noise (100, 2);
    auto left = inputLeft, right = inputRight;
    for (auto _ : state)
    {
        std::copy (inputLeft.begin (), inputLeft.end (), left.begin ());
        std::copy (inputRight.begin (), inputRight.end (), right.begin ());
        modulators.getValues (sources);
        filter.applyModulation (sources, table.get ());
        filter.process (left.data (), right.data (), 100);
        benchmark::DoNotOptimize (left.data ());
    }
    state.SetItemsProcessed (state.iterations () * 100);
}
BENCHMARK (VoiceFilter_Chunk)
    ->ArgsProduct ({ { VoiceFilter::lowPass, VoiceFilter::ladderLowPass24 }, { 0, 1 } })
    ->ArgNames ({ "type", "lfoOnCutoff" });

// A voice's whole modulation control step: both LFOs and envelopes, rate modulation and entangling
// coefficients, with one route to each of their targets.
static void VoiceModulators_ControlStep (benchmark::State& state)
{
    ModulatorParams modulation;
    for (const auto target : { 36, 37, 38, 39, 40 })
        modulation.addRoute (0, target, 0.2f);
    modulation.rebuildModulationTable ();
    VoiceModulators modulators (&modulation);
    modulators.lfo[0].setFreeRate (0.8f);
    modulators.lfo[1].setShape (ModLFO::perlin);
    modulators.setSampleRate (48000.0);
    Entangler entangler;
    float sources[12] {};
    modulators.noteOn (60, 100, sources);
    for (auto _ : state)
    {
        modulators.getValues (sources);
        const auto table = modulation.getCompiledRoutes ();
        modulators.lfo[0].applyRateModulation (sources, table.get ());
        modulators.lfo[1].applyRateModulation (sources, table.get ());
        entangler.applyModulation (sources, table.get (), 0.01f, 0.02f);
        benchmark::DoNotOptimize (sources);
    }
}
BENCHMARK (VoiceModulators_ControlStep);

// One entangling operation on two 512-point complex waves.
static void Entangle_Operation (benchmark::State& state)
{
    const auto mode = (int)state.range (0);
    auto waves = noise (4 * EntangleCoefficients::numPoints, 3);
    const ComplexWave sourceI { waves.data (), waves.data () + 512 },
        sourceII { waves.data () + 1024, waves.data () + 1536 };
    Entangler entangler;
    entangler.setMode (mode);
    entangler.setAngle (0.3f);
    entangler.setAB (0.52f); // small phase steps, so the waves stay in range over many runs
    entangler.setBA (0.48f);
    const float sources[12] {};
    entangler.applyModulation (sources, nullptr, 0.01f, 0.01f);
    for (auto _ : state)
    {
        entangler.entangle (sourceI, true, sourceII, true);
        benchmark::DoNotOptimize (waves.data ());
    }
}
BENCHMARK (Entangle_Operation)->Arg (Entangler::beam)->Arg (Entangler::cross)->ArgName ("mode");
