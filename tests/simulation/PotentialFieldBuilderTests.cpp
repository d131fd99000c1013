/*
 * Checks the static builder that sums shaped potentials into one field over a 512-point axis by
 * placing single potentials and reading exact points. Helpers build a one-entry list in which
 * every type gets the same strength, so each shape is checked on its own. The tests pin the shape
 * values at fixed offsets and the limit on the count. They also check that unknown types add
 * nothing, that shapes wrap at both ends of the axis, that coincident potentials add, and how a
 * parameter value maps to each type's strength.
 */
#include "simulation/PotentialFieldBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979323846f;

    // Gives every potential type the same strength, so a test's expected values depend only on the
    // shape of the type under test.
    PotentialFieldBuilder::Strengths allStrengths (float s)
    {
        PotentialFieldBuilder::Strengths strengths;
        strengths.fill (s);
        return strengths;
    }

    // Only the first entry is counted (count 1), so whatever the other entries of the list hold is
    // ignored.
    PotentialField buildOne (int type, int position, float strength)
    {
        Utilities::PTables list;
        list.positions[0] = position;
        list.types[0] = type;
        PotentialField field;
        PotentialFieldBuilder::build (list, 1, allStrengths (strength), field);
        return field;
    }

    float sq (float x) { return x * x; }
}

// One exact value per shape at a few offsets from its position (placed at 256, strength 2).
TEST (PotentialFieldBuilder, ShapesAtTheirOffsets)
{
    struct Case { int type; int offset; float expected; };
    const float s = 2.0f;
    // Offsets span -128 to +128 around 256, so every probe lands between indices 128 and 384 and
    // none of these cases wraps. For example, type 1 at offset 64 is a quarter of its depth at 128
    // (-0.25 · 2 = -0.5) and drops to zero one point further out, at 129.
    const Case cases[] = {
        { 0, 0, -s }, { 0, 1, 0.0f },
        { 1, 64, -0.25f * s }, { 1, 128, -s }, { 1, 129, 0.0f },
        { 2, 64, -15.0f * sq (std::sin (0.5f * s)) },
        { 3, 32, -(0.0625f - 0.25f) * s }, { 3, 64, 0.0f }, { 3, 65, 0.0f },
        { 4, -128, -s },
        { 5, 2, -sq (std::sin (2.0f * pi * 0.25f)) * s }, { 5, 8, -sq (std::sin (2.0f * pi)) * s },
        { 6, 0, -s }, { 6, 64, -(std::cos (pi) / 2.0f + 0.5f) * s },
        { 7, -1, 0.0f }, { 7, 0, 0.0f }, { 7, 128, -s },
        { 8, -128, s }, { 8, 64, -0.5f * s },
        { 9, -64, -0.5f * s },
        { 10, -64, 0.125f * s },
        { 11, 64, -18.0f * sq (std::sin (2.0f * pi * (0.25f * s / 2.0f + 3.0f))) },
    };

    for (const auto& c : cases)
    {
        const auto field = buildOne (c.type, 256, s);
        EXPECT_NEAR (field[(size_t) (256 + c.offset)], c.expected, 1e-5f) << "type " << c.type << " offset " << c.offset;
    }
}

TEST (PotentialFieldBuilder, CountIsClampedAndUnknownTypesAddNothing)
{
    Utilities::PTables list;
    // Spikes 20 points apart, from 0 up to 460, so no two share a point and each counted entry
    // gives exactly one value of -1 at strength 1.
    for (int m = 0; m < Utilities::PTables::maxPotentials; ++m)
    {
        list.positions[(size_t) m] = m * 20;
        list.types[(size_t) m] = 0;
    }
    const auto strengths = allStrengths (1.0f);

    struct Case { int count; int spikes; };
    // Zero and negative counts build nothing, and counts past the list's capacity are cut to it,
    // which is why 30 gives the same 24 spikes as 24.
    for (const auto c : { Case { 0, 0 }, Case { -3, 0 }, Case { 5, 5 }, Case { 24, 24 }, Case { 30, 24 } })
    {
        PotentialField field;
        PotentialFieldBuilder::build (list, c.count, strengths, field);
        int spikes = 0;
        for (float v : field.values)
            spikes += v == -1.0f ? 1 : 0;
        EXPECT_EQ (spikes, c.spikes) << "count " << c.count;
    }

    // Types 12 and -1 lie outside the known shapes and leave the whole field at zero.
    list.types[0] = 12;
    list.types[1] = -1;
    PotentialField field;
    PotentialFieldBuilder::build (list, 2, strengths, field);
    for (float v : field.values)
        EXPECT_EQ (v, 0.0f);
}

