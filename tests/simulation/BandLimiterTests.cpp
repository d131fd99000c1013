/*
 * Tests BandLimiter and removeDC on single frames of waveSize points. The harmonics helper builds
 * a frame from a DC level plus cosines. amplitudeOf measures one harmonic by correlating the frame
 * with a cosine and a sine, so a test can check exactly what survived. setFrequency derives a
 * cutoff harmonic from the sample rate and fundamental, and process removes the mean and every
 * harmonic above that cutoff. It works into a separate frame or in place.
 */
#include "simulation/BandLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace
{
    // A frame of DC plus cosines of the given harmonics with the given amplitudes.
    WaveFrame harmonics (float dc, std::initializer_list<std::pair<int, float>> partials)
    {
        WaveFrame f;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        {
            // The sum is built in double and rounded to float once per point.
            double v = dc;
            for (const auto& [k, a] : partials)
                v += a * std::cos (2.0 * std::numbers::pi * k * (double)i / waveSize);
            f[i] = (float)v;
        }
        return f;
    }

    // Amplitude of harmonic k in a real frame.
    double amplitudeOf (const WaveFrame& f, int k)
    {
        double c = 0.0, s = 0.0;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        {
            const auto angle = 2.0 * std::numbers::pi * k * (double)i / waveSize;
            c += f[i] * std::cos (angle);
            s += f[i] * std::sin (angle);
        }
        // Over the frame, a cosine of amplitude a at harmonic k sums against itself to a·N/2, so
        // 2/N recovers a. At k = 0 and at the half-size harmonic the sum is a·N instead, hence
        // 1/N.
        const auto scale = (k == 0 || k == waveSize / 2) ? 1.0 / waveSize : 2.0 / waveSize;
        return std::hypot (c, s) * scale;
    }
} // namespace

TEST (BandLimiter, CutoffIsTheHighestHarmonicBelowHalfTheSampleRate)
{
    struct Case
    {
        float sampleRate, f0;
        int cutoff;
    };
    // Traced: 44100 Hz gives 22050 / 440 ≈ 50.1, so 50; 48000 Hz gives 24000 / 12000 = 2; 22050 /
    // 30000 is below 1 but the fundamental stays.
    for (const auto& c : { Case { 44100.0f, 440.0f, 50 },
             Case { 44100.0f, 30000.0f, 1 }, // above half the sample rate: the fundamental only
             Case { 44100.0f, 0.25f, 256 }, // below 1 Hz counts as 1 Hz
             Case { 44100.0f, 86.0f, 256 }, // low notes need no filtering
             Case { 48000.0f, 24000.0f, 1 }, // a harmonic exactly at half the rate is kept
             Case { 48000.0f, 12000.0f, 2 }, Case { 44100.0f, std::nanf (""), 256 } })
    {
        BandLimiter limiter;
        // -1 means no cutoff has been set yet.
        EXPECT_EQ (limiter.getCutoffBin (), -1);
        limiter.setFrequency (c.sampleRate, c.f0);
        EXPECT_EQ (limiter.getCutoffBin (), c.cutoff) << c.sampleRate << " Hz, f0 " << c.f0;
    }
}

TEST (BandLimiter, KeepsHarmonicsUpToTheCutoffAndRemovesDcAndTheRest)
{
    BandLimiter limiter;
    limiter.setFrequency (44100.0f, 440.0f);
    // Harmonics 50 and 51 sit on either side of the cutoff of 50, which pins the boundary; 200 and
    // 256 lie far above it.
    const auto input = harmonics (0.3f, { { 1, 0.5f }, { 50, 0.25f }, { 51, 0.25f }, { 200, 0.1f }, { 256, 0.1f } });
    WaveFrame out;
    limiter.process (input.data (), out.data ());
    EXPECT_NEAR (amplitudeOf (out, 0), 0.0, 1.0e-6);
    EXPECT_NEAR (amplitudeOf (out, 1), 0.5, 1.0e-5);
    EXPECT_NEAR (amplitudeOf (out, 50), 0.25, 1.0e-5);
    EXPECT_NEAR (amplitudeOf (out, 51), 0.0, 1.0e-5);
    EXPECT_NEAR (amplitudeOf (out, 200), 0.0, 1.0e-5);
    EXPECT_NEAR (amplitudeOf (out, 256), 0.0, 1.0e-5);
}

TEST (BandLimiter, CutoffOneLeavesOnlyTheFundamentalAndWorksInPlace)
{
    BandLimiter limiter;
    // 25000 Hz is above 22050 Hz, so the cutoff is 1. The same pointer for input and output tests
    // in-place use.
    limiter.setFrequency (44100.0f, 25000.0f);
    auto frame = harmonics (-1.0f, { { 1, 0.7f }, { 2, 0.4f }, { 3, 0.2f } });
    limiter.process (frame.data (), frame.data ());
    // The expected frame has no DC because process removes the -1 mean too.
    const auto expected = harmonics (0.0f, { { 1, 0.7f } });
    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        ASSERT_NEAR (frame[i], expected[i], 2.0e-6) << "point " << i;
}

TEST (BandLimiter, WithoutFilteringOnlyTheMeanGoes)
{
    // Before the first setFrequency, and for low notes (cutoff 256), no harmonic is touched.
    const auto input = harmonics (0.25f, { { 255, 0.5f }, { 256, 0.125f } });
    for (const auto f0 : { -1.0f, 50.0f })
    {
        BandLimiter limiter;
        // A negative f0 marks the case where setFrequency is never called.
        if (f0 > 0.0f)
            limiter.setFrequency (44100.0f, f0);
        WaveFrame out;
        limiter.process (input.data (), out.data ());
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
            ASSERT_NEAR (out[i], input[i] - 0.25f, 1.0e-6) << "point " << i;
    }
}

TEST (BandLimiter, ConstantFrameBecomesSilenceInBothOperations)
{
    WaveFrame constant;
    constant.values.fill (0.75f);
    WaveFrame out;

    // removeDC must give exactly zero, while process is allowed an error of 1e-6.
    removeDC (constant.data (), out.data ());
    for (const auto v : out.values)
        ASSERT_EQ (v, 0.0f);

    BandLimiter limiter;
    limiter.setFrequency (44100.0f, 1000.0f);
    limiter.process (constant.data (), out.data ());
    for (const auto v : out.values)
        ASSERT_NEAR (v, 0.0f, 1.0e-6f);
}

TEST (BandLimiter, RemoveDcLeavesATinyMeanInPlace)
{
    // Mean 5e-8: below the 1e-7 threshold, so the frame passes bit for bit.
    auto tiny = harmonics (5.0e-8f, { { 3, 0.5f } });
    WaveFrame out;
    removeDC (tiny.data (), out.data ());
    // The whole array must match bit for bit.
    EXPECT_EQ (out.values, tiny.values);

    // Mean 2e-7: removed.
    const auto small = harmonics (2.0e-7f, {});
    removeDC (small.data (), out.data ());
    EXPECT_NEAR (out[0], 0.0f, 1.0e-10f);
}
