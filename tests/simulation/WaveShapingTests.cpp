/*
 * Tests the wave-shaping functions on WaveFrame arrays. They cover how the real and imaginary
 * frames combine into one value per point, value extraction and unipolarity, and the per-value
 * clip modes including compression. They also cover normalisation, FM, smoothing, peak width,
 * steps, warp, stretch and edge fade, the full shapeWave chain, and the ShapingConversions
 * parameter mappings. Helpers build constant, ramp and sine frames, and combineOne and clipOne
 * reduce a mode to a single scalar by filling every point with the same input. Most functions
 * change the frame in place through data(); FM, warp and stretch also take a caller-owned scratch
 * frame, and peak width takes buffers from ShapingScratch, which is reused across calls.
 */
#include "simulation/WaveShaping.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
    constexpr auto inf = std::numeric_limits<float>::infinity ();
    constexpr auto pi = std::numbers::pi_v<float>;

    // A constant frame lets a test read any one point, since a pointwise function must give the
    // same value at every point.
    WaveFrame filled (float v)
    {
        WaveFrame f;
        f.values.fill (v);
        return f;
    }

    // Each value equals its index, so after warp or stretch a point's value tells where it was
    // read from.
    WaveFrame ramp ()
    {
        WaveFrame f;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
            f[i] = (float)i;
        return f;
    }

    // A whole number of cycles joins up at the frame's ends; with one cycle the peak falls a
    // quarter of the way in, at point 128.
    WaveFrame sineCycles (float cycles, float amplitude = 1.0f)
    {
        WaveFrame f;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
            f[i] = amplitude * std::sin (2.0f * pi * cycles * (float)i / (float)waveSize);
        return f;
    }

    // Combines one (r, i) pair written at every point; every point must agree.
    float combineOne (int mode, float r, float i)
    {
        const auto real = filled (r);
        const auto imag = filled (i);
        WaveFrame out;
        combineValues (out.data (), real.data (), imag.data (), mode);
        // Point 511 is compared with point 0 so that a separate code path for the last points
        // cannot differ unseen.
        EXPECT_EQ (out[0], out[511]);
        return out[0];
    }

    float clipOne (ClipSettings clip, float x)
    {
        auto f = filled (x);
        applyClipMode (f.data (), clip);
        return f[0];
    }

    // Infinite expectations are compared exactly, because the difference of two equal infinities
    // is NaN and EXPECT_NEAR would reject it.
    void expectNear (float actual, float expected, float tolerance, const char* what)
    {
        if (std::isinf (expected))
            EXPECT_EQ (actual, expected) << what;
        else
            EXPECT_NEAR (actual, expected, tolerance) << what;
    }
} // namespace

