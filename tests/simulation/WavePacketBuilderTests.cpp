/*
 * Checks fillWavePacket, which writes one complex packet into a real and an imaginary WaveFrame
 * from a position, amplitude, shape number, wavenumber, width and phase. Every test goes through
 * build, which pre-fills both frames so that a point the function skips would show up as 123. The
 * tests then compare points against hand-worked carrier values, a Gaussian envelope, or all zeros.
 * They cover the carrier of each shape, the envelope's width and its uncut ends, the phase jump,
 * per-call noise, and the rejection of unknown shapes and unusable widths.
 */
#include "simulation/WavePacketBuilder.h"
#include "simulation/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
    // Kept as float so that the wavenumber and phase arguments are built in the same precision the
    // builder receives.
    constexpr float pi = std::numbers::pi_v<float>;

    struct Packet
    {
        WaveFrame real, imag;
    };

    // The shape goes in as int32_t, the same raw form the unknown-shape test uses to pass numbers
    // outside the enum.
    Packet build (float position, float amplitude, PacketShape shape, float wavenumber, float width, float phase)
    {
        Packet p;
        p.real.values.fill (123.0f); // every point must be overwritten
        p.imag.values.fill (123.0f);
        fillWavePacket (p.real.data (), p.imag.data (), position, amplitude, (int32_t)shape, wavenumber, width, phase);
        return p;
    }
} // namespace

TEST (WavePacketBuilder, CarrierOfEveryShape)
{
    // Position 0 and an enormous width give an envelope of 1 with l = i, so each point shows the carrier
    // itself. Wavenumber pi/8 per point and an imaginary phase of pi/2.
    struct Case
    {
        PacketShape shape;
        int point;
        float real, imag;
        const char* what;
    };
    // √0.5 is both cos and sin of π/4, which is the carrier phase at point 2 (2 · π/8).
    const auto r = std::sqrt (0.5f);
    const auto chirp = std::sin (0.08f);
    // Point 10 sits at phase 10 · π/8 = 5π/4, which is why the square and skew-saw cases flip sign
    // there.
    const std::vector<Case> cases {
        { PacketShape::sine, 2, r, r, "Sine" },
        { PacketShape::ramp, 4, 0.5f, -0.5f, "Ramp" },
        { PacketShape::triangle, 2, -0.5f, 0.5f, "Tri" },
        { PacketShape::square, 2, 1.0f, 1.0f, "Square, positive" },
        { PacketShape::square, 10, -1.0f, -1.0f, "Square, negative" },
        { PacketShape::chirp, 4, -chirp, -chirp, "Chirp" },
        { PacketShape::alternatingLobes, 2, -r, -r, "Alt Lobes at the centre of its lobe" },
        { PacketShape::phaseFlip, 2, r, r, "Phase Flip, sin positive" },
        { PacketShape::phaseFlip, 10, r, r, "Phase Flip, sin negative" },
        { PacketShape::logistic, 2, 0.875f, -0.125f, "Logistic" },
        { PacketShape::skewSaw, 2, 0.4375f, 0.9375f, "Skew Saw" },
        { PacketShape::skewSaw, 10, -0.9375f, -0.4375f, "Skew Saw, wrapped phase" },
    };
    for (const auto& c : cases)
    {
        // Tolerance 1e-5 absorbs float rounding of the envelope, which at width 1e9 differs from 1
        // only far below that.
        const auto p = build (0.0f, 1.0f, c.shape, pi / 8.0f, 1.0e9f, pi / 2.0f);
        EXPECT_NEAR (p.real[(std::size_t)c.point], c.real, 1.0e-5f) << c.what;
        EXPECT_NEAR (p.imag[(std::size_t)c.point], c.imag, 1.0e-5f) << c.what;
    }
}

TEST (WavePacketBuilder, SineIsAGaussianWhosePhaseAdvancesByTheWavenumber)
{
    const auto k = 0.3f;
    const auto d = 20.0f;
    // Position 0.5 puts the centre at point 256, so l = i − 256 below.
    const auto p = build (0.5f, 0.8f, PacketShape::sine, k, d, 0.0f);
    for (std::size_t i = 200; i < 312; i += 7)
    {
        const auto l = (float)i - 256.0f;
        // At l = 20 (one width) this gives 0.8 · e^-0.5 ≈ 0.485.
        const auto envelope = 0.8f * std::exp (-l * l / (2.0f * d * d));
        EXPECT_NEAR (std::hypot (p.real[i], p.imag[i]), envelope, 1.0e-6f) << i;
        // remainder folds l·k into [−π, π], the range of atan2; at i = 200, l·k = −16.8 becomes
        // −16.8 + 6π ≈ 2.05.
        EXPECT_NEAR (std::atan2 (p.imag[i], p.real[i]), std::remainder (l * k, 2.0f * pi), 1.0e-3f) << i;
    }

    // Wavenumber 0: a real Gaussian, and the imaginary part sin(phase) times the envelope.
    const auto still = build (0.5f, 1.0f, PacketShape::sine, 0.0f, d, 0.5f);
    EXPECT_NEAR (still.real[256], 1.0f, 1.0e-6f);
    EXPECT_NEAR (still.imag[256], std::sin (0.5f), 1.0e-6f);
    // The ratio cancels the envelope, so it checks the phase alone at a point 20 away from the
    // centre.
    EXPECT_NEAR (still.imag[276] / still.real[276], std::sin (0.5f), 1.0e-5f);
}

