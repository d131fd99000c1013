#include "synth/ModLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    const float noSources[12] {};

    // An LFO prepared at sampleRate with a free rate value, the rate taken by one control step.
    void prepareFree (ModLFO& lfo, double sampleRate, float rateValue, int shape = ModLFO::sine)
    {
        lfo.setShape (shape);
        lfo.setSampleRate (sampleRate);
        lfo.setFreeRate (rateValue);
        lfo.applyRateModulation (noSources, nullptr);
    }

    // The first value of a note retriggered at a phase offset.
    float valueAt (int shape, float phase)
    {
        ModLFO lfo (0);
        prepareFree (lfo, 44100.0, 0.0f, shape);
        lfo.setPhaseOffset (phase);
        lfo.retrigger ();
        return lfo.getNextValue ();
    }

    int indexOf (float x)
    {
        return (int)(x * (float)Utilities::LfoTables::size);
    }
}

//==============================================================================
TEST (LfoTables, BasicShapesFollowTheirFormulas)
{
    const auto& t = Utilities::LfoTables::get ();
    for (int i = 0; i < Utilities::LfoTables::size; i += 37)
    {
        const auto x = (double)i / Utilities::LfoTables::size;
        EXPECT_NEAR (t.sine[(size_t)i], std::sin (2.0 * pi * x), 1e-6) << i;
        EXPECT_NEAR (t.ramp[(size_t)i], 2.0 * x - 1.0, 1e-6) << i;
        EXPECT_NEAR (t.triangle[(size_t)i], x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x, 1e-6) << i;
    }
}

// The three drawn waves are embedded, peak at 1, are smooth single cycles and differ from each other
// and from the triangle they fall back to; each has its landmarks where its description puts them.
TEST (LfoTables, DrawnWavesAreEmbeddedSmoothAndDistinct)
{
    const auto& t = Utilities::LfoTables::get ();
    Utilities::LfoTables::Table loaded {};
    ASSERT_TRUE (Utilities::LfoTables::loadEmbeddedWave ("AWF1_bin", loaded));
    EXPECT_FALSE (Utilities::LfoTables::loadEmbeddedWave ("NoSuchWave_bin", loaded));

    struct Landmarks
    {
        const Utilities::LfoTables::Table* table;
        float peakAt, troughAt, trough;
    };
    for (const auto& w : { Landmarks { &t.awf1, 0.29f, 0.81f, -0.98f }, Landmarks { &t.awf2, 0.11f, 0.91f, -0.93f },
             Landmarks { &t.awf3, 0.08f, 0.03f, -0.96f } })
    {
        const auto& table = *w.table;
        const auto peak = std::max_element (table.begin (), table.end ());
        const auto trough = std::min_element (table.begin (), table.end ());
        EXPECT_FLOAT_EQ (*peak, 1.0f);
        EXPECT_NEAR (std::distance (table.begin (), peak), indexOf (w.peakAt), 15);
        EXPECT_NEAR (std::distance (table.begin (), trough), indexOf (w.troughAt), 15);
        EXPECT_NEAR (*trough, w.trough, 0.05f);

        float largestStep = 0.0f;
        for (size_t i = 0; i < table.size (); ++i)
            largestStep = std::max (largestStep, std::abs (table[(i + 1) % table.size ()] - table[i]));
        EXPECT_LT (largestStep, 0.06f); // smooth, also across the wrap

        EXPECT_NE (table, t.triangle);
    }
    EXPECT_NE (t.awf1, t.awf2);
    EXPECT_NE (t.awf2, t.awf3);
}

