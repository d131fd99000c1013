#include "simulation/VectorMath.h"

#include <gtest/gtest.h>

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