TEST (WavePacketBuilder, EnvelopeWidthAndEndsAreNotWrapped)
{
    // At the farthest point, l = 256, the envelope is exp(−65536 / 2e10), which is about 1 −
    // 3.3e-6.
    const auto flat = build (0.5f, 1.0f, PacketShape::sine, 0.0f, 1.0e5f, 0.0f);
    for (const auto v : flat.real.values)
        ASSERT_GT (v, 0.99f);

    const auto narrow = build (0.5f, 1.0f, PacketShape::sine, 0.0f, 2.0f, 0.0f);
    EXPECT_EQ (narrow.real[256], 1.0f);
    // l = 2 is one width out, e^-0.5 ≈ 0.61; l = 10 gives e^-12.5 ≈ 3.7e-6, under the 1e-5 bound.
    EXPECT_GT (narrow.real[258], 0.3f);
    EXPECT_LT (narrow.real[266], 1.0e-5f);
    EXPECT_LT (narrow.real[246], 1.0e-5f);

    // A packet at the start of the axis is cut there, not continued from point 511 backwards.
    const auto atStart = build (0.0f, 1.0f, PacketShape::sine, 0.0f, 10.0f, 0.0f);
    EXPECT_EQ (atStart.real[0], 1.0f);
    EXPECT_GT (atStart.real[5], 0.8f);
    // Were the axis wrapped, point 507 would be 5 points from the centre; unwrapped, l = 507 gives
    // e^(−507²/200), which underflows to 0.
    EXPECT_LT (atStart.real[507], 1.0e-30f);
}

TEST (WavePacketBuilder, PhaseJumpFlipsTheCarrierAtTheCentrePoint)
{
    // With wavenumber 0 the carrier is constant, so only the jump changes the sign: +1 before
    // point 256, −1 from it on.
    const auto p = build (0.5f, 1.0f, PacketShape::phaseJump, 0.0f, 30.0f, 0.0f);
    EXPECT_GT (p.real[255], 0.99f);
    EXPECT_NEAR (p.real[256], -1.0f, 1.0e-6f);
    EXPECT_LT (p.real[257], -0.99f);
}

TEST (WavePacketBuilder, NoiseIsFreshForEveryCallAndStaysWithinTheEnvelope)
{
    const auto a = build (0.5f, 1.0f, PacketShape::noise, 0.0f, 1.0e9f, 0.0f);
    const auto b = build (0.5f, 1.0f, PacketShape::noise, 0.0f, 1.0e9f, 0.0f);
    // Whole arrays are compared, so one differing point is enough to pass; each part must also
    // differ from the other.
    EXPECT_NE (a.real.values, b.real.values);
    EXPECT_NE (a.real.values, a.imag.values);
    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
    {
        ASSERT_GE (a.real[i], -1.0f);
        ASSERT_LT (a.real[i], 1.0f);
        ASSERT_GE (a.imag[i], -1.0f);
        ASSERT_LT (a.imag[i], 1.0f);
    }
}

TEST (WavePacketBuilder, UnknownShapeOrUnusableWidthGivesZeros)
{
    // Shapes 11 and −1 lie outside the enum, and widths 0 and NaN cannot form an envelope.
    for (const auto& [shape, width] :
        { std::pair { 11, 20.0f }, std::pair { -1, 20.0f }, std::pair { 0, 0.0f }, std::pair { 0, std::nanf ("") } })
    {
        Packet p;
        // Pre-filled with 5 so that a call returning early without writing would fail against the
        // zero frame.
        p.real.values.fill (5.0f);
        p.imag.values.fill (5.0f);
        fillWavePacket (p.real.data (), p.imag.data (), 0.5f, 1.0f, shape, 0.1f, width, 0.0f);
        EXPECT_EQ (p.real.values, WaveFrame {}.values) << shape << " / " << width;
        EXPECT_EQ (p.imag.values, WaveFrame {}.values) << shape << " / " << width;
    }
}
