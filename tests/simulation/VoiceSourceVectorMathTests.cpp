#include "simulation/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

// The engine's vector math against the exact result (computed in double, rounded to float): within
// one unit in the last place, in both the baseline and the 8-wide code, for array lengths that leave
// a tail, and the special values the slices can meet.
namespace
{
    int64_t orderedBits (float x)
    {
        int32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits < 0 ? (int64_t)INT32_MIN - bits : bits;
    }

    int64_t ulpDistance (float a, float b)
    {
        if (std::isnan (a) && std::isnan (b))
            return 0;
        if (a == b)
            return 0;
        return std::llabs (orderedBits (a) - orderedBits (b));
    }

    struct WidthScope
    {
        explicit WidthScope (bool wide) { VectorMath::selectWideCode (wide); }
        ~WidthScope () { VectorMath::selectWideCode (true); }
    };

    std::vector<float> inputs (float from, float to, int count)
    {
        std::vector<float> x ((size_t)count);
        for (int i = 0; i < count; ++i)
            x[(size_t)i] = from + (to - from) * (float)i / (float)(count - 1);
        return x;
    }

    void expectWithinOneUlp (const std::vector<float>& in, const std::vector<float>& out,
        const std::function<double (double)>& exact, const char* name)
    {
        int64_t worst = 0;
        for (size_t i = 0; i < in.size (); ++i)
            worst = std::max (worst, ulpDistance (out[i], (float)exact ((double)in[i])));
        EXPECT_LE (worst, 1) << name;
    }
} // namespace

TEST (VoiceSourceVectorMath, UnaryFunctionsAreWithinOneUlpInBothWidths)
{
    for (const bool wide : { false, true })
    {
        const WidthScope scope (wide);
        for (const int count : { 512, 13, 3 })
        {
            const auto wideRange = inputs (-20.0f, 20.0f, count);
            std::vector<float> out ((size_t)count);

            VectorMath::tanh (wideRange.data (), out.data (), count);
            expectWithinOneUlp (
                wideRange, out, [] (double x) { return std::tanh (x); }, "tanh");
            VectorMath::exp (wideRange.data (), out.data (), count);
            expectWithinOneUlp (
                wideRange, out, [] (double x) { return std::exp (x); }, "exp");

            const auto positive = inputs (1.0e-6f, 50.0f, count);
            VectorMath::log (positive.data (), out.data (), count);
            expectWithinOneUlp (
                positive, out, [] (double x) { return std::log (x); }, "log");
            VectorMath::pow (positive.data (), 2.2f, out.data (), count);
            expectWithinOneUlp (
                positive, out, [] (double x) { return std::pow (x, (double)2.2f); }, "pow");

            const auto phases = inputs (0.0f, 20.0f, count);
            std::vector<float> c ((size_t)count), s ((size_t)count);
            VectorMath::sincosScaled (phases.data (), -0.37f, c.data (), s.data (), count);
            std::vector<float> scaled ((size_t)count);
            for (int i = 0; i < count; ++i)
                scaled[(size_t)i] = -0.37f * phases[(size_t)i];
            expectWithinOneUlp (
                scaled, c, [] (double x) { return std::cos (x); }, "cos");
            expectWithinOneUlp (
                scaled, s, [] (double x) { return std::sin (x); }, "sin");
        }
    }
}

TEST (VoiceSourceVectorMath, SpecialValues)
{
    for (const bool wide : { false, true })
    {
        const WidthScope scope (wide);
        const float inf = std::numeric_limits<float>::infinity ();
        std::vector<float> x { 0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN (), 1.0e30f };
        std::vector<float> out (x.size ());
        VectorMath::tanh (x.data (), out.data (), (int)x.size ());
        EXPECT_EQ (out[2], 1.0f);
        EXPECT_EQ (out[3], -1.0f);
        EXPECT_TRUE (std::isnan (out[4]));
        EXPECT_EQ (out[5], 1.0f);
        VectorMath::exp (x.data (), out.data (), (int)x.size ());
        EXPECT_EQ (out[0], 1.0f);
        EXPECT_EQ (out[3], 0.0f);
        EXPECT_EQ (out[5], inf);
        // In place.
        VectorMath::tanh (x.data (), (int)x.size ());
        EXPECT_EQ (x[2], 1.0f);
    }
}

