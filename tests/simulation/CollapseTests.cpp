/*
 * Tests the Collapse routines on a complex wave held as re and im frames, plus a scratch frame.
 * Wave bundles those three frames with the intensity |ψ|² at a point and the index of the highest
 * intensity. packet fills a Wave through fillWavePacket from a centre in points, a width, a
 * wavenumber and an amplitude, and strongestBin finds the dominant FFT bin. The tests check that
 * byPosition and byMomentum keep place, width and wavenumber, and that rescaleToPeak restores the
 * original peak intensity, raising by at most eight times. They also cover estimateWidth's edge
 * cases, ties, and waves without a usable peak.
 */
#include "simulation/Collapse.h"
#include "simulation/Fft.h"
#include "simulation/WavePacketBuilder.h"
#include "simulation/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace
{
    struct Wave
    {
        WaveFrame re, im, work;

        double intensity (int i) const
        {
            // Squares are taken in double so float values do not lose precision when squared.
            return (double)re[(size_t)i] * re[(size_t)i] + (double)im[(size_t)i] * im[(size_t)i];
        }

        int peak () const
        {
            int best = 0;
            // A strict comparison, so of equal intensities the lowest index is kept.
            for (int i = 1; i < waveSize; ++i)
                if (intensity (i) > intensity (best))
                    best = i;
            return best;
        }

        double peakIntensity () const { return intensity (peak ()); }
    };

    Wave packet (float centre, float width, float k, float amplitude = 1.0f)
    {
        Wave w;
        // The centre is handed over as a fraction of the frame.
        fillWavePacket (w.re.data (), w.im.data (), centre / (float)waveSize, amplitude, 0, k, width, 0.0f);
        return w;
    }

    // The dominant spectrum bin of a wave.
    int strongestBin (const Wave& w)
    {
        // A copy, so the forward transform leaves w as it was; peak on the spectrum gives the bin
        // with the largest power.
        Wave spectrum = w;
        Fft fft;
        fft.forward (spectrum.re.data (), spectrum.im.data ());
        return spectrum.peak ();
    }
} // namespace

TEST (Collapse, PositionCollapseOfAGaussianPacketKeepsPlaceWidthAndWavenumber)
{
    for (const auto& [centre, width, k] : { std::tuple { 200.0f, 15.0f, 0.4f }, std::tuple { 60.0f, 6.0f, -1.1f } })
    {
        auto w = packet (centre, width, k);
        for (int i = 0; i < waveSize; ++i)
            w.work[(size_t)i] = (float)w.intensity (i);
        EXPECT_NEAR (Collapse::estimateWidth ((int)centre, w.work.data ()), width, 1.0e-2f * width);

        const auto original = w;
        Collapse::byPosition (w.re.data (), w.im.data (), w.work.data (), 0);
        // Unit envelope energy: Σ e^(-x²/d²) = d √π away from the ends.
        const auto g = 1.0 / std::sqrt (width * std::sqrt (M_PI));
        for (int i = 0; i < waveSize; ++i)
        {
            ASSERT_NEAR (w.re[(size_t)i], g * original.re[(size_t)i], 2.0e-3 * g) << i;
            ASSERT_NEAR (w.im[(size_t)i], g * original.im[(size_t)i], 2.0e-3 * g) << i;
        }

        // Scales the collapsed wave back so its highest intensity matches the original's.
        Collapse::rescaleToPeak (w.re.data (), w.im.data (), original.re.data (), original.im.data ());
        EXPECT_NEAR (w.peakIntensity (), original.peakIntensity (), 1.0e-3 * original.peakIntensity ());
    }
}

TEST (Collapse, MomentumCollapseKeepsTheStrongestComponentAndPlace)
{
    // A wavenumber of exactly 40 cycles per frame, so the packet falls on FFT bin 40.
    const float k = 2.0f * (float)M_PI * 40.0f / waveSize;
    auto w = packet (300.0f, 25.0f, k);
    // A second, weaker component elsewhere in frequency and position.
    auto other = packet (100.0f, 10.0f, -0.9f, 0.3f);
    for (int i = 0; i < waveSize; ++i)
    {
        w.re[(size_t)i] += other.re[(size_t)i];
        w.im[(size_t)i] += other.im[(size_t)i];
    }
    const auto original = w;
    Fft fft;
    Collapse::byMomentum (w.re.data (), w.im.data (), w.work.data (), 0, fft);
    Collapse::rescaleToPeak (w.re.data (), w.im.data (), original.re.data (), original.im.data ());

    // The collapse must keep bin 40 and leave the peak within one point of 300.
    EXPECT_EQ (strongestBin (w), 40);
    EXPECT_NEAR (w.peak (), 300, 1);
    EXPECT_NEAR (w.peakIntensity (), original.peakIntensity (), 1.0e-3 * original.peakIntensity ());
}

