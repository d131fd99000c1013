#include "simulation/WaveShaping.h"
#include "simulation/WaveTables.h"
#include "ui/waveview/ViewPositionMapping.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN ();
    constexpr float infinity = std::numeric_limits<float>::infinity ();

    struct Case
    {
        float input, stretch, warp, expected;
    };

    // Warp and stretch values across their ranges: stretch (2x - 1) 0.98, warp 2^(-7 (x - 0.5)) - 1.
    const std::array<float, 5> stretches { -0.98f, -0.5f, 0.0f, 0.3f, 0.98f };
    const std::array<float, 5> warps { -0.912f, -0.5f, 0.0f, 1.0f, 10.31f };
} // namespace

TEST (ViewPositionMapping, IndexToView)
{
    const Case cases[] = {
        // Neutral (and within 1e-9 of neutral): the input, clamped.
        { 0.3f, 0.0f, 0.0f, 0.3f },
        { 0.3f, 1e-10f, -1e-10f, 0.3f },
        { -0.5f, 0.0f, 0.0f, 0.0f },
        { 1.5f, 0.0f, 0.0f, 1.0f },
        // Stretch alone: a^(1 - s) for s > 0, 1 - (1 - a)^(1 + s) for s < 0.
        { 0.25f, 0.5f, 0.0f, 0.5f },
        { 0.75f, -0.5f, 0.0f, 0.5f },
        { 1.0f, 0.98f, 0.0f, 1.0f },
        { 0.0f, 0.98f, 0.0f, 0.398107f }, // the 1e-20 floor: (1e-20)^0.02
        { 0.0f, -0.98f, 0.0f, 0.0f },
        { 1.0f, -0.98f, 0.0f, 0.601893f },
        // Warp alone: u = 2a - 1 taken to the power 1 / (w + 1), sign kept.
        { 0.75f, 0.0f, 1.0f, 0.853553f },
        { 0.25f, 0.0f, 1.0f, 0.146447f },
        { 0.5f, 0.0f, 3.0f, 0.5f },
        { 0.0f, 0.0f, 10.31f, 0.0f },
        { 1.0f, 0.0f, -0.912f, 1.0f },
        // Warp, then stretch.
        { 0.75f, 0.5f, 1.0f, 0.923879f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (viewPositionFromIndex (c.input, c.stretch, c.warp), c.expected, 2e-5f)
            << "a = " << c.input << ", s = " << c.stretch << ", w = " << c.warp;
}

TEST (ViewPositionMapping, ViewToIndex)
{
    const Case cases[] = {
        { 0.3f, 0.0f, 0.0f, 0.3f },
        { 1.2f, 0.0f, 0.0f, 1.0f },
        { -0.1f, 0.4f, 2.0f, 0.0f },
        // Stretch alone: v^(1 / (1 - s)) for s > 0, 1 - (1 - v)^(1 / (1 + s)) for s < 0.
        { 0.5f, 0.5f, 0.0f, 0.25f },
        { 0.5f, -0.5f, 0.0f, 0.75f },
        { 0.0f, 0.98f, 0.0f, 0.0f },
        { 1.0f, 0.98f, 0.0f, 1.0f },
        { 0.0f, -0.98f, 0.0f, 0.0f },
        { 1.0f, -0.98f, 0.0f, 1.0f },
        // Warp alone: sign(u) |u|^(w + 1), no floor on the exponent.
        { 0.853553f, 0.0f, 1.0f, 0.75f },
        { 0.5f, 0.0f, 10.31f, 0.5f },
        { 0.0f, 0.0f, 10.31f, 0.0f },
        { 1.0f, 0.0f, -0.912f, 1.0f },
        // Stretch undone first, then warp.
        { 0.923879f, 0.5f, 1.0f, 0.75f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (indexPositionFromView (c.input, c.stretch, c.warp), c.expected, 2e-5f)
            << "v = " << c.input << ", s = " << c.stretch << ", w = " << c.warp;
}

TEST (ViewPositionMapping, RoundTripsAwayFromTheEnds)
{
    for (const auto s : stretches)
        for (const auto w : warps)
            for (int k = 1; k < 20; ++k)
            {
                const auto a = (float)k / 20.0f;
                const auto v = viewPositionFromIndex (a, s, w);
                // Where the mapping squeezes a stretch of the wave into a few float steps, only the
                // view position comes back exactly; elsewhere both directions do.
                EXPECT_NEAR (viewPositionFromIndex (indexPositionFromView (v, s, w), s, w), v, 1e-4f)
                    << "a = " << a << ", s = " << s << ", w = " << w;
                const auto slope = (viewPositionFromIndex (a + 1e-3f, s, w) - viewPositionFromIndex (a - 1e-3f, s, w)) / 2e-3f;
                if (slope > 0.01f)
                {
                    EXPECT_NEAR (indexPositionFromView (v, s, w), a, 1e-4f + 2e-6f / slope)
                        << "a = " << a << ", s = " << s << ", w = " << w;
                }
            }
}

// The mapping follows what the shaping draws: a ramp 0..511 sent through the warp and stretch stages
// shows, at each view point, the index that indexPositionFromView names there.
TEST (ViewPositionMapping, FollowsTheShapingOfTheDrawnWave)
{
    for (const auto s : { -0.7f, 0.0f, 0.6f })
        for (const auto w : { -0.6f, 0.0f, 1.5f })
        {
            std::vector<float> ramp ((size_t)waveSize), scratch ((size_t)waveSize);
            for (int i = 0; i < waveSize; ++i)
                ramp[(size_t)i] = (float)i;
            applyWaveWarp (ramp.data (), w, scratch.data ());
            applyWaveStretch (ramp.data (), s, scratch.data ());

            // The shaping samples its warp at i / 511 and its stretch at i / 512, so where the mapping is
            // steep (the warp's centre) one point of view position moves the index by many points.
            auto index = [s, w] (float point) { return indexPositionFromView (point / (float)waveSize, s, w) * (float)waveSize; };
            for (int i = 16; i < waveSize - 16; i += 5)
            {
                const auto steepness = std::abs (index ((float)i + 1.0f) - index ((float)i - 1.0f)) * 0.5f;
                EXPECT_NEAR (ramp[(size_t)i], index ((float)i), 1.5f + 1.5f * steepness)
                    << "view point " << i << ", s = " << s << ", w = " << w;
            }
        }
}

// A damaged stretch, warp or position must never turn into a NaN index: it counts as 0.
TEST (ViewPositionMapping, NonFiniteInputsCountAsZero)
{
    for (const auto bad : { notANumber, infinity, -infinity })
    {
        EXPECT_FLOAT_EQ (viewPositionFromIndex (0.3f, bad, 0.0f), 0.3f);
        EXPECT_FLOAT_EQ (viewPositionFromIndex (0.3f, 0.0f, bad), 0.3f);
        EXPECT_FLOAT_EQ (indexPositionFromView (0.3f, bad, bad), 0.3f);
        EXPECT_FLOAT_EQ (viewPositionFromIndex (0.3f, 0.5f, bad), viewPositionFromIndex (0.3f, 0.5f, 0.0f));
        EXPECT_FLOAT_EQ (indexPositionFromView (0.3f, bad, 1.0f), indexPositionFromView (0.3f, 0.0f, 1.0f));
        EXPECT_EQ (viewPositionFromIndex (bad, 0.5f, 1.0f), viewPositionFromIndex (0.0f, 0.5f, 1.0f));
        EXPECT_EQ (indexPositionFromView (bad, -0.5f, 1.0f), 0.0f);
    }

    // Out-of-range finite values are not NaN either: results stay in 0..1.
    for (const auto s : { -1.0f, -5.0f, 1.0f, 7.0f })
        for (const auto w : { -1.0f, -3.0f, 50.0f, 1e30f })
            for (const auto a : { 0.0f, 0.2f, 0.5f, 1.0f })
            {
                const auto v = viewPositionFromIndex (a, s, w), i = indexPositionFromView (a, s, w);
                EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v << " for a = " << a << ", s = " << s << ", w = " << w;
                EXPECT_TRUE (i >= 0.0f && i <= 1.0f) << i << " for v = " << a << ", s = " << s << ", w = " << w;
            }
}