// The soft clip's tanh: within 8e-8 of the exact value over the whole range (including the switch
// between its two formulas at 0.625 and values too small for the correction term), the same bits in
// both widths, and the special values of the SLEEF tanh.
TEST (VoiceSourceVectorMath, FastTanhIsWithin8e8AndTheSameInBothWidths)
{
    std::vector<float> x = inputs (-20.0f, 20.0f, 400001);
    for (const float edge : { 0.625f, -0.625f, 1.0e-12f, -1.0e-12f })
        for (int step = -50; step <= 50; ++step)
            x.push_back (std::nextafter (edge, edge + (float)step) + (float)step * 1.0e-7f * std::abs (edge));
    for (const float tiny : { 1.0e-30f, -3.0e-20f, 1.0e-39f, 0.0f, -0.0f })
        x.push_back (tiny);

    std::vector<float> narrow (x.size ()), wide (x.size ());
    {
        const WidthScope scope (false);
        VectorMath::fastTanh (x.data (), narrow.data (), (int)x.size ());
    }
    VectorMath::fastTanh (x.data (), wide.data (), (int)x.size ());

    double worst = 0.0;
    for (size_t i = 0; i < x.size (); ++i)
    {
        worst = std::max (worst, std::abs ((double)narrow[i] - std::tanh ((double)x[i])));
        ASSERT_EQ (orderedBits (narrow[i]), orderedBits (wide[i])) << x[i];
        ASSERT_LE (std::abs (narrow[i]), 1.0f) << x[i];
    }
    EXPECT_LE (worst, 8.0e-8);

    const float inf = std::numeric_limits<float>::infinity ();
    std::vector<float> special { inf, -inf, std::numeric_limits<float>::quiet_NaN (), 1.0e30f, -1.0e-30f };
    for (const bool useWide : { false, true })
    {
        const WidthScope scope (useWide);
        std::vector<float> out (special.size ());
        VectorMath::fastTanh (special.data (), out.data (), (int)special.size ());
        EXPECT_EQ (out[0], 1.0f);
        EXPECT_EQ (out[1], -1.0f);
        EXPECT_TRUE (std::isnan (out[2]));
        EXPECT_EQ (out[3], 1.0f);
        EXPECT_EQ (out[4], -1.0e-30f);
    }
}

// Intensity is r² + i² rounded once: exactly the fused multiply-add in the 8-wide code, and at most
// one unit in the last place from it in the baseline code.
TEST (VoiceSourceVectorMath, IntensityIsTheFusedSumOfSquares)
{
    std::vector<float> re, im;
    for (int i = 0; i < 1003; ++i)
    {
        re.push_back (std::sin (0.37f * (float)i) * std::pow (10.0f, (float)(i % 13 - 6)));
        im.push_back (std::cos (1.13f * (float)i) * std::pow (10.0f, (float)(i % 7 - 3)));
    }
    for (const bool useWide : { false, true })
    {
        const WidthScope scope (useWide);
        std::vector<float> out (re.size ());
        VectorMath::intensity (re.data (), im.data (), out.data (), (int)re.size ());
        int64_t worst = 0;
        for (size_t i = 0; i < re.size (); ++i)
            worst = std::max (worst, ulpDistance (out[i], std::fma (re[i], re[i], im[i] * im[i])));
        EXPECT_LE (worst, VectorMath::usesWideCode () ? 0 : 1) << (useWide ? "wide" : "narrow");
    }
}