//==============================================================================
// The value of every shape at a phase, from the shape's own definition; table shapes interpolate.
TEST (ModLFO, EveryShapeGivesItsValueAtAPhase)
{
    struct Case
    {
        int shape;
        float phase;
        double expected;
    };
    const auto& t = Utilities::LfoTables::get ();
    const auto between = [] (const Utilities::LfoTables::Table& table, int i)
    { return 0.5 * (table[(size_t)i] + table[(size_t)i + 1]); };
    for (const auto& c : { Case { ModLFO::sine, 0.25f, 1.0 }, Case { ModLFO::sine, 0.1f, std::sin (0.2 * pi) },
             Case { ModLFO::ramp, 0.0f, -1.0 }, Case { ModLFO::ramp, 0.75f, 0.5 },
             Case { ModLFO::triangle, 0.0f, -1.0 }, Case { ModLFO::triangle, 0.5f, 1.0 },
             Case { ModLFO::triangle, 0.625f, 0.5 }, Case { ModLFO::rect, 0.25f, 1.0 },
             Case { ModLFO::rect, 0.5f, -1.0 }, Case { ModLFO::awf1, 100.5f / 1024.0f, between (t.awf1, 100) },
             Case { ModLFO::awf2, 700.5f / 1024.0f, between (t.awf2, 700) },
             Case { ModLFO::awf3, 1.5f / 1024.0f, between (t.awf3, 1) }, Case { 9, 0.3f, 0.0 } })
        EXPECT_NEAR (valueAt (c.shape, c.phase), c.expected, 1e-5) << "shape " << c.shape << " at " << c.phase;

    // The last point interpolates towards the first.
    EXPECT_NEAR (valueAt (ModLFO::ramp, 1023.5f / 1024.0f), 0.5 * (t.ramp[1023] + t.ramp[0]), 1e-5);
}

// A sine LFO follows sin (2π × rate × time) at the control rate, one step per 100 samples.
TEST (ModLFO, FreeRatesFollowTheSquareLaw)
{
    for (const auto rateValue : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        ModLFO lfo (0);
        prepareFree (lfo, 48000.0, rateValue);
        const auto hz = (double)rateValue * rateValue * 20.0;
        EXPECT_NEAR (lfo.getRateHz (), hz, 1e-4 * std::max (1.0, hz));
        for (int step = 0; step < 400; ++step)
            ASSERT_NEAR (lfo.getNextValue (), std::sin (2.0 * pi * hz * step / 480.0), 2e-3)
                << rateValue << " " << step;
    }
}

// Every tempo division at 120 BPM, and the nearest-division rule with its limit at "128n".
TEST (ModLFO, SyncedRatesFollowTheTempoDivisions)
{
    const double beats[] { 64, 48, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1.5, 1, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0,
        0.125, 1.0 / 9.0, 0.0625, 1.0 / 12.0, 0.03125 };
    for (int division = 0; division < ModLFO::numDivisions; ++division)
    {
        ModLFO lfo (1);
        lfo.setSampleRate (44100.0);
        lfo.setSynced (true);
        lfo.setSyncDivision (division);
        lfo.applyRateModulation (noSources, nullptr);
        const auto hz = 120.0 / (beats[division] * 60.0);
        EXPECT_NEAR (lfo.getRateHz (), hz, 1e-5 * hz) << division;
        EXPECT_NEAR (lfo.getPhaseIncrement (), hz / 441.0, 1e-6 * hz) << division;

        lfo.setTempo (90.0);
        EXPECT_NEAR (lfo.getRateHz (), hz * 0.75, 1e-5 * hz) << division;
    }

    EXPECT_EQ (ModLFO::divisionIndexFor (8.5f / 23.0f), 9); // halves away from zero
    EXPECT_EQ (ModLFO::divisionIndexFor (1.0f), 22);
    EXPECT_EQ (ModLFO::divisionIndexFor (0.0f), 0);
}

// "128n" at 2000 BPM at 8 kHz is about 13 cycles per control step; NaN and negative tempos too:
// the phase stays in its cycle and every shape stays within -1..1.
TEST (ModLFO, HighRatesAndBrokenTemposStayInRange)
{
    for (const auto tempo : { 830.0, 2000.0, 1.0e6, -120.0, std::numeric_limits<double>::quiet_NaN (),
             std::numeric_limits<double>::infinity () })
        for (const auto sampleRate : { 8000.0, 44100.0 })
            for (int shape = 0; shape < ModLFO::numShapes; ++shape)
            {
                ModLFO lfo (0);
                lfo.setShape (shape);
                lfo.setSampleRate (sampleRate);
                lfo.setSynced (true);
                lfo.setSyncDivision (22);
                lfo.applyRateModulation (noSources, nullptr);
                lfo.setTempo (tempo);
                for (int step = 0; step < 2000; ++step)
                {
                    const auto v = lfo.getNextValue ();
                    ASSERT_TRUE (v >= -1.0f && v <= 1.0f) << tempo << " " << shape << " " << v;
                    ASSERT_TRUE (lfo.getPhase () >= 0.0f && lfo.getPhase () < 1.0f) << tempo << " " << shape;
                    ASSERT_TRUE (lfo.getPerlinPosition () >= 0.0f && lfo.getPerlinPosition () < 256.0f);
                }
            }
}