TEST (WaveShaping, CombinedModes)
{
    struct Case
    {
        CombinedMode mode;
        float r, i, expected;
        const char* what;
    };
    // For fractional exponents the power cases expect |r|^i with r's sign put back: −2 to the 0.5
    // gives −√2. Results are clamped to [2^−3, 2^3], so 100² gives 8 and 0.001⁵ gives 0.125.
    // Exponents at or near an integer take a branch without that clamp: (−0.5)^40 = 0.5^40 ≈
    // 9e-13.
    const auto sqrt2 = std::sqrt (2.0f);
    // Angle cases match atan2(i, r) / π, for example (0, 1) gives 0.5. Harmonic mean is 2ri / (r +
    // i), so 1 and 3 give 1.5. Softmax is log(e^r + e^i): 0 and 0 give log 2, and 1000 must come
    // out as 1000 even though e^1000 overflows a float.
    const std::vector<Case> cases {
        { CombinedMode::intensity, 3.0f, 4.0f, 25.0f, "r² + i²" },
        { CombinedMode::difference, 3.0f, 4.0f, -1.0f, "r - i" },
        { CombinedMode::quotient, 6.0f, 3.0f, 2.0f, "r / i" },
        { CombinedMode::quotient, 1.0f, 0.0f, 1.0e20f, "r / i with i = 0 divides by +1e-20" },
        { CombinedMode::quotient, 1.0f, -0.0f, 1.0e20f, "r / i with i = -0 also divides by +1e-20" },
        { CombinedMode::quotient, 1.0f, -1.0e-21f, -1.0e20f, "r / i with a tiny negative i" },
        { CombinedMode::power, -2.0f, 3.0f, -8.0f, "rⁱ integer branch" },
        { CombinedMode::power, -2.0f, 3.00005f, -8.0f, "rⁱ near-integer exponent" },
        { CombinedMode::power, -2.0f, -2.0f, 0.25f, "rⁱ negative integer exponent" },
        { CombinedMode::power, -0.5f, 40.0f, std::pow (0.5f, 40.0f), "rⁱ integer branch is not clamped" },
        { CombinedMode::power, -2.0f, 0.5f, -sqrt2, "rⁱ keeps the sign of r" },
        { CombinedMode::power, 2.0f, 0.5f, sqrt2, "rⁱ" },
        { CombinedMode::power, 100.0f, 2.0f, 8.0f, "rⁱ clamped to 2^3" },
        { CombinedMode::power, 0.001f, 5.0f, 0.125f, "rⁱ clamped to 2^-3" },
        { CombinedMode::power, 5.0f, 0.0f, 1.0f, "rⁱ with i = 0" },
        { CombinedMode::power, 0.0f, 3.0f, 0.0f, "rⁱ with r = 0" },
        { CombinedMode::logRatio, std::exp (1.0f), 1.0f, 1.0f, "logi r" },
        { CombinedMode::logRatio, 1.0f, -std::exp (1.0f), 1.0f, "logi r, opposite signs" },
        { CombinedMode::logRatio, 0.0f, 0.0f, 0.0f, "logi r of zeros" },
        { CombinedMode::symmetricMod, 0.25f, 1.0f, 0.5f, "r % i" },
        { CombinedMode::symmetricMod, 1.5f, 1.0f, 1.0f, "r % i, nearest(1.5) = 2" },
        { CombinedMode::symmetricMod, 2.5f, 1.0f, 1.0f, "r % i, nearest(2.5) = 2" },
        { CombinedMode::symmetricMod, 0.3f, 1.0e-7f, 0.3f, "r % i with tiny i returns r" },
        { CombinedMode::mean, 1.0f, 4.0f, 2.5f, "Mean" },
        { CombinedMode::angle, -1.0f, 0.0f, 1.0f, "Angle of (-1, 0)" },
        { CombinedMode::angle, 1.0f, 0.0f, 0.0f, "Angle of (1, 0)" },
        { CombinedMode::angle, 0.0f, 1.0f, 0.5f, "Angle of (0, 1)" },
        { CombinedMode::maximum, 1.0f, 3.0f, 3.0f, "Max" },
        { CombinedMode::harmonicMean, 1.0f, 3.0f, 1.5f, "HM" },
        { CombinedMode::harmonicMean, 1.0f, -1.0f, 0.0f, "HM with r + i = 0" },
        { CombinedMode::softmax, 0.0f, 0.0f, std::log (2.0f), "Softmax" },
        { CombinedMode::softmax, 1000.0f, 0.0f, 1000.0f, "Softmax does not overflow" },
    };
    // The tolerance is relative above magnitude 1, so the 1e20 quotient cases allow 1e15.
    for (const auto& c : cases)
        expectNear (
            combineOne ((int)c.mode, c.r, c.i), c.expected, 1.0e-5f * std::max (1.0f, std::abs (c.expected)), c.what);

    // An unknown mode writes zeros rather than leaving stale values.
    EXPECT_EQ (combineOne (11, 1.0f, 2.0f), 0.0f);
}