TEST (Collapse, WidthEstimateEdgeCases)
{
    WaveFrame flat;
    flat.values.fill (0.5f);
    EXPECT_EQ (Collapse::estimateWidth (17, flat.data ()), 257.0f);

    // A peak at index 0 takes its neighbours across the end.
    auto w = packet (0.0f, 10.0f, 0.0f);
    // The same packet one frame further on adds the tail that wraps past the end, so the sum is a
    // packet centred on 0 seen from both sides.
    auto wrapped = packet (512.0f, 10.0f, 0.0f);
    for (int i = 0; i < waveSize; ++i)
        w.work[(size_t)i] = (float)(w.intensity (i) + wrapped.intensity (i));
    EXPECT_NEAR (Collapse::estimateWidth (0, w.work.data ()), 10.0f, 0.1f);

    // A flat top: no curvature, so the half-maximum width (9 points) sets it.
    WaveFrame plateau;
    for (int i = 96; i <= 104; ++i)
        plateau[(size_t)i] = 1.0f;
    // For intensity e^(-x²/d²) the full width at half maximum is 2d√ln2; a width of 10 therefore
    // gives d ≈ 10 / 1.665 ≈ 6.006.
    EXPECT_NEAR (Collapse::estimateWidth (100, plateau.data ()), 10.0f / (2.0f * std::sqrt (std::log (2.0f))), 1.0e-5f);
}

TEST (Collapse, EqualPeaksGoToTheLowerIndex)
{
    auto a = packet (100.0f, 8.0f, 0.0f);
    auto b = packet (400.0f, 8.0f, 0.0f);
    // The two packets have equal height, so byPosition must choose one: the lower index wins and
    // the other falls almost to zero.
    for (int i = 0; i < waveSize; ++i)
        a.re[(size_t)i] += b.re[(size_t)i];
    Collapse::byPosition (a.re.data (), a.im.data (), a.work.data (), 0);
    EXPECT_EQ (a.peak (), 100);
    EXPECT_LT (a.intensity (400), 1.0e-12);
}

TEST (Collapse, UnusableWavesAreLeftAlone)
{
    Fft fft;
    // A wave that is zero everywhere except for one point holding zero, NaN or infinity.
    for (const float bad : { 0.0f, std::numeric_limits<float>::quiet_NaN (), std::numeric_limits<float>::infinity () })
    {
        Wave w;
        w.re.values.fill (0.0f);
        w.re[7] = bad;
        const auto before = w;
        Collapse::byPosition (w.re.data (), w.im.data (), w.work.data (), 0);
        // memcmp compares bits, so a NaN left in place still matches where == would fail.
        EXPECT_EQ (std::memcmp (&w.re, &before.re, sizeof (WaveFrame)), 0) << bad;
        EXPECT_EQ (std::memcmp (&w.im, &before.im, sizeof (WaveFrame)), 0) << bad;
        // rescaleToPeak must leave such a wave untouched as well.
        Collapse::rescaleToPeak (w.re.data (), w.im.data (), before.re.data (), before.im.data ());
        EXPECT_EQ (std::memcmp (&w.re, &before.re, sizeof (WaveFrame)), 0) << bad;
    }

    // A momentum collapse without a peak returns the wave itself.
    Wave zero;
    Collapse::byMomentum (zero.re.data (), zero.im.data (), zero.work.data (), 0, fft);
    EXPECT_EQ (zero.peakIntensity (), 0.0);
}

TEST (Collapse, RescaleRaisesByAtMostEightTimes)
{
    auto small = packet (200.0f, 10.0f, 0.0f, 0.01f);
    const auto wave = packet (200.0f, 10.0f, 0.0f, 1.0f);
    // Matching the peak would need a factor of 100, but the rise stops at 8, so the centre value
    // of 0.01 becomes 0.08.
    Collapse::rescaleToPeak (small.re.data (), small.im.data (), wave.re.data (), wave.im.data ());
    EXPECT_NEAR (small.re[200], 0.08f, 1.0e-6f);
}
