#include "synth/Entangler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr int n = EntangleCoefficients::numPoints;

    // Two sources' complex waves with random values.
    struct Waves
    {
        std::vector<float> realI, imagI, realII, imagII;

        explicit Waves (int seed)
        {
            juce::Random random (seed);
            for (auto* v : { &realI, &imagI, &realII, &imagII })
                for (int k = 0; k < n; ++k)
                    v->push_back (random.nextFloat () * 2.0f - 1.0f);
        }

        ComplexWave sourceI () { return { realI.data (), imagI.data () }; }
        ComplexWave sourceII () { return { realII.data (), imagII.data () }; }
        float intensityI (int k) const
        {
            return realI[(size_t)k] * realI[(size_t)k] + imagI[(size_t)k] * imagI[(size_t)k];
        }
        float intensityII (int k) const
        {
            return realII[(size_t)k] * realII[(size_t)k] + imagII[(size_t)k] * imagII[(size_t)k];
        }
        bool operator== (const Waves&) const = default;
    };

    const float noSources[12] {};

    // An entangler whose control step took the given bases, with time steps tI and tII.
    void prepare (Entangler& e, int mode, float angle, float ab, float ba, float tI = 0.01f, float tII = 0.02f)
    {
        e.setMode (mode);
        e.setAngle (angle);
        e.setAB (ab);
        e.setBA (ba);
        e.applyModulation (noSources, nullptr, tI, tII);
    }
}