TEST (WaveShaping, WrapSymmetric)
{
    struct Case
    {
        float x, m, expected;
    };
    // The expected values fit 2·(x/m − nearest(x/m)) with ties to even, and a result of −1 is
    // expected as +1. For instance 1.5π over 2π is 0.75, giving 2·(0.75 − 1) = −0.5, while 2.5
    // over −1 gives −1 and is expected as 1. The case with m = 5e-7, below the 1e-6 passed last,
    // expects x back unchanged.
    for (const auto& c : { Case { 0.25f, 1.0f, 0.5f }, Case { -0.25f, 1.0f, -0.5f }, Case { 1.5f, 1.0f, 1.0f },
             Case { -1.5f, 1.0f, 1.0f }, Case { 2.5f, -1.0f, 1.0f }, Case { 0.5f, 4.0f, 0.25f },
             Case { 1.5f * pi, 2.0f * pi, -0.5f }, Case { 7.0f, 5.0e-7f, 7.0f } })
        EXPECT_NEAR (wrapSymmetric (c.x, c.m, 1.0e-6f), c.expected, 1.0e-6f) << c.x << " wrapped by " << c.m;
}

TEST (WaveShaping, ValueExtractionAndUnipolarity)
{
    struct Case
    {
        ValueSettings settings;
        bool unipolar;
    };
    // With value mode 0, combined modes 0 and 10 count as unipolar, and mode 1 counts only when
    // the third field is set.
    for (const auto& c : { Case { { 0, 0, false, false }, true }, Case { { 0, 10, false, false }, true },
             Case { { 0, 1, false, false }, false }, Case { { 0, 1, true, false }, true },
             Case { { 1, 0, false, false }, false }, Case { { 1, 7, true, false }, true } })
        EXPECT_EQ (isUnipolar (c.settings), c.unipolar) << c.settings.valueMode << "/" << c.settings.combinedMode;

    const auto real = filled (-0.5f);
    const auto imag = filled (0.25f);
    WaveFrame out;
    // The three calls reuse out and differ only in their settings, so each checks that point 3 is
    // rewritten.
    extractValues (out.data (), real.data (), imag.data (), { 1, 0, false, false });
    EXPECT_EQ (out[3], -0.5f);
    extractValues (out.data (), real.data (), imag.data (), { 1, 0, true, true });
    EXPECT_EQ (out[3], 0.25f);
    extractValues (out.data (), real.data (), imag.data (), { 0, 1, true, false });
    EXPECT_EQ (out[3], 0.75f);
}

