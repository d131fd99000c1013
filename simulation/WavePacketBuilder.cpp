/*
 * Builds a complex wave packet: a Gaussian envelope multiplied, point by point, by a carrier pair
 * whose real and imaginary parts come from one of eleven shapes. The small periodic helpers turn a
 * phase, given in cycles or in wrapped units, into values in [-1, 1]. carrierAt picks the pair for
 * one point from its offset l, phase θ, imaginary phase φ and width-relative offset m.
 * fillWavePacket checks its inputs, walks the 512 points and scales each carrier by the envelope.
 */
#include "simulation/WavePacketBuilder.h"

#include "simulation/WaveShaping.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double twoPi = 2.0 * std::numbers::pi;

    struct Carrier
    {
        double real;
        double imag;
    };

    // The offset of o from its nearest integer, doubled: a rising saw in [-1, 1).
    double saw (double o)
    {
        return 2.0 * (o - std::floor (o + 0.5));
    }

    double triangle (double o)
    {
        // Gives -1 at whole cycles and +1 at half cycles: saw(0.5) is -1, and its magnitude
        // doubled, less one, is 1.
        return 2.0 * std::abs (saw (o)) - 1.0;
    }

    double square (double x)
    {
        return x < 0.0 ? -1.0 : 1.0;
    }

    // Phase wrapped into (-pi, pi] and divided by pi.
    double wrapPhase (double x)
    {
        return (double)wrapSymmetric ((float)x, (float)twoPi, 1.0e-6f);
    }

    double logistic (double w)
    {
        const auto a = (w + 1.0) * 0.5;
        // Maps w in [-1, 1] to a in [0, 1] and passes it through 4a(1 - a): w = 0 gives 1, and w =
        // ±1 gives -1.
        return 2.0 * (4.0 * a * (1.0 - a)) - 1.0;
    }

    double skewSaw (double w)
    {
        // Odd and rising on [-1, 1], with ends at ±1: w = 0.5 gives 0.75.
        return (2.0 - std::abs (w)) * w;
    }

    // θ = l × wavenumber, φ the imaginary phase, m = l / width.
    Carrier carrierAt (PacketShape shape, double l, double theta, double phi, double m, juce::Random& random)
    {
        switch (shape)
        {
        case PacketShape::sine:
            return { std::cos (theta), std::sin (theta + phi) };
        case PacketShape::ramp:
            // The imaginary part is shifted by a quarter cycle plus φ, as sin is shifted against
            // cos in the sine case.
            return { saw (theta / twoPi), saw ((theta + phi + pi * 0.5) / twoPi) };
        case PacketShape::triangle:
            return { triangle (theta / twoPi), triangle ((theta + phi + pi * 0.5) / twoPi) };
        case PacketShape::square:
            return { square (std::cos (theta)), square (std::sin (theta + phi)) };
        case PacketShape::noise:
        {
            // Ignores phase and position: each point gets independent uniform values in [-1, 1),
            // which the envelope still scales.
            const auto u1 = (double)random.nextFloat ();
            const auto u2 = (double)random.nextFloat ();
            return { 2.0 * u1 - 1.0, 2.0 * u2 - 1.0 };
        }
        case PacketShape::chirp:
        {
            // The phase grows with the square of the offset, so at l = 20 the sweep adds 2 radians
            // beyond θ.
            const auto sweep = 0.005 * l * l + theta;
            return { std::cos (sweep), std::sin (sweep + phi) };
        }
        case PacketShape::phaseJump:
        {
            // Points left of the centre keep phase 0; the centre and every point right of it are
            // shifted by π.
            const auto t = m < 0.0 ? 0.0 : pi;
            return { std::cos (t + theta), std::sin (t + theta + phi) };
        }
        case PacketShape::alternatingLobes:
        {
            const auto t = pi * std::cos (2.0 * m);
            return { std::cos (t + theta), std::sin (t + theta + phi) };
        }
        case PacketShape::phaseFlip:
        {
            const auto s = std::sin (theta) < 0.0 ? -1.0 : 1.0;
            return { s * std::cos (m + theta), s * std::sin (m + theta + phi) };
        }
        case PacketShape::logistic:
            return { logistic (wrapPhase (m + theta)), logistic (wrapPhase (m + theta + phi)) };
        case PacketShape::skewSaw:
            return { skewSaw (wrapPhase (m + theta)), skewSaw (wrapPhase (m + theta + phi)) };
        }
        // Reached only for values outside the enum, which fillWavePacket rejects before calling.
        return { 0.0, 0.0 };
    }
} // namespace

void fillWavePacket (float* real, float* imag, float position, float amplitude, int32_t shape, float wavenumber,
    float width, float imaginaryPhase) noexcept
{
    constexpr int size = 512;
    const auto knownShape = shape >= (int32_t)PacketShape::sine && shape <= (int32_t)PacketShape::skewSaw;
    // Written as !(width > 0) so that NaN also fails; a zero width would divide by zero in the
    // envelope.
    if (!knownShape || !(width > 0.0f) || !std::isfinite (width))
    {
        std::fill (real, real + size, 0.0f);
        std::fill (imag, imag + size, 0.0f);
        return;
    }

    juce::Random random;
    // Position 0.25 puts the centre at point 128; points far from it get a tiny envelope rather
    // than wrapping around.
    const auto centre = (double)position * size;
    const auto d = (double)width;
    for (int i = 0; i < size; ++i)
    {
        const auto l = (double)i - centre;
        // One width from the centre, the envelope is e^-0.5 ≈ 0.607 times the amplitude.
        const auto envelope = (double)amplitude * std::exp (-l * l / (2.0 * d * d));
        // θ = l × wavenumber is zero at the centre, so the carrier phase is anchored at that
        // point.
        const auto c = carrierAt ((PacketShape)shape, l, l * (double)wavenumber, (double)imaginaryPhase, l / d, random);
        real[i] = (float)(envelope * c.real);
        imag[i] = (float)(envelope * c.imag);
    }
}
