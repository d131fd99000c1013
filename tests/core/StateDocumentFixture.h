/*
 * Shared helpers for the saved-state tests. They build a processor and let its start-up message
 * run, save its state to a binary block, and parse that block back into a ValueTree. They also
 * make wave and potential tables that depend only on a seed. fillEverySection puts content into
 * every section of the state: parameters, waves, potentials, routes and sample references.
 * expectSameEngineTables then compares what two processors' engines would read. setWave and
 * setPotentials only store tables into a source, and a test must call the matching commit before
 * the change reaches the saved state.
 */
#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

// Helpers for tests of the saved state: processors, documents, and a state in which every section
// holds something.
namespace StateTesting
{
    // The message loop runs after construction so that the queued start-up message has applied the
    // initial state before any test reads or saves it.
    inline std::unique_ptr<QuiravelmontAudioProcessor> makeProcessor ()
    {
        auto p = std::make_unique<QuiravelmontAudioProcessor> ();
        runMessageLoop (5); // the start-up message applies the initial state
        return p;
    }

    // Returns the exact bytes a host would store, so tests can compare two saves byte for byte.
    inline juce::MemoryBlock saveState (juce::AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // A block that the framework's binary XML reader rejects gives an invalid, empty ValueTree
    // rather than a null, so callers check isValid or compare it directly.
    inline juce::ValueTree documentOf (const juce::MemoryBlock& block)
    {
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData (), (int)block.getSize ()))
            return juce::ValueTree::fromXml (*xml);
        return {};
    }

    // Precondition: the parameter under editRevisionId is an AudioParameterInt, because the cast
    // result is dereferenced without a check.
    inline juce::AudioParameterInt& editRevision (Params& params)
    {
        return *dynamic_cast<juce::AudioParameterInt*> (params.apvts.getParameter (Params::editRevisionId));
    }

    // Frame 0 is a sine whose rate scales with the seed, at amplitude 0.9. Frame 1 is a cosine
    // whose phase shifts with the seed, at amplitude 0.3. The same seed always gives the same
    // table, so a test can rebuild an expected wave. For example, seed 2.5 at index 5 gives sin(5
    // × 0.037 × 2.5) × 0.9 = sin(0.4625) × 0.9 ≈ 0.402.
    inline Utilities::WFTables waveOf (float seed)
    {
        Utilities::WFTables wave (2);
        for (int i = 0; i < waveSize; ++i)
        {
            wave.frame (0)[i] = std::sin ((float)i * 0.037f * seed) * 0.9f;
            wave.frame (1)[i] = std::cos ((float)i * 0.011f + seed) * 0.3f;
        }
        return wave;
    }

    // Fills all maxPotentials slots, whatever count a test sets later. Positions start at seed ×
    // 37, step by 19 and wrap at waveSize, and types cycle through 12 values. With seed 3, slot 0
    // gets position 111 % waveSize and type 3, and slot 1 gets 130 % waveSize and type 4.
    inline Utilities::PTables potentialsOf (int seed)
    {
        Utilities::PTables list;
        for (int i = 0; i < Utilities::PTables::maxPotentials; ++i)
        {
            list.positions[(size_t)i] = (seed * 37 + i * 19) % waveSize;
            list.types[(size_t)i] = (seed + i) % 12;
        }
        return list;
    }

    inline void setWave (Params& params, int source, float seed)
    {
        // Writes straight into the source's initialWave; a separate commit is needed to record it
        // in the state.
        params.sources[(size_t)source].initialWave.store (Utilities::makeWFTables (waveOf (seed)));
    }

    // Stores the list and the count together and rebuilds the field, so the field the engine reads
    // matches them before any commit.
    inline void setPotentials (Params& params, int source, int seed, int count)
    {
        auto& src = params.sources[(size_t)source];
        src.potentialList.store (Utilities::makePTables (potentialsOf (seed)));
        src.potentialCount.store (count);
        src.rebuildPotentialField ();
    }

    // Every parameter but "editRevision" away from its default, both waves and potential lists,
    // routes from several sources and both sample references, all committed.
    inline void fillEverySection (QuiravelmontAudioProcessor& p, const juce::File& sampleFile)
    {
        auto& params = p.getParams ();
        int n = 0;
        for (auto* parameter : params.apvts.processor.getParameters ())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || ranged->getParameterID () == Params::editRevisionId)
                continue;
            // Shifts each normalised value 0.37 past its default, plus 0.013 per parameter, and
            // wraps it into [0, 1). For example, the first parameter with default 0.8 gives
            // fmod(1.17, 1) = 0.17.
            const auto away = std::fmod (ranged->getDefaultValue () + 0.37f + 0.013f * (float)n++, 1.0f);
            // Going to the plain range and back snaps stepped, choice and bool parameters onto
            // values they can hold, so the value that is set equals the value a reload reports.
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (away)));
        }

        for (int s = 0; s < 2; ++s)
        {
            setWave (params, s, 1.5f + (float)s);
            params.commitInitialWave (s);
            setPotentials (params, s, 3 + s, 5 + 7 * s);
            params.commitPotentials (s);
        }

        auto& mods = params.modulatorParams;
        // Each route is (modulation source, target, depth). Source 0 gets two routes, source 7 two
        // and source 11 one. The table is rebuilt before the commit so the compiled routes match
        // the lists.
        mods.addRoute (0, 2, 0.5f);
        mods.addRoute (0, 33, -0.125f);
        mods.addRoute (7, 0, 0.1636948436498642f);
        mods.addRoute (7, 16, 0.1595277786254883f);
        mods.addRoute (11, 40, 1.0f);
        mods.rebuildModulationTable ();
        params.commitModulationMatrix ();

        params.setExternalSample (0, sampleFile);
        params.setExternalSample (1, sampleFile.getSiblingFile ("missing.flac"));
        runMessageLoop (5);
    }

    // Every engine-visible table of both sources and the modulation map, compared with another
    // instance's.
    inline void expectSameEngineTables (Params& a, Params& b)
    {
        for (size_t s = 0; s < 2; ++s)
        {
            SCOPED_TRACE ("source " + std::to_string (s));
            auto& x = a.sources[s];
            auto& y = b.sources[s];

            const auto waveX = x.initialWave.load ();
            const auto waveY = y.initialWave.load ();
            // An ASSERT failure returns from this whole helper, so a missing or short wave stops
            // the remaining comparisons.
            ASSERT_TRUE (waveX != nullptr && waveY != nullptr && waveX->hasFrames (2) && waveY->hasFrames (2));
            for (size_t f = 0; f < 2; ++f)
                EXPECT_EQ (std::memcmp (waveX->frame (f), waveY->frame (f), sizeof (float) * waveSize), 0);

            EXPECT_EQ (x.potentialCount.load (), y.potentialCount.load ());
            const auto listX = x.potentialList.load ();
            const auto listY = y.potentialList.load ();
            EXPECT_EQ (listX->positions, listY->positions);
            EXPECT_EQ (listX->types, listY->types);
            // The field is derived from the list and the count, and it is checked as well so a
            // loader that skips the rebuild fails here.
            EXPECT_EQ (x.potentialField.load ()->values, y.potentialField.load ()->values);
        }

        for (int m = 0; m < ModulatorParams::numSources; ++m)
        {
            // Routes are compared by position, so a load must keep each source's route order.
            const auto routesX = *a.modulatorParams.getRoutes (m);
            const auto routesY = *b.modulatorParams.getRoutes (m);
            ASSERT_EQ (routesX.size (), routesY.size ()) << "modulation source " << m;
            for (size_t i = 0; i < routesX.size (); ++i)
            {
                EXPECT_EQ (routesX[i].target, routesY[i].target);
                EXPECT_EQ (routesX[i].depth, routesY[i].depth);
            }
        }

        // The compiled per-target table is compared too, since the engine reads it rather than the
        // route lists.
        const auto tableX = a.modulatorParams.getCompiledRoutes ();
        const auto tableY = b.modulatorParams.getCompiledRoutes ();
        ASSERT_TRUE (tableX != nullptr && tableY != nullptr);
        for (size_t t = 0; t < ModulatorParams::numTargets; ++t)
        {
            const auto& listX = tableX->perTarget[t];
            const auto& listY = tableY->perTarget[t];
            ASSERT_EQ (listX.size (), listY.size ()) << "target " << t;
            for (size_t i = 0; i < listX.size (); ++i)
            {
                EXPECT_EQ (listX[i].source, listY[i].source);
                EXPECT_EQ (listX[i].amount, listY[i].amount);
            }
        }

        for (int s = 0; s < 2; ++s)
            EXPECT_EQ (a.getExternalSamplePath (s), b.getExternalSamplePath (s));
    }
}