TEST (WaveShaping, ClipModesPerValue)
{
    // At threshold −12 dB, a 0 dB input is 12 dB over, so ratio 4 leaves 3 dB over; that is −9 dB,
    // and this make-up of 10^(9/20) ≈ 2.818 restores it, as the last check confirms.
    const auto makeup12 = ShapingConversions::compressMakeup (-12.0f);
    const ClipSettings hard { (int)ClipMode::hardClip, false };
    const ClipSettings soft { (int)ClipMode::softClip, false };
    // Unipolar folding reflects values into [0, 1] (2.25 gives 0.25); bipolar folding reflects
    // them into [−1, 1] (2.5 gives −0.5).
    const ClipSettings foldUni { (int)ClipMode::fold, true };
    const ClipSettings foldBi { (int)ClipMode::fold, false };
    // 16 is about 24.08 dB over a 0 dB threshold; a quarter of that is 6.02 dB, so 16 comes out as
    // 2, its fourth root.
    const ClipSettings compress0 { (int)ClipMode::compress, false, 0.0f, 4.0f, 1.0f };
    const ClipSettings compress12 { (int)ClipMode::compress, false, -12.0f, 4.0f, makeup12 };
    struct Case
    {
        ClipSettings clip;
        float x, expected;
        const char* what;
    };
    const std::vector<Case> cases {
        { hard, 1.5f, 1.0f, "hard clip above" },
        { hard, -3.0f, -1.0f, "hard clip below" },
        { hard, 0.3f, 0.3f, "hard clip inside" },
        { soft, 0.5f, std::tanh (0.5f), "soft clip" },
        { foldUni, 1.5f, 0.5f, "unipolar fold of 1.5" },
        { foldUni, -0.5f, 0.5f, "unipolar fold of -0.5" },
        { foldUni, 2.25f, 0.25f, "unipolar fold of 2.25" },
        { foldBi, 1.5f, 0.5f, "bipolar fold of 1.5" },
        { foldBi, 2.5f, -0.5f, "bipolar fold of 2.5" },
        { foldBi, -1.5f, -0.5f, "bipolar fold of -1.5" },
        { foldBi, 0.3f, 0.3f, "bipolar fold inside" },
        { compress0, 16.0f, 2.0f, "compress at 0 dB: fourth root" },
        { compress0, -16.0f, -2.0f, "compress keeps the sign" },
        { compress0, 0.5f, 0.5f, "compress at 0 dB leaves values below 1" },
        { compress0, 1.0f, 1.0f, "compress at 0 dB leaves 1" },
        { compress12, 0.1f, 0.1f * makeup12, "below -12 dB: make-up only" },
        { compress12, 1.0f, 1.0f, "0 dB compressed to -9 dB, then made up by 9 dB" },
        { compress12, 0.0f, 0.0f, "silence stays silent" },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (clipOne (c.clip, c.x), c.expected, 1.0e-5f) << c.what;
    EXPECT_NEAR (makeup12, std::pow (10.0f, 9.0f / 20.0f), 1.0e-5f);
}

TEST (WaveShaping, CompressMatchesTheLevelFormulaAcrossThresholds)
{
    // The level rule: level = max(20 log10 max(|x|, 1e-8), -70) dB; above the threshold it becomes
    // (level - thr) / 4 + thr, then ±10^(v/20), then the make-up when the threshold is below 0.
    const auto reference = [] (float x, float threshold, float makeup)
    {
        // |x| is floored at 1e-8 (−160 dB) before the logarithm, and the level is then floored at
        // −70 dB.
        const auto level = std::max (20.0 * std::log10 (std::max ((double)std::abs (x), 1.0e-8)), -70.0);
        double y = x;
        if (level > threshold)
        {
            const auto v = (level - threshold) / 4.0 + threshold;
            y = (x < 0.0f ? -1.0 : 1.0) * (v <= -100.0 ? 0.0 : std::pow (10.0, v / 20.0));
        }
        // Make-up is applied only for thresholds below 0, so a 0 dB threshold leaves values at or
        // under 0 dB untouched.
        return threshold < 0.0f ? y * makeup : y;
    };
    // −70 equals the level floor, and the strict > test means inputs sitting at the floor are not
    // compressed.
    for (const auto threshold : { 0.0f, -6.0f, -12.0f, -35.5f, -70.0f })
    {
        const auto makeup = ShapingConversions::compressMakeup (threshold);
        WaveFrame frame;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
            frame[i] = ((i % 2 == 0) ? 1.0f : -1.0f) * std::pow (10.0f, -9.0f + 11.0f * (float)i / 511.0f);
        const auto input = frame;
        applyClipMode (frame.data (), (int)ClipMode::compress, false, threshold, 4.0f, makeup);
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        {
            const auto expected = reference (input[i], threshold, makeup);
            // The tolerance is 2e-6 relative, with a floor of 2e-12 absolute for expected values
            // near zero.
            ASSERT_NEAR (frame[i], expected, 2.0e-6 * std::max (1.0e-6, std::abs (expected)))
                << "threshold " << threshold << ", x = " << input[i];
        }
    }
}

TEST (WaveShaping, NormalizeScalesToUnitPeakUnlessThePeakIsZeroOrInfinite)
{
    auto frame = sineCycles (3.0f, 0.25f);
    frame[100] = -2.0f;
    // The peak is |−2|, so scaling by 1/2 makes point 100 exactly −1; point 0 of the sine is 0 and
    // stays near 0.
    applyClipMode (frame.data (), (int)ClipMode::normalize, false, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ (frame[100], -1.0f);
    EXPECT_NEAR (frame[0], 0.0f, 1.0e-7f);

    auto zero = filled (0.0f);
    // An all-zero peak must leave the frame alone rather than divide by zero.
    applyClipMode (zero.data (), (int)ClipMode::normalize, false, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ (zero.values, filled (0.0f).values);

    auto withInfinity = sineCycles (1.0f, 0.5f);
    withInfinity[7] = inf;
    const auto before = withInfinity;
    // An infinite peak also leaves every point, finite ones included, exactly as it was.
    applyClipMode (withInfinity.data (), (int)ClipMode::normalize, false, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ (withInfinity.values, before.values);
}

TEST (WaveShaping, FmReadsAtTheModulatedPosition)
{
    const auto source = sineCycles (1.0f);
    WaveFrame scratch;
    auto frame = source;
    // Depth 10 with ratio 1: the modulator has the frame's own period, so it is 0 at n = 0 and
    // point 0 reads itself.
    applyWaveFM (frame.data (), 10.0f, 1.0f, scratch.data ());
    // At n = 128 the modulator is at its peak: the value comes from point 138; at n = 384 from 374.
    EXPECT_NEAR (frame[128], source[138], 1.0e-4f);
    EXPECT_NEAR (frame[384], source[374], 1.0e-4f);
    EXPECT_NEAR (frame[0], source[0], 1.0e-6f);

    auto untouched = source;
    // Depth 0 must be a bit-exact no-op, whatever the ratio.
    applyWaveFM (untouched.data (), 0.0f, 8.0f, scratch.data ());
    EXPECT_EQ (untouched.values, source.values);
}

TEST (WaveShaping, FmNeverReadsPastTheFrameWhenAPositionJustBelowZeroWraps)
{
    // With ratio 8 and a depth near 94.07, one read position lands a hair below 0 and rounds to exactly
    // 512 when wrapped. Points past the frame hold NaN, so any read beyond it shows up in the output.
    std::array<float, waveSize + 16> buffer {};
    WaveFrame scratch;
    auto depth = 94.0725f;
    // Stepping the depth one float at a time, 64 times, covers the neighbourhood where the wrapped
    // position rounds to the frame length.
    for (int k = 0; k < 64; ++k, depth = std::nextafter (depth, 100.0f))
    {
        // The frame is refilled on each pass because applyWaveFM overwrites it in place.
        for (std::size_t i = 0; i < buffer.size (); ++i)
            buffer[i] = i < (std::size_t)waveSize ? std::sin ((float)i) : std::nanf ("");
        applyWaveFM (buffer.data (), depth, 8.0f, scratch.data ());
        for (int i = 0; i < waveSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer[(std::size_t)i])) << "depth " << depth << ", point " << i;
    }
}

TEST (WaveShaping, SmoothingIsZeroPhaseAndKeepsConstants)
{
    auto constant = filled (0.7f);
    // Unit gain at DC: a constant frame stays at 0.7 even at full strength 1.
    applyWaveSmooth (constant.data (), 1.0f);
    for (const auto v : constant.values)
        ASSERT_NEAR (v, 0.7f, 1.0e-6f);

    // Forward and backward passes: an impulse in the middle spreads evenly to both sides, with unit gain.
    auto impulse = filled (0.0f);
    impulse[256] = 1.0f;
    applyWaveSmooth (impulse.data (), 0.5f);
    float sum = 0.0f;
    for (const auto v : impulse.values)
        sum += v;
    EXPECT_NEAR (sum, 1.0f, 1.0e-5f);
    // Over 39 points on each side the response is mirror-symmetric and falls strictly with
    // distance.
    for (std::size_t k = 1; k < 40; ++k)
    {
        EXPECT_NEAR (impulse[256 - k], impulse[256 + k], 1.0e-6f) << k;
        EXPECT_LT (impulse[256 + k], impulse[256 + k - 1]);
    }

    auto unchanged = sineCycles (2.0f);
    const auto before = unchanged;
    // Strength 0 must leave the frame bit-identical.
    applyWaveSmooth (unchanged.data (), 0.0f);
    EXPECT_EQ (unchanged.values, before.values);
}

TEST (WaveShaping, PeakWidthReshapesEachLobeBetweenMinima)
{
    // The same scratch buffers serve all four calls below; each call must not depend on what the
    // previous one left in them.
    ShapingScratch s;

    // One lobe (no interior minimum) from 0 to 511, negative: with w = 2 every magnitude becomes
    // mag² / peak and the sign stays.
    WaveFrame lobe;
    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        lobe[i] = -std::sin (pi * (float)i / 511.0f);
    auto narrowed = lobe;
    applyPeakWidth (narrowed.data (), 2.0f, s.values.data (), s.magnitudes.data (), s.minima);
    // The peak is taken from the input lobe; the expected values divide by it, so half the peak
    // becomes a quarter of it.
    float peak = 0.0f;
    for (const auto v : lobe.values)
        peak = std::max (peak, std::abs (v));
    for (std::size_t i = 0; i < (std::size_t)waveSize; i += 37)
        EXPECT_NEAR (narrowed[i], -(lobe[i] * lobe[i]) / peak, 1.0e-6f) << i;

    // Two lobes over a floor of 0.2: the minima are scaled by b = 0.5^(w - 1), peaks stay.
    WaveFrame twoLobes;
    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        twoLobes[i] = 0.2f + std::abs (std::sin (2.0f * pi * (float)i / 512.0f));
    auto shaped = twoLobes;
    applyPeakWidth (shaped.data (), 2.0f, s.values.data (), s.magnitudes.data (), s.minima);
    // The minima at points 0 and 256 are 0.2; b = 0.5^(2 − 1) = 0.5 gives 0.1, while the peak 1.2
    // at point 128 is kept.
    EXPECT_NEAR (shaped[0], 0.1f, 1.0e-6f);
    EXPECT_NEAR (shaped[256], 0.1f, 1.0e-6f);
    EXPECT_NEAR (shaped[128], twoLobes[128], 1.0e-6f);
    EXPECT_LT (shaped[64], twoLobes[64]);

    // Widening raises the flanks; a width of (almost) 1 keeps every magnitude.
    auto widened = twoLobes;
    applyPeakWidth (widened.data (), 0.5f, s.values.data (), s.magnitudes.data (), s.minima);
    EXPECT_GT (widened[64], twoLobes[64]);
    auto kept = twoLobes;
    // A width just above 1 is used, with a 1e-4 tolerance, so the reshaping runs and must come out
    // close to identity.
    applyPeakWidth (kept.data (), 1.00001f, s.values.data (), s.magnitudes.data (), s.minima);
    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        ASSERT_NEAR (kept[i], twoLobes[i], 1.0e-4f) << i;
}

TEST (WaveShaping, StepsRoundDown)
{
    struct Case
    {
        int steps;
        float x, expected;
    };
    // Steps round down to multiples of 1/steps: with 4 steps, 0.3 gives 0.25 and −0.3 gives −0.5.
    // Step counts 0 and 25 leave 0.3 unchanged, whereas rounding down to 25ths would give 0.28.
    // Inputs of 1e9, and −3 with one step, also come back unchanged.
    for (const auto& c : { Case { 1, 0.0f, 0.0f }, Case { 1, 0.5f, 0.0f }, Case { 1, 0.999f, 0.0f },
             Case { 1, 1.0f, 1.0f }, Case { 1, -0.5f, -1.0f }, Case { 4, 0.3f, 0.25f }, Case { 4, -0.3f, -0.5f },
             Case { 24, 0.5f, 0.5f }, Case { 25, 0.3f, 0.3f }, Case { 0, 0.3f, 0.3f }, Case { 1, -3.0f, -3.0f },
             Case { 3, 1.0e9f, 1.0e9f }, Case { 2, -1.0e9f, -1.0e9f } })
    {
        auto f = filled (c.x);
        applySteps (f.data (), c.steps);
        EXPECT_FLOAT_EQ (f[9], c.expected) << c.steps << " steps of " << c.x;
    }
    auto notANumber = filled (std::nanf (""));
    applySteps (notANumber.data (), 3);
    // NaN passes through as NaN instead of being rounded to a number.
    EXPECT_TRUE (std::isnan (notANumber[0]));
}

TEST (WaveShaping, WarpKeepsTheEndsAndBendsTheMiddleSymmetrically)
{
    WaveFrame scratch;
    // −0.912 and 10.31 are close to the ends of the warp conversion (10.3137 low, −0.91161 high),
    // so the extremes are covered.
    for (const auto warp : { -0.912f, -0.5f, 1.0f, 10.31f })
    {
        const auto source = ramp ();
        auto frame = source;
        applyWaveWarp (frame.data (), warp, scratch.data ());
        EXPECT_EQ (frame[0], 0.0f) << warp;
        EXPECT_NEAR (frame[511], 511.0f, 1.0e-3f) << warp;
        for (std::size_t i = 0; i < 256; ++i)
            ASSERT_NEAR (frame[i] + frame[511 - i], 511.0f, 2.0e-3f) << warp << " at " << i;
        // A positive warp pulls the quarter point towards the middle, a negative one pushes it out.
        if (warp > 0.0f)
            EXPECT_GT (frame[128], 128.0f) << warp;
        else
            EXPECT_LT (frame[128], 128.0f) << warp;
    }
}

TEST (WaveShaping, StretchKeepsTheStartAndMovesTheRest)
{
    WaveFrame scratch;
    struct Case
    {
        float stretch;
        float atQuarter; // where point 128 reads from
    };
    // The expected positions fit an exponent of 1/(1 − |s|): 2 for ±0.5, giving 0.25²·511 ≈ 31.9
    // or (1 − 0.75²)·511 ≈ 223.6, and 50 for 0.98.
    for (const auto& c :
        { Case { 0.5f, std::pow (0.25f, 2.0f) * 511.0f }, Case { -0.5f, (1.0f - std::pow (0.75f, 2.0f)) * 511.0f },
            Case { 0.98f, std::pow (0.25f, 50.0f) * 511.0f } })
    {
        auto frame = ramp ();
        applyWaveStretch (frame.data (), c.stretch, scratch.data ());
        EXPECT_EQ (frame[0], 0.0f) << c.stretch;
        EXPECT_NEAR (frame[128], c.atQuarter, 1.0e-3f) << c.stretch;
    }

    // The strongest negative stretch reads the last point at the end.
    auto frame = ramp ();
    // −0.98 is the low end of the stretch conversion, the case where the last point could be
    // missed.
    applyWaveStretch (frame.data (), -0.98f, scratch.data ());
    EXPECT_NEAR (frame[511], 511.0f, 1.0e-3f);
}

TEST (WaveShaping, EdgeFade)
{
    auto one = filled (1.0f);
    // A fade of 1 zeroes only the two end points and leaves their neighbours at full value.
    applyEdgeFade (one.data (), 1);
    EXPECT_EQ (one[0], 0.0f);
    EXPECT_EQ (one[511], 0.0f);
    EXPECT_EQ (one[1], 1.0f);
    EXPECT_EQ (one[510], 1.0f);

    auto two = filled (1.0f);
    applyEdgeFade (two.data (), 2);
    EXPECT_EQ (two[0], 0.0f);
    EXPECT_EQ (two[1], 1.0f);

    // Above 256 the fade is limited to 256 points, which fades every point exactly once.
    auto full = filled (1.0f);
    auto beyond = filled (1.0f);
    applyEdgeFade (full.data (), 256);
    applyEdgeFade (beyond.data (), 1000);
    EXPECT_EQ (full.values, beyond.values);
    EXPECT_EQ (full[0], 0.0f);
    EXPECT_EQ (full[255], 1.0f);
    EXPECT_EQ (full[256], 1.0f);
    const auto t = 100.0f / 255.0f;
    // The fade is a smoothstep over 255 steps: t = 100/255 ≈ 0.392 gives (3 − 2t)t² ≈ 0.341.
    EXPECT_NEAR (full[100], (3.0f - 2.0f * t) * t * t, 1.0e-6f);
    // Point 411 is 511 − 100, so both ends fade alike.
    EXPECT_EQ (full[100], full[411]);

    auto none = filled (1.0f);
    // A fade of 0 must change nothing.
    applyEdgeFade (none.data (), 0);
    EXPECT_EQ (none.values, filled (1.0f).values);
}

TEST (WaveShaping, DisplayChainOrder)
{
    // One scratch object is reused for every shapeWave call in this test.
    ShapingScratch scratch;

    // The default chain on a zero frame: soft clip and a 10-point fade leave zeros.
    ShapingSettings defaults;
    defaults.edgeFade = 10;
    auto zero = filled (0.0f);
    shapeWave (zero.data (), defaults, scratch);
    EXPECT_EQ (zero.values, filled (0.0f).values);

    // Pre-gain comes before the clip, post-gain after it, the edge fade last.
    ShapingSettings s;
    s.preGain = 2.0f;
    s.clip.mode = (int)ClipMode::hardClip;
    s.clip.unipolar = false;
    s.postGain = 0.5f;
    s.edgeFade = 2;
    auto frame = filled (0.3f);
    shapeWave (frame.data (), s, scratch);
    EXPECT_FLOAT_EQ (frame[100], 0.3f); // 0.6, unclipped, halved
    EXPECT_EQ (frame[0], 0.0f);
    EXPECT_FLOAT_EQ (frame[1], 0.3f);

    frame = filled (3.0f);
    shapeWave (frame.data (), s, scratch);
    // 3 becomes 6 after the pre-gain, 1 after the hard clip, and 0.5 after the post-gain.
    EXPECT_FLOAT_EQ (frame[100], 0.5f); // clipped to 1 before the post-gain

    // Steps run after the clip: 0.6 rounds down to 0 with one step.
    s.steps = 1;
    frame = filled (0.3f);
    shapeWave (frame.data (), s, scratch);
    EXPECT_EQ (frame[100], 0.0f);

    auto bipolar = filled (0.25f);
    mapUnipolarToBipolar (bipolar.data ());
    // 0.25 becomes −0.5, consistent with 2x − 1 mapping [0, 1] onto [−1, 1].
    EXPECT_EQ (bipolar[5], -0.5f);
}

TEST (WaveShaping, ParameterConversionsCoverTheirRanges)
{
    struct Case
    {
        float actual, expected;
        const char* what;
    };
    // Pre-gain spans −70 to +30 dB linearly, so 0.7 gives 0.7 · 100 − 70 = 0 dB. The make-up at
    // −70 dB follows the same 3/4 rule as at −12: 52.5 dB, and 10^(52.5/20) ≈ 421.7. Tolerances
    // are 1e-4, relative above magnitude 1.
    for (const auto& c :
        { Case { ShapingConversions::preGain (0.0f), std::pow (10.0f, -70.0f / 20.0f), "pre-gain -70 dB" },
            Case { ShapingConversions::preGain (1.0f), std::pow (10.0f, 30.0f / 20.0f), "pre-gain +30 dB" },
            Case { ShapingConversions::preGain (0.7f), 1.0f, "pre-gain 0 dB" },
            Case { ShapingConversions::fmDepth (1.0f), 100.0f, "FM depth" },
            Case { ShapingConversions::fmRatio (0.0f), 1.0f, "FM ratio low" },
            Case { ShapingConversions::fmRatio (1.0f), 8.0f, "FM ratio high" },
            Case { ShapingConversions::peakWidth (0.0f), 64.0f, "peak width low" },
            Case { ShapingConversions::peakWidth (1.0f), 1.0f / 64.0f, "peak width high" },
            Case { ShapingConversions::warp (0.5f), 0.0f, "warp neutral" },
            Case { ShapingConversions::warp (0.0f), 10.3137f, "warp low" },
            Case { ShapingConversions::warp (1.0f), -0.91161f, "warp high" },
            Case { ShapingConversions::stretch (0.0f), -0.98f, "stretch low" },
            Case { ShapingConversions::stretch (1.0f), 0.98f, "stretch high" },
            Case { ShapingConversions::compressMakeup (0.0f), 1.0f, "make-up at 0 dB" },
            Case { ShapingConversions::compressMakeup (-70.0f), 421.697f, "make-up at -70 dB" } })
        EXPECT_NEAR (c.actual, c.expected, 1.0e-4f * std::max (1.0f, std::abs (c.expected))) << c.what;
}
