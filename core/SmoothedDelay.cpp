#include "core/SmoothedDelay.h"

#include <algorithm>
#include <cmath>

SmoothedDelay::SmoothedDelay() = default;
SmoothedDelay::~SmoothedDelay() = default;

void SmoothedDelay::prepare (double newSampleRate, float maxMs)
{
    sampleRate.store (newSampleRate, std::memory_order_relaxed);

    const auto longest = (double) (maxMs * 0.001f) * newSampleRate;
    const auto d = longest > 1.0 ? (int) std::ceil (longest) : 1;

    // A power of two longer than the longest delay plus the interpolation's second tap, so that
    // indices wrap with a mask.
    bufferSize = juce::nextPowerOfTwo (d + 2);
    mask = bufferSize - 1;

    lines.resize (1);
    lines[0].assign ((size_t) bufferSize, 0.0f);
    writePositions.assign (1, 0);

    maxDelaySamples.store ((float) d, std::memory_order_relaxed);

    // "Spread" may have been restored before the first preparation, or at another sample rate: its
    // delay is derived again now. Without any value yet, the standing target is kept within the line.
    const auto target = hasSpread.load (std::memory_order_relaxed)
                            ? delayForSpread (spread.load (std::memory_order_relaxed))
                            : clampDelay (targetDelay.load (std::memory_order_relaxed));
    targetDelay.store (target, std::memory_order_relaxed);
    currentDelay = target;

    // The delay time follows its target with a one-pole lag of corner 2 Hz.
    smoothing = (float) std::exp (-4.0 * juce::MathConstants<double>::pi / std::max (newSampleRate, 1.0));
}

float SmoothedDelay::clampDelay (float samples) const
{
    return samples < 1.0f ? 1.0f : std::min (maxDelaySamples.load (std::memory_order_relaxed), samples);
}

float SmoothedDelay::delayForSpread (float value) const
{
    const auto rate = (float) sampleRate.load (std::memory_order_relaxed);
    return clampDelay (value * value * value * 44.0f * 0.001f * rate);
}

void SmoothedDelay::setSpread (float value)
{
    spread.store (value, std::memory_order_relaxed);
    hasSpread.store (true, std::memory_order_relaxed);
    targetDelay.store (delayForSpread (value), std::memory_order_relaxed);
}

void SmoothedDelay::clear()
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
}

void SmoothedDelay::process (float* data, int numSamples)
{
    if (lines.empty() || data == nullptr || numSamples <= 0)
        return;

    auto& line = lines[0];
    auto w = writePositions[0];
    const auto target = targetDelay.load (std::memory_order_relaxed);
    const auto size = (float) bufferSize;

    for (int n = 0; n < numSamples; ++n)
    {
        currentDelay = (1.0f - smoothing) * target + smoothing * currentDelay;

        auto r = (float) w - currentDelay;
        if (r < 0.0f)
            r += size;

        const auto i = (int) r;
        const auto frac = r - (float) i;
        const auto s0 = line[(size_t) (i & mask)];
        const auto s1 = line[(size_t) ((i + 1) & mask)];
        const auto y = std::fma (s1 - s0, frac, s0);

        line[(size_t) w] = data[n];
        w = (w + 1) & mask;
        data[n] = y;
    }

    writePositions[0] = w;
}
