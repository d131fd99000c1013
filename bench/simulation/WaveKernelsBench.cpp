#include "simulation/BandLimiter.h"
#include "simulation/WaveShaping.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Per-frame costs of the kernels a voice runs once per plane and frame.

namespace
{
    WaveFrame testFrame ()
    {
        WaveFrame f;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
            f[i] = 0.6f * std::sin (0.05f * (float)i) + 0.3f * std::sin (0.71f * (float)i) + 0.1f;
        return f;
    }
} // namespace

// A 440 Hz note at 44100 Hz: cutoff 50, two FFTs.
static void BandLimiter_Process440 (benchmark::State& state)
{
    BandLimiter limiter;
    limiter.setFrequency (44100.0f, 440.0f);
    const auto source = testFrame ();
    WaveFrame out;
    for (auto _ : state)
    {
        limiter.process (source.data (), out.data ());
        benchmark::DoNotOptimize (out.data ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (BandLimiter_Process440);

// The default patch: soft clip and a 10-point edge fade, every other step neutral.
static void ShapeWave_Default (benchmark::State& state)
{
    ShapingSettings settings;
    settings.edgeFade = 10;
    ShapingScratch scratch;
    const auto source = testFrame ();
    WaveFrame frame;
    for (auto _ : state)
    {
        frame = source;
        shapeWave (frame.data (), settings, scratch);
        benchmark::DoNotOptimize (frame.data ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (ShapeWave_Default);

// Every step active.
static void ShapeWave_AllSteps (benchmark::State& state)
{
    ShapingSettings settings;
    settings.preGain = 1.5f;
    settings.fmDepth = 20.0f;
    settings.fmRatio = 3.0f;
    settings.smooth = 0.3f;
    settings.peakWidth = 2.0f;
    settings.steps = 12;
    settings.warp = 0.5f;
    settings.stretch = 0.3f;
    settings.postGain = 0.8f;
    settings.edgeFade = 10;
    ShapingScratch scratch;
    const auto source = testFrame ();
    WaveFrame frame;
    for (auto _ : state)
    {
        frame = source;
        shapeWave (frame.data (), settings, scratch);
        benchmark::DoNotOptimize (frame.data ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (ShapeWave_AllSteps);
