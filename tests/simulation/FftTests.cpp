/*
 * Checks the Fft class against a direct double-precision Fourier sum and against itself: forward
 * is the unnormalised transform with a negative exponent, and inverse is the positive one divided
 * by the wave size. The out-of-place overloads must leave their input untouched. One test edits
 * the object's own interleaved spectrum buffer and expects output bit-identical to the same edit
 * made on split arrays. The last test runs separate objects on four threads at once. Inputs are
 * seeded random waves, so every run sees the same numbers.
 */
#include "simulation/Fft.h"
#include "simulation/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace
{
    // Real and imaginary parts held as two separate frames, the split layout that the Fft
    // overloads take.
    struct SplitWave
    {
        WaveFrame real, imag;
    };

    // A fixed seed makes the wave reproducible; real and imaginary draws alternate from one
    // generator, uniform in [-1, 1).
    SplitWave randomWave (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        SplitWave w;
        for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
        {
            w.real[i] = dist (rng);
            w.imag[i] = dist (rng);
        }
        return w;
    }

    // X_k = sum_j x_j e^(sign 2 pi i jk/N), in double precision.
    std::vector<std::complex<double>> directDft (const SplitWave& w, double sign)
    {
        std::vector<std::complex<double>> out ((std::size_t)waveSize);
        for (int k = 0; k < waveSize; ++k)
        {
            std::complex<double> sum;
            for (int j = 0; j < waveSize; ++j)
            {
                // Reducing j·k modulo the wave size before scaling keeps the angle below 2π, so
                // products as large as 511 × 511 do not cost precision in the double sine and
                // cosine.
                const auto angle = sign * 2.0 * std::numbers::pi * (double)((j * k) % waveSize) / waveSize;
                sum += std::complex<double> (w.real[(std::size_t)j], w.imag[(std::size_t)j]) * std::polar (1.0, angle);
            }
            out[(std::size_t)k] = sum;
        }
        return out;
    }
} // namespace

TEST (Fft, ForwardMatchesTheUnnormalisedDirectTransform)
{
    const auto input = randomWave (1);
    // A sign of -1 matches forward; bins are unscaled sums over every point, so they are far
    // larger than the inputs, hence the looser 1e-3 tolerance.
    const auto expected = directDft (input, -1.0);
    auto w = input;
    Fft fft;
    fft.forward (w.real.data (), w.imag.data ());
    for (std::size_t k = 0; k < (std::size_t)waveSize; ++k)
    {
        EXPECT_NEAR (w.real[k], expected[k].real (), 1.0e-3) << "bin " << k;
        EXPECT_NEAR (w.imag[k], expected[k].imag (), 1.0e-3) << "bin " << k;
    }
}

TEST (Fft, InverseIsTheDirectTransformScaledByOneOverN)
{
    const auto input = randomWave (2);
    // The inverse output is the positive-exponent sum divided by waveSize, back near input size,
    // so the bound tightens to 2e-6.
    const auto expected = directDft (input, +1.0);
    SplitWave out;
    Fft fft;
    fft.inverse (input.real.data (), input.imag.data (), out.real.data (), out.imag.data ());
    for (std::size_t k = 0; k < (std::size_t)waveSize; ++k)
    {
        EXPECT_NEAR (out.real[k], expected[k].real () / waveSize, 2.0e-6) << "point " << k;
        EXPECT_NEAR (out.imag[k], expected[k].imag () / waveSize, 2.0e-6) << "point " << k;
    }
}

TEST (Fft, OutOfPlaceLeavesTheInputAndARoundTripReturnsIt)
{
    const auto input = randomWave (3);
    const auto copy = input;
    SplitWave spectrum, back;
    Fft fft;
    // Out-of-place calls write into spectrum and back; input is compared with its copy below to
    // show it was never written.
    fft.forward (input.real.data (), input.imag.data (), spectrum.real.data (), spectrum.imag.data ());
    fft.inverse (spectrum.real.data (), spectrum.imag.data (), back.real.data (), back.imag.data ());
    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
    {
        EXPECT_EQ (input.real[i], copy.real[i]);
        EXPECT_NEAR (back.real[i], input.real[i], 1.0e-5);
        EXPECT_NEAR (back.imag[i], input.imag[i], 1.0e-5);
    }
}

// The kinetic step's path changes the spectrum in the object's buffer: the same bits as the split pair
// with the same change made to the split arrays.
TEST (Fft, AChangeOfTheSpectrumBufferGivesTheBitsOfTheSplitPair)
{
    const auto input = randomWave (4);
    auto split = input;
    SplitWave kept;
    Fft a, b;

    a.forward (split.real.data (), split.imag.data ());
    for (std::size_t k = 0; k < (std::size_t)waveSize; ++k)
    {
        split.real[k] *= 0.5f;
        split.imag[k] = -split.imag[k];
    }
    a.inverse (split.real.data (), split.imag.data ());

    // forwardToSpectrum returns the object's own buffer, interleaved with bin k's real part at 2k
    // and its imaginary part at 2k+1; inverseFromSpectrum reads that same buffer, so the edits
    // must be made before it is called.
    auto* spectrum = b.forwardToSpectrum (input.real.data (), input.imag.data ());
    EXPECT_EQ (spectrum, b.spectrum ());
    for (std::size_t k = 0; k < (std::size_t)waveSize; ++k)
    {
        spectrum[2 * k] *= 0.5f;
        spectrum[2 * k + 1] = -spectrum[2 * k + 1];
    }
    b.inverseFromSpectrum (kept.real.data (), kept.imag.data ());

    for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
    {
        // Exact equality, not a tolerance: both paths must do the same float operations in the
        // same order.
        ASSERT_EQ (kept.real[i], split.real[i]) << i;
        ASSERT_EQ (kept.imag[i], split.imag[i]) << i;
    }
}

TEST (Fft, ObjectsBuiltAndUsedOnSeveralThreadsAtOnceAgree)
{
    // Planning is serialised inside the class; transforms on separate objects run concurrently.
    const auto input = randomWave (4);
    SplitWave reference = input;
    // A temporary object built with an explicit size gives the reference spectrum.
    Fft (waveSize).forward (reference.real.data (), reference.imag.data ());

    std::vector<SplitWave> results (4, input);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back (
            [&r]
            {
                Fft fft (waveSize);
                Fft other (256); // a second size planned while the others run
                // Each round trip adds float rounding, so after 200 of them plus a final forward
                // the results are compared within 1e-3 rather than bit-exactly.
                for (int repeat = 0; repeat < 200; ++repeat)
                {
                    fft.forward (r.real.data (), r.imag.data ());
                    fft.inverse (r.real.data (), r.imag.data ());
                }
                fft.forward (r.real.data (), r.imag.data ());
            });
    for (auto& t : threads)
        t.join ();

    for (const auto& r : results)
        for (std::size_t k = 0; k < (std::size_t)waveSize; ++k)
            ASSERT_NEAR (r.real[k], reference.real[k], 1.0e-3);
}