// The simulation's clamp and rotation give the same bits in both widths (the wave they change is
// the state the next slices work on), with a tail and non-finite values among the inputs.
TEST (VoiceSourceVectorMath, ClampAndRotateAreTheSameInBothWidths)
{
    const int count = 515;
    std::vector<float> re ((size_t)count), im ((size_t)count), c ((size_t)count), s ((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        re[(size_t)i] = std::sin (0.7f * (float)i) * std::pow (10.0f, (float)(i % 23 - 11));
        im[(size_t)i] = std::cos (0.3f * (float)i) * 3.0f;
        c[(size_t)i] = std::cos (0.01f * (float)i);
        s[(size_t)i] = std::sin (0.01f * (float)i);
    }
    re[5] = std::numeric_limits<float>::quiet_NaN ();
    re[513] = std::numeric_limits<float>::infinity ();
    im[514] = -std::numeric_limits<float>::infinity ();

    std::array<std::vector<float>, 2> clamped { re, re }, rotatedRe { re, re }, rotatedIm { im, im };
    for (const bool wide : { false, true })
    {
        const WidthScope scope (wide);
        VectorMath::clampFinite (clamped[wide].data (), 1.0e9f, count);
        VectorMath::rotate (rotatedRe[wide].data (), rotatedIm[wide].data (), c.data (), s.data (), count);
    }
    for (int i = 0; i < count; ++i)
    {
        const auto x = re[(size_t)i];
        const auto expected = x != x ? 0.0f : std::min (std::max (x, -1.0e9f), 1.0e9f);
        ASSERT_EQ (orderedBits (clamped[0][(size_t)i]), orderedBits (expected)) << i;
        ASSERT_EQ (orderedBits (clamped[1][(size_t)i]), orderedBits (expected)) << i;
        ASSERT_EQ (ulpDistance (rotatedRe[0][(size_t)i], rotatedRe[1][(size_t)i]), 0) << i;
        ASSERT_EQ (ulpDistance (rotatedIm[0][(size_t)i], rotatedIm[1][(size_t)i]), 0) << i;
    }
}

// The kinetic step rotates the spectrum where the transform left it, interleaved: the same bits as
// the rotation of split arrays, in both widths, with a tail and non-finite values.
TEST (VoiceSourceVectorMath, RotatingPairsGivesTheBitsOfTheSplitRotation)
{
    const int count = 515;
    std::vector<float> re ((size_t)count), im ((size_t)count), c ((size_t)count), s ((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        re[(size_t)i] = std::sin (0.7f * (float)i) * std::pow (10.0f, (float)(i % 23 - 11));
        im[(size_t)i] = std::cos (0.3f * (float)i) * 3.0f;
        c[(size_t)i] = std::cos (0.013f * (float)i);
        s[(size_t)i] = std::sin (0.013f * (float)i);
    }
    re[6] = std::numeric_limits<float>::quiet_NaN ();
    im[512] = std::numeric_limits<float>::infinity ();

    auto splitRe = re, splitIm = im;
    VectorMath::rotate (splitRe.data (), splitIm.data (), c.data (), s.data (), count);
    for (const bool wide : { false, true })
    {
        const WidthScope scope (wide);
        std::vector<float> pairs (2 * (size_t)count);
        for (int i = 0; i < count; ++i)
        {
            pairs[2 * (size_t)i] = re[(size_t)i];
            pairs[2 * (size_t)i + 1] = im[(size_t)i];
        }
        VectorMath::rotatePairs (pairs.data (), c.data (), s.data (), count);
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ (ulpDistance (pairs[2 * (size_t)i], splitRe[(size_t)i]), 0) << "wide " << wide << ", " << i;
            ASSERT_EQ (ulpDistance (pairs[2 * (size_t)i + 1], splitIm[(size_t)i]), 0) << "wide " << wide << ", " << i;
        }
    }
}

// The oscillator's read-out: the cubic read of one point times its gain, a product that is not
// finite becoming 0; the same bits in both widths, at positions that wrap round the frame's ends.
TEST (VoiceSourceVectorMath, FrameReadOutIsThePointwiseReadInBothWidths)
{
    std::vector<float> frame (512);
    for (int i = 0; i < 512; ++i)
        frame[(size_t)i] = std::sin (0.05f * (float)i) + 0.1f * std::cos (1.3f * (float)i);
    frame[300] = std::numeric_limits<float>::infinity ();

    const int count = 37;
    std::vector<float> positions ((size_t)count), gains ((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        positions[(size_t)i] = std::fmod (509.3f + 13.77f * (float)i, 512.0f);
        gains[(size_t)i] = 0.5f + 0.01f * (float)i;
    }
    positions[3] = 0.0f;
    positions[4] = 511.999f;
    positions[5] = 299.5f; // reads the infinite point
    gains[6] = std::numeric_limits<float>::quiet_NaN ();

    for (const bool wide : { false, true })
    {
        const WidthScope scope (wide);
        std::vector<float> out ((size_t)count, -7.0f);
        VectorMath::readFrame (frame.data (), positions.data (), gains.data (), out.data (), count);
        for (int i = 0; i < count; ++i)
        {
            const auto p = positions[(size_t)i];
            const auto idx = (int)p;
            const auto value = VectorMath::readFrameAt (frame.data (), idx, p - (float)idx) * gains[(size_t)i];
            const auto expected = std::isfinite (value) ? value : 0.0f;
            ASSERT_EQ (orderedBits (out[(size_t)i]), orderedBits (expected)) << "wide " << wide << ", " << i;
        }
        EXPECT_EQ (out[5], 0.0f);
        EXPECT_EQ (out[6], 0.0f);
        EXPECT_NE (out[4], 0.0f);
    }
}
