#pragma once

#include "core/ModulatorParams.h"
#include "core/ParameterSet.h"
#include "simulation/SourceParams.h"
#include "simulation/VoiceSource.h"
#include "simulation/VoiceSourceSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

// One engine of source I on a parameter set of its own, with an empty compiled modulation table (as
// after the first state load), at 48 kHz and tempo 120.
struct VoiceSourceFixture : ::testing::Test
{
    VoiceSourceFixture ()
    {
        ParameterSet::createParameters (handles, parameters);
        model = std::make_unique<SourceParams> (handles.sources[0], 0);
        modulation.rebuildModulationTable ();
        model->pushAllParameters ();
        engine = std::make_unique<VoiceSource> (*model, modulation, 0);
        apply ();
    }

    ~VoiceSourceFixture () override
    {
        engine.reset ();
        model.reset ();
    }

    // Sets a source-I parameter in its own units, as the host does.
    void set (const std::string& idBase, float raw)
    {
        for (auto& p : parameters)
            if (p->getParameterID ().toStdString () == idBase + "I")
            {
                p->setValueNotifyingHost (p->convertTo0to1 (raw));
                return;
            }
        ADD_FAILURE () << "no parameter " << idBase;
    }

    // Hands the parameter values to the engine and converts its modulated values, as a voice's note
    // start does.
    void apply ()
    {
        applySourceParameterValues (handles.sources[0], *engine);
        engine->setSampleRate (48000.0);
        engine->setTempo (120.0f);
        engine->applyModulation (modSources.data (), true);
    }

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
        Utilities::WFTables wave (2);
        for (int k = 0; k < waveSize; ++k)
        {
            wave.frames[0][(size_t)k] = (float)re (k);
            wave.frames[1][(size_t)k] = (float)im (k);
        }
        model->initialWave.store (Utilities::makeWFTables (wave));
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
        Utilities::PTables list;
        int m = 0;
        for (const auto& [position, type] : positionsAndTypes)
        {
            list.positions[(size_t)m] = position;
            list.types[(size_t)m] = type;
            ++m;
        }
        model->potentialList.store (Utilities::makePTables (list));
        model->potentialCount.store (m);
        model->rebuildPotentialField ();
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

    ParameterHandles handles;
    ParameterSet::ParameterList parameters;
    std::unique_ptr<SourceParams> model;
    ModulatorParams modulation;
    std::unique_ptr<VoiceSource> engine;
    std::array<float, ModulatorParams::numSources> modSources {};
};