TEST (PotentialFieldBuilder, ShapesWrapAroundTheAxis)
{
    const float s = 3.0f;
    // A trap at position 0 reaches back to 384, which is -128 taken modulo 512, and ends after 128
    // points on either side.
    const auto trap = buildOne (1, 0, s);
    EXPECT_FLOAT_EQ (trap[128], -s);
    EXPECT_FLOAT_EQ (trap[384], -s);
    EXPECT_EQ (trap[129], 0.0f);
    EXPECT_EQ (trap[383], 0.0f);

    // A slope at 500 reaches full depth 128 points on, at 628 - 512 = 116, and is zero at its own
    // position and past its end.
    const auto slope = buildOne (7, 500, s);
    EXPECT_FLOAT_EQ (slope[116], -s);
    EXPECT_EQ (slope[117], 0.0f);
    EXPECT_EQ (slope[499], 0.0f);

    // Positions from a damaged state act modulo the axis and never overflow.
    struct Case { int stored; int actsAt; };
    // INT_MIN is a multiple of 512, so it acts at 0; 600 acts at 600 - 512 = 88, and -1 acts at
    // 511.
    for (const auto c : { Case { 600, 88 }, Case { -1, 511 }, Case { 2147483647, 2147483647 % 512 }, Case { -2147483647 - 1, 0 } })
    {
        const auto spike = buildOne (0, c.stored, s);
        EXPECT_EQ (spike[(size_t) c.actsAt], -s) << c.stored;
    }
}

TEST (PotentialFieldBuilder, TwoBarriersAtOnePointAdd)
{
    Utilities::PTables list;
    list.positions = { 40, 40 };
    list.types = { 0, 0 };
    PotentialField field;
    // Two spikes of strength 5 at the same point sum to -10 rather than one replacing the other.
    PotentialFieldBuilder::build (list, 2, allStrengths (5.0f), field);
    EXPECT_EQ (field[40], -10.0f);
}

TEST (PotentialFieldBuilder, StrengthsFromTheirParameters)
{
    struct Case { int type; float v; float expected; };
    // Each type has its own curve. The barrier gives 1000 at v = 1 and 1000 · 0.5⁶ = 15.625 at
    // 0.5, the well gives 40 · 0.5^3.5 at 0.5, and the chirp gives 1 at 0.5.
    const Case cases[] = {
        { 0, 0.5f, 1000.0f / 64.0f }, { 0, 1.0f, 1000.0f },
        { 1, 0.0f, 1.0f }, { 1, 1.0f, 50.0f },
        { 2, 1.0f, 10.0f * pi },
        { 3, 1.0f, 40.0f }, { 3, 0.5f, 40.0f * std::pow (0.5f, 3.5f) },
        { 4, 0.5f, 50.0f / 8.0f },
        { 5, 0.5f, 40.0f / 32.0f },
        { 6, 0.5f, 30.0f / 16.0f },
        { 7, 1.0f, 60.0f }, { 8, 1.0f, 60.0f },
        { 9, 1.0f, 40.0f }, { 10, 1.0f, 80.0f }, { 11, 0.5f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (PotentialFieldBuilder::strengthFromParameter (c.type, c.v), c.expected, 1e-4f * std::max (1.0f, c.expected))
            << "type " << c.type << " v " << c.v;
}
