/*
 * Collapses a complex 512-point wave onto one wave packet. byPosition finds the intensity peak,
 * estimates the packet width there and the mean phase step around it, works out the amplitude that
 * gives the envelope unit energy, and passes all of it to fillWavePacket. byMomentum runs the same
 * steps on the spectrum between a forward and an inverse transform. rescaleToPeak matches a copy's
 * peak amplitude to the wave's.
 */
#include "simulation/Collapse.h"

#include "simulation/Fft.h"
#include "simulation/VectorMath.h"
#include "simulation/WavePacketBuilder.h"
#include "simulation/WaveTables.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    constexpr float twoPi = 2.0f * pi;

    int wrapIndex (int i) noexcept
    {
        // Works for negative indices in two's complement, so -1 wraps to 511.
        return i & (waveSize - 1);
    }

    // The first point at distance 1..255 from `peak` in direction `step` whose intensity is below
    // `half`, or 0 when there is none.
    int distanceBelowHalf (const float* intensity, int peak, int step, float half) noexcept
    {
        // Stops at 255 so the search never walks more than half the circle.
        for (int distance = 1; distance <= 255; ++distance)
            if (intensity[wrapIndex (peak + step * distance)] < half)
                return distance;
        return 0;
    }

    float wrapPhaseStep (float s) noexcept
    {
        // atan2 already gives [-pi, pi]; this maps +pi to -pi, so every step lies in [-pi, pi).
        auto wrapped = std::fmod (s + pi, twoPi);
        if (wrapped < 0.0f)
            wrapped += twoPi;
        return wrapped - pi;
    }

    // The intensity-weighted mean phase advance per point over the seven neighbour pairs around `peak`.
    float localWavenumber (const float* real, const float* imag, const float* intensity, int peak) noexcept
    {
        float weightedSum = 0.0f, weightSum = 0.0f;
        for (int offset = -3; offset <= 3; ++offset)
        {
            const auto i = wrapIndex (peak + offset);
            const auto j = wrapIndex (i + 1);
            // arg (z_j · conj z_i)
            const auto re = real[j] * real[i] + imag[j] * imag[i];
            const auto im = imag[j] * real[i] - real[j] * imag[i];
            const auto s = wrapPhaseStep (std::atan2 (im, re));
            // The tiny bias keeps weightSum positive even where all seven pairs have zero
            // intensity.
            const auto w = (intensity[i] + intensity[j]) * 0.5f + 1.0e-20f;
            weightedSum += s * w;
            weightSum += w;
        }
        return weightSum > 0.0f ? weightedSum / weightSum : 0.0f;
    }

    // 1 / sqrt of the energy of a Gaussian envelope of width d around `peak`, the distance taken
    // around the circle; `work` holds 512 floats.
    float unitEnergyAmplitude (int peak, float d, float* work) noexcept
    {
        const auto denominator = 2.0f * d * d;
        for (int x = 0; x < waveSize; ++x)
        {
            // Signed circular distance in -256..255: with peak 10 and x 500, (500 - 10 + 256) &
            // 511 = 234, and 234 - 256 gives -22.
            const auto h = (float)(wrapIndex (x - peak + waveSize / 2) - waveSize / 2);
            work[x] = -h * h / denominator;
        }
        VectorMath::exp (work, work, waveSize);
        float energy = 0.0f;
        for (int x = 0; x < waveSize; ++x)
            energy += work[x] * work[x];
        return energy > 0.0f && std::isfinite (energy) ? 1.0f / std::sqrt (energy) : 1.0f;
    }
} // namespace

namespace Collapse
{
    float estimateWidth (int peak, const float* intensity) noexcept
    {
        const auto r0 = std::max (intensity[wrapIndex (peak)], 1.0e-30f);
        const auto rMinus = std::max (intensity[wrapIndex (peak - 1)], 1.0e-30f);
        const auto rPlus = std::max (intensity[wrapIndex (peak + 1)], 1.0e-30f);
        const auto curvature = std::log (rPlus) + std::log (rMinus) - 2.0f * std::log (r0);

        // A Gaussian amplitude envelope of width d has log-intensity curvature -2/d². For example,
        // d = 4 gives -0.125, and sqrt(2 / 0.125) returns 4.
        if (curvature < -1.0e-6f && std::isfinite (curvature))
            return std::clamp (std::sqrt (-2.0f / curvature), minWidth, maxWidth);

        const auto half = r0 / 2.0f;
        const auto fullWidth
            = distanceBelowHalf (intensity, peak, -1, half) + distanceBelowHalf (intensity, peak, 1, half);
        // Neither side falls below half within 255 points, so the width is taken as the middle of
        // the range, 257.
        if (fullWidth < 1)
            return (minWidth + maxWidth) / 2.0f;
        // The intensity exp(-x²/d²) halves at x = d·sqrt(ln 2), so the full width at half maximum
        // is 2·d·sqrt(ln 2).
        return std::clamp ((float)fullWidth / (2.0f * std::sqrt (std::log (2.0f))), minWidth, maxWidth);
    }

    void byPosition (float* real, float* imag, float* intensity, int32_t shape) noexcept
    {
        float total = 0.0f;
        int peak = 0;
        for (int i = 0; i < waveSize; ++i)
        {
            intensity[i] = real[i] * real[i] + imag[i] * imag[i];
            total += intensity[i];
            // Strict comparison, so the first of equal maxima is the peak.
            if (intensity[i] > intensity[peak])
                peak = i;
        }
        if (!(total > 0.0f) || !std::isfinite (total))
            return;

        const auto d = estimateWidth (peak, intensity);
        if (!(d > 0.0f) || !std::isfinite (d))
            return;

        const auto k = localWavenumber (real, imag, intensity, peak);
        // Must come after estimateWidth and localWavenumber, because this call overwrites the
        // intensities they read.
        const auto g = unitEnergyAmplitude (peak, d, intensity); // the intensities are used up
        fillWavePacket (real, imag, (float)peak / (float)waveSize, g, shape, k, d, 0.0f);
    }

    void byMomentum (float* real, float* imag, float* intensity, int32_t shape, Fft& fft) noexcept
    {
        fft.forward (real, imag);
        byPosition (real, imag, intensity, shape);
        fft.inverse (real, imag);
        for (int i = 0; i < waveSize; ++i)
        {
            // Multiplying by 512 cancels the 1/N that the inverse transform carries.
            real[i] *= (float)waveSize;
            imag[i] *= (float)waveSize;
        }
    }

    void rescaleToPeak (float* copyReal, float* copyImag, const float* waveReal, const float* waveImag) noexcept
    {
        float copyPeak = 0.0f, wavePeak = 0.0f;
        for (int i = 0; i < waveSize; ++i)
        {
            copyPeak = std::max (copyPeak, copyReal[i] * copyReal[i] + copyImag[i] * copyImag[i]);
            wavePeak = std::max (wavePeak, waveReal[i] * waveReal[i] + waveImag[i] * waveImag[i]);
        }
        if (!(copyPeak > 0.0f) || !std::isfinite (copyPeak))
            return;

        // Square roots of the peak intensities give the amplitude ratio: wavePeak 4 over copyPeak
        // 1 gives 2, and 100 over 1 gives 10, capped at 8. An all-zero wave gives 0 and zeroes the
        // copy.
        const auto factor = std::min (std::sqrt (wavePeak / copyPeak), 8.0f);
        for (int i = 0; i < waveSize; ++i)
        {
            copyReal[i] *= factor;
            copyImag[i] *= factor;
        }
    }
} // namespace Collapse