TEST (EntangleCoefficients, AngleKinds)
{
    struct Case
    {
        float v;
        int kind;
    };
    for (const auto c : { Case { 0.0f, EntangleCoefficients::identity }, Case { 1.0f, EntangleCoefficients::identity },
             Case { 0.5f, EntangleCoefficients::general }, Case { 0.3f, EntangleCoefficients::general } })
    {
        EntangleCoefficients coefficients;
        coefficients.setAngle (c.v);
        EXPECT_EQ (coefficients.kind, c.kind) << c.v;
    }

    EntangleCoefficients half;
    half.setAngle (0.5f);
    EXPECT_FLOAT_EQ (half.cosAngle, -1.0f);
    EXPECT_NEAR (EntangleCoefficients::angleFor (0.40946f), juce::MathConstants<float>::halfPi, 1e-4f);

    EXPECT_EQ (EntangleCoefficients::crossAmount (0.5f), 0.0f);
    EXPECT_EQ (EntangleCoefficients::crossAmount (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (EntangleCoefficients::crossAmount (0.25f), -0.125f);
}

// "Beam" rotates each point of the two waves: it keeps |I|² + |II|² at every point, follows the
// rotation formula, negates both at 180 degrees and gives the waves back after four quarter turns.
TEST (EntangleCoefficients, BeamRotatesAndKeepsTheJointNorm)
{
    for (const auto v : { 0.1f, 0.3f, 0.45f, 0.6f, 0.9f })
    {
        const Waves before (7);
        Waves after = before;
        EntangleCoefficients coefficients;
        coefficients.setAngle (v);
        coefficients.rotate (after.sourceI (), after.sourceII ());

        const auto c = std::cos (EntangleCoefficients::angleFor (v)), s = std::sin (EntangleCoefficients::angleFor (v));
        for (int k = 0; k < n; ++k)
        {
            const auto i = (size_t)k;
            ASSERT_NEAR (
                before.intensityI (k) + before.intensityII (k), after.intensityI (k) + after.intensityII (k), 1e-5f);
            ASSERT_NEAR (after.realI[i], c * before.realI[i] + s * before.realII[i], 1e-6f);
            ASSERT_NEAR (after.imagII[i], c * before.imagII[i] - s * before.imagI[i], 1e-6f);
        }
    }

    const Waves before (3);
    Waves after = before;
    EntangleCoefficients half;
    half.setAngle (0.5f);
    half.rotate (after.sourceI (), after.sourceII ());
    for (int k = 0; k < n; ++k)
    {
        ASSERT_NEAR (after.realI[(size_t)k], -before.realI[(size_t)k], 1e-6f);
        ASSERT_NEAR (after.imagII[(size_t)k], -before.imagII[(size_t)k], 1e-6f);
    }

    EntangleCoefficients quarter;
    quarter.cosAngle = 0.0f;
    quarter.sinAngle = 1.0f;
    quarter.kind = EntangleCoefficients::plus90;
    after = before;
    quarter.rotate (after.sourceI (), after.sourceII ());
    EXPECT_EQ (after.realI, before.realII);
    for (int turn = 1; turn < 4; ++turn)
        quarter.rotate (after.sourceI (), after.sourceII ());
    EXPECT_TRUE (after == before);

    quarter.kind = EntangleCoefficients::minus90;
    after = before;
    quarter.rotate (after.sourceI (), after.sourceII ());
    EXPECT_EQ (after.realII, before.realI);
}

// "Cross" with I>II at its middle (amount 0) and II>I at 1 (amount 1): only source II turns, by its
// time step times source I's intensity, and no intensity changes.
TEST (EntangleCoefficients, CrossTurnsPhasesByTheOtherIntensity)
{
    EntangleCoefficients coefficients;
    EXPECT_TRUE (coefficients.updateCrossGains (
        EntangleCoefficients::crossAmount (0.5f), EntangleCoefficients::crossAmount (1.0f), 0.01f, 0.7f));
    EXPECT_FALSE (coefficients.crossActiveI);
    EXPECT_TRUE (coefficients.crossActiveII);
    EXPECT_FALSE (coefficients.updateCrossGains (0.0f, 1.0f, 0.01f, 0.70000001f));

    const Waves before (11);
    Waves after = before;
    coefficients.crossModulate (after.sourceI (), after.sourceII ());
    EXPECT_EQ (after.realI, before.realI);
    EXPECT_EQ (after.imagI, before.imagI);
    for (int k = 0; k < n; ++k)
    {
        const auto i = (size_t)k;
        const auto expected = std::complex<float> (before.realII[i], before.imagII[i])
            * std::polar (1.0f, 0.7f * before.intensityI (k));
        ASSERT_NEAR (after.realII[i], expected.real (), 1e-5f);
        ASSERT_NEAR (after.imagII[i], expected.imag (), 1e-5f);
        ASSERT_NEAR (after.intensityII (k), before.intensityII (k), 1e-5f);
    }

    // A source running backwards turns the other way.
    coefficients.updateCrossGains (0.0f, 1.0f, 0.01f, -0.7f);
    coefficients.crossModulate (after.sourceI (), after.sourceII ());
    for (size_t i = 0; i < (size_t)n; ++i)
        ASSERT_NEAR (after.realII[i], before.realII[i], 1e-5f);
}

//==============================================================================
// Entangling acts only when both sources are active, and not at all in "Off".
TEST (Entangler, NeedsBothSourcesAndAMode)
{
    for (const auto mode : { Entangler::off, Entangler::beam, Entangler::cross })
        for (const auto& [activeI, activeII] :
            { std::pair { true, false }, std::pair { false, true }, std::pair { true, true } })
        {
            Entangler e;
            prepare (e, mode, 0.3f, 0.9f, 0.9f);
            const Waves before (5);
            Waves after = before;
            e.entangleAtNoteStart (after.sourceI (), activeI, after.sourceII (), activeII);
            EXPECT_EQ (after == before, mode == Entangler::off || !activeI || !activeII) << mode << activeI << activeII;
        }
}

// Continuous entangling runs once per frame cycle, at the first chunk end at which both sources are
// past slice 8; "Beam" without "continuous" only at note start; "Cross" always continues.
TEST (Entangler, ContinuousEntanglingRunsOncePerFrame)
{
    struct Case
    {
        int mode;
        bool continuous;
        int expectedRuns;
    };
    for (const auto c :
        { Case { Entangler::beam, true, 3 }, Case { Entangler::beam, false, 0 }, Case { Entangler::cross, false, 3 } })
    {
        Entangler e;
        prepare (e, c.mode, 0.3f, 0.9f, 0.9f);
        e.setContinuous (c.continuous);
        Waves waves (9);
        e.entangleAtNoteStart (waves.sourceI (), true, waves.sourceII (), true);

        int runs = 0;
        // Chunk ends over three frames: source II lags source I by a few slices.
        for (int chunk = 0; chunk < 60; ++chunk)
        {
            const auto sliceI = chunk % 20, sliceII = (chunk + 17) % 20;
            const auto before = waves;
            e.entangleAfterChunk (sliceI, sliceII, waves.sourceI (), true, waves.sourceII (), true);
            if (!(waves == before))
            {
                ++runs;
                EXPECT_TRUE (sliceI > 8 && sliceII > 8);
            }
        }
        EXPECT_EQ (runs, c.expectedRuns) << c.mode << " " << c.continuous;
    }
}

// The control step takes "Entangle Angle", "Entangle AB" and "Entangle BA" from the compiled table
// and sets the gains from the time steps.
TEST (Entangler, ControlStepFollowsItsTargets)
{
    ModulatorParams modulation;
    modulation.addRoute (6, 36, 0.5f); // "Key" -> "Entangle Angle"
    modulation.addRoute (6, 38, -0.5f); // "Key" -> "Entangle BA"
    modulation.rebuildModulationTable ();
    const auto table = modulation.getCompiledRoutes ();

    Entangler e;
    e.setAngle (0.1f);
    e.setAB (1.0f);
    e.setBA (1.0f);
    float sources[12] {};
    sources[6] = 0.4f;
    e.applyModulation (sources, table.get (), 0.02f, 0.03f);

    EntangleCoefficients expected;
    expected.setAngle (0.3f);
    EXPECT_FLOAT_EQ (e.getCoefficients ().cosAngle, expected.cosAngle);
    EXPECT_FLOAT_EQ (e.getCrossAB (), 1.0f);
    EXPECT_FLOAT_EQ (e.getCrossBA (), EntangleCoefficients::crossAmount (0.8f));
    EXPECT_FLOAT_EQ (e.getCoefficients ().crossGainI, 0.02f);
    EXPECT_FLOAT_EQ (e.getCoefficients ().crossGainII, EntangleCoefficients::crossAmount (0.8f) * 0.03f);
}
