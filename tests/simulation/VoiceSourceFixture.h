#pragma once

#include "EngineRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

// Source I's engine of voice 0 in a whole processor at 48 kHz and tempo 120, every parameter at its
// default and no modulation routes: parameters reach it through the synthesizer's own connections, and
// samples pass through the voices' own render loop.
struct VoiceSourceFixture : ::testing::Test
{
    VoiceSourceFixture ()
    {
        apply ();
    }

    // Sets a source-I parameter in its own units, as the host does.
    void set (const std::string& idBase, float raw)
    {
        if (!rig.set (idBase + "I", raw))
            ADD_FAILURE () << "no parameter " << idBase;
    }

    // Converts the engine's modulated values from the current settings, as a voice's note start does.
    void apply ()
    {
        engine->applyModulation (modSources.data (), true);
    }

    // Runs the engine's render loop over numSamples samples.
    void render (int numSamples) { rig.renderSource (*engine, numSamples); }

    // A simulation that only moves by the kinetic and potential steps: no damping, plain wrap edges.
    void pureEvolution ()
    {
        set ("edgeMode_", 0);
        set ("dirtyEdges_", 0);
        set ("flipEdges_", 0);
        set ("waveDamp_", 0);
        set ("collapseMode_", 0);
        apply ();
    }

    template <typename Real, typename Imag> void setInitialWave (Real re, Imag im)
    {
        std::array<float, waveSize> real {}, imag {};
        for (int k = 0; k < waveSize; ++k)
        {
            real[(size_t)k] = (float)re (k);
            imag[(size_t)k] = (float)im (k);
        }
        rig.setInitialWave (0, real.data (), imag.data ());
    }

    // A Gaussian packet exp(-(x - centre)² / (2 w²)) e^(i k x).
    void setPacket (double centre, double width, double k)
    {
        setInitialWave ([=] (int x) { return envelope (x, centre, width) * std::cos (k * x); },
            [=] (int x) { return envelope (x, centre, width) * std::sin (k * x); });
    }

    static double envelope (int x, double centre, double width)
    {
        const auto d = (x - centre) / width;
        return std::exp (-0.5 * d * d);
    }

    void placePotentials (std::initializer_list<std::pair<int, int>> positionsAndTypes)
    {
        rig.placePotentials (0, positionsAndTypes);
    }

    void start (int note = 60) { engine->noteOn (note, true); }

    void runFrames (int count)
    {
        for (int f = 0; f < count; ++f)
            engine->runAllSlices ();
    }

    double norm () const
    {
        double sum = 0.0;
        for (int i = 0; i < waveSize; ++i)
            sum += (double)engine->real[(size_t)i] * engine->real[(size_t)i]
                + (double)engine->imag[(size_t)i] * engine->imag[(size_t)i];
        return sum;
    }

    std::vector<std::complex<double>> wave () const
    {
        std::vector<std::complex<double>> z ((size_t)waveSize);
        for (size_t i = 0; i < z.size (); ++i)
            z[i] = { engine->real[i], engine->imag[i] };
        return z;
    }

    // The intensity-weighted position of the wave on the circle, in points.
    double centroid () const
    {
        double c = 0.0, s = 0.0;
        for (int i = 0; i < waveSize; ++i)
        {
            const auto rho = (double)engine->real[(size_t)i] * engine->real[(size_t)i]
                + (double)engine->imag[(size_t)i] * engine->imag[(size_t)i];
            const auto angle = 2.0 * M_PI * i / waveSize;
            c += rho * std::cos (angle);
            s += rho * std::sin (angle);
        }
        auto position = std::atan2 (s, c) / (2.0 * M_PI) * waveSize;
        return position < 0.0 ? position + waveSize : position;
    }

    EngineRig rig;
    SourceParams* const model = &rig.params ().source (0);
    ModulatorParams& modulation = rig.params ().modulatorParams;
    VoiceSource* const engine = &rig.source (0, 0);
    std::array<float, ModulatorParams::numSources> modSources {};
};
