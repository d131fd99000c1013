#include "EngineRig.h"
#include "simulation/BandLimiter.h"
#include "simulation/Fft.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The cost of one simulation frame (twenty slices) of one voice source at 48 kHz, note 60 (so the band
// limiter transforms), against the FFTs that frame performs; and the note onset of a 16-note chord,
// 32 sources computing their first frame at once.

namespace
{
    // Source I's engines of two processors (32 of them), wired as the plug-in wires them.
    struct Bench
    {
        Bench ()
        {
            std::array<float, waveSize> re {}, im {};
            for (int x = 0; x < waveSize; ++x)
            {
                const auto e = std::exp (-0.5f * std::pow (((float)x - 200.0f) / 15.0f, 2.0f));
                re[(size_t)x] = e * std::cos (0.4f * (float)x);
                im[(size_t)x] = e * std::sin (0.4f * (float)x);
            }
            for (auto& rig : rigs)
                rig.setInitialWave (0, re.data (), im.data ());
        }

        void set (const std::string& idBase, float raw)
        {
            for (auto& rig : rigs)
                rig.set (idBase + "I", raw);
        }

        void placePotentials ()
        {
            for (auto& rig : rigs)
                rig.placePotentials (0, { { 100, 1 }, { 300, 0 }, { 400, 11 }, { 250, 3 } });
        }

        // The next unused engine, its modulated values converted as at a note start with no routes.
        VoiceSource& makeEngine ()
        {
            auto& engine = rigs[(size_t)(used / Synth::numVoices)].source (used % Synth::numVoices, 0);
            ++used;
            engine.applyModulation (modSources.data (), true);
            return engine;
        }

        std::array<EngineRig, 2> rigs;
        int used = 0;
        std::array<float, ModulatorParams::numSources> modSources {};
    };

    void runFrames (benchmark::State& state, VoiceSource& engine)
    {
        engine.noteOn (60, true);
        for (auto _ : state)
        {
            engine.runAllSlices ();
            benchmark::DoNotOptimize (engine.nextFrameL ());
            benchmark::ClobberMemory ();
        }
    }
} // namespace

static void Frame_Default (benchmark::State& state)
{
    Bench bench;
    runFrames (state, bench.makeEngine ());
}
BENCHMARK (Frame_Default);

// The four transforms of a default frame alone: the kinetic step's pair and the band limiter's pair.
static void Frame_Default_FftOnly (benchmark::State& state)
{
    Fft simulation (waveSize), limiter (waveSize);
    WaveFrame real, imag, limitReal, limitImag;
    for (int i = 0; i < waveSize; ++i)
    {
        real[(size_t)i] = std::sin (0.1f * (float)i);
        imag[(size_t)i] = std::cos (0.37f * (float)i);
        limitReal[(size_t)i] = std::sin (0.21f * (float)i);
    }
    for (auto _ : state)
    {
        simulation.forward (real.data (), imag.data ());
        simulation.inverse (real.data (), imag.data ());
        limiter.forward (limitReal.data (), limitImag.data ());
        limiter.inverse (limitReal.data (), limitImag.data ());
        benchmark::DoNotOptimize (real.data ());
        benchmark::DoNotOptimize (limitReal.data ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (Frame_Default_FftOnly);

static void Frame_AllSteps (benchmark::State& state)
{
    Bench bench;
    bench.set ("fmDepth_", 0.4f);
    bench.set ("waveSmooth_", 0.3f);
    bench.set ("preGain_", 0.8f);
    bench.set ("peakWidth_", 0.3f);
    bench.set ("waveStep_", 12);
    bench.set ("waveWarp_", 0.7f);
    bench.set ("waveStretch_", 0.3f);
    bench.set ("postGain_", -3.0f);
    bench.set ("edgeFade_", 0.5f);
    bench.set ("edgeMode_", 1);
    bench.set ("dirtyEdges_", 1);
    bench.set ("waveDamp_", 0.3f);
    bench.set ("collapseMode_", (float)state.range (0));
    bench.placePotentials ();
    runFrames (state, bench.makeEngine ());
}
BENCHMARK (Frame_AllSteps)->Arg (1)->Arg (2)->ArgName ("collapse");

// A 16-note chord onset: 32 idle sources load their wave and compute a whole frame each.
static void ChordOnset_32Sources (benchmark::State& state)
{
    Bench bench;
    std::vector<VoiceSource*> engines;
    for (int k = 0; k < 32; ++k)
        engines.push_back (&bench.makeEngine ());
    for (auto _ : state)
    {
        int note = 48;
        for (auto& engine : engines)
        {
            engine->noteOff (false);
            engine->active = false;
            engine->noteOn (note++, true);
        }
        benchmark::DoNotOptimize (engines.front ()->nextFrameL ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (ChordOnset_32Sources)->Unit (benchmark::kMicrosecond);