TEST (ModLFO, RetriggerGoesToThePhaseOffset)
{
    ModLFO lfo (0);
    prepareFree (lfo, 44100.0, 0.7f, ModLFO::rect);
    for (int step = 0; step < 123; ++step)
        lfo.getNextValue ();

    lfo.setPhaseOffset (0.5f);
    lfo.retrigger ();
    EXPECT_EQ (lfo.getPhase (), 0.5f);
    EXPECT_EQ (lfo.getNextValue (), -1.0f);

    lfo.setPhaseOffset (1.0f); // the top of the range is the start of the cycle
    lfo.retrigger ();
    EXPECT_EQ (lfo.getPhase (), 0.0f);
}

// Noise holds one value per cycle: it changes exactly at the steps in which the phase wraps, and at
// every retrigger.
TEST (ModLFO, NoiseChangesOncePerWrap)
{
    ModLFO lfo (0);
    prepareFree (lfo, 44100.0, std::sqrt (441.0f / 7.0f / 20.0f), ModLFO::noise); // 1/7 cycle per step
    auto previous = lfo.getNextValue ();
    auto previousPhase = lfo.getPhase ();
    bool wrappedInPreviousStep = false;
    int changes = 0;
    for (int step = 0; step < 700; ++step)
    {
        const auto v = lfo.getNextValue ();
        ASSERT_GE (v, -1.0f);
        ASSERT_LT (v, 1.0f);
        // A wrap draws the next value as the step ends, so the value after it is the new one.
        ASSERT_EQ (v != previous, wrappedInPreviousStep) << step;
        changes += v != previous ? 1 : 0;
        wrappedInPreviousStep = lfo.getPhase () < previousPhase;
        previousPhase = lfo.getPhase ();
        previous = v;
    }
    EXPECT_NEAR (changes, 100, 1);

    lfo.setPhaseOffset (0.0f);
    lfo.retrigger ();
    EXPECT_NE (lfo.getNextValue (), previous);
}

// Perlin noise moves continuously within -1..1, also across the wrap of its lattice period, and a
// retrigger starts a new lattice at a new place.
TEST (ModLFO, PerlinIsContinuousAndWrapsItsPosition)
{
    ModLFO lfo (0);
    prepareFree (lfo, 44100.0, std::sqrt (0.05f * 441.0f / 20.0f), ModLFO::perlin); // 0.05 lattice units per step
    auto previous = lfo.getNextValue ();
    float largestStep = 0.0f;
    int wraps = 0;
    auto previousPosition = lfo.getPerlinPosition ();
    for (int step = 0; step < 12000; ++step)
    {
        const auto v = lfo.getNextValue ();
        ASSERT_TRUE (v >= -1.0f && v <= 1.0f);
        largestStep = std::max (largestStep, std::abs (v - previous));
        previous = v;
        wraps += lfo.getPerlinPosition () < previousPosition ? 1 : 0;
        previousPosition = lfo.getPerlinPosition ();
    }
    EXPECT_GE (wraps, 2);
    EXPECT_LT (largestStep, 0.2f);

    std::vector<float> first, second;
    for (auto* run : { &first, &second })
    {
        lfo.retrigger ();
        for (int step = 0; step < 50; ++step)
            run->push_back (lfo.getNextValue ());
    }
    EXPECT_NE (first, second);
}

// "LFO Rate 1" and "LFO Rate 2" come from the compiled table; a move within 1e-4 keeps the rate.
TEST (ModLFO, RateFollowsItsModulationTarget)
{
    ModulatorParams modulation;
    modulation.addRoute (9, 40, 0.5f); // "ModW" -> "LFO Rate 2"
    modulation.rebuildModulationTable ();

    ModLFO lfo (1, &modulation);
    lfo.setSampleRate (44100.0);
    lfo.setFreeRate (0.25f);
    float sources[12] {};
    sources[9] = 1.0f;
    lfo.applyRateModulation (sources);
    EXPECT_NEAR (lfo.getRateHz (), 0.75f * 0.75f * 20.0f, 1e-4f);

    lfo.setFreeRate (0.25f + 0.00005f);
    lfo.applyRateModulation (sources);
    EXPECT_NEAR (lfo.getRateHz (), 0.75f * 0.75f * 20.0f, 1e-5f);
}
