#include "simulation/Fft.h"
#include "simulation/WaveTables.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

// A 512-point complex forward + inverse pair, the unit of work of the simulation's kinetic step, through
// our FFTW front and through JUCE's own FFT, measured side by side.

static void FftPair_Ours (benchmark::State& state)
{
    Fft fft (waveSize);
    WaveFrame real, imag;
    for (int i = 0; i < waveSize; ++i)
    {
        real[(std::size_t)i] = std::sin (0.1f * (float)i);
        imag[(std::size_t)i] = std::cos (0.37f * (float)i);
    }
    for (auto _ : state)
    {
        fft.forward (real.data (), imag.data ());
        fft.inverse (real.data (), imag.data ());
        benchmark::DoNotOptimize (real.data ());
        benchmark::DoNotOptimize (imag.data ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (FftPair_Ours);

static void FftPair_Juce (benchmark::State& state)
{
    juce::dsp::FFT fft (9);
    std::vector<juce::dsp::Complex<float>> time ((std::size_t)waveSize), spectrum ((std::size_t)waveSize);
    for (int i = 0; i < waveSize; ++i)
        time[(std::size_t)i] = { std::sin (0.1f * (float)i), std::cos (0.37f * (float)i) };
    for (auto _ : state)
    {
        fft.perform (time.data (), spectrum.data (), false);
        fft.perform (spectrum.data (), time.data (), true);
        benchmark::DoNotOptimize (time.data ());
        benchmark::ClobberMemory ();
    }
}
BENCHMARK (FftPair_Juce);
