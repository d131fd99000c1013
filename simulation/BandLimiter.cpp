#include "simulation/BandLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr int highestHarmonic = waveSize / 2;
    constexpr float smallestRemovedMean = 1.0e-7f;

    bool sampleRateMoved (float stored, float next) noexcept
    {
        const auto bound = std::max ({ 1.0f, std::abs (stored), std::abs (next) }) * 1.0e-5f;
        return std::isnan (stored) || std::isnan (next) || std::abs (stored - next) > bound;
    }

    // Subtracts `mean` unless it is too small to matter, in which case the frame passes unchanged.
    void copyWithoutMean (const float* source, float* destination, float mean) noexcept
    {
        if (std::abs (mean) >= smallestRemovedMean)
            for (int i = 0; i < waveSize; ++i)
                destination[i] = source[i] - mean;
        else if (destination != source)
            std::memmove (destination, source, sizeof (float) * waveSize);
    }
} // namespace

float frameMean (const float* frame) noexcept
{
    // Eight running sums, one per vector lane, so that the loop vectorises (a single running sum is a
    // chain of 512 dependent additions); they are combined in a fixed order.
    float lanes[8] = {};
    for (int i = 0; i < waveSize; i += 8)
        for (int j = 0; j < 8; ++j)
            lanes[j] += frame[i + j];
    const auto sum = ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
    return sum / (float)waveSize;
}

void removeDC (const float* source, float* destination) noexcept
{
    copyWithoutMean (source, destination, frameMean (source));
}

void BandLimiter::setFrequency (float sampleRate, float f0) noexcept
{
    // In double precision so that a harmonic exactly at half the sample rate is kept; the comparisons
    // are written so that a NaN lands on the lowest cutoff instead of an undefined conversion.
    const auto bins = std::floor ((double)sampleRate * 0.5 / std::max (1.0, (double)f0));
    const auto bin = bins >= (double)highestHarmonic ? highestHarmonic : (bins >= 1.0 ? (int)bins : 1);

    if (bin == cutoffBin && !sampleRateMoved (lastSampleRate, sampleRate))
        return;

    cutoffBin = bin;
    lastSampleRate = sampleRate;
}

void BandLimiter::process (const float* source, float* destination) noexcept
{
    const auto mean = frameMean (source);
    if (cutoffBin < 1 || cutoffBin >= highestHarmonic)
    {
        copyWithoutMean (source, destination, mean);
        return;
    }

    // The frame is real, so half a spectrum holds it: the bins above the cutoff go, the Nyquist bin
    // (256) included, and the mirrored half follows by symmetry.
    copyWithoutMean (source, real.data (), mean);
    auto* spectrum = fft.forwardReal (real.data ());
    std::fill (spectrum + 2 * (cutoffBin + 1), spectrum + 2 * (highestHarmonic + 1), 0.0f);
    fft.inverseReal (destination);
}
