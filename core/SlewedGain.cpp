#include "core/SlewedGain.h"

#include <algorithm>
#include <cmath>

void GainRamp::prepare (double sampleRate)
{
    const auto step = 1.0f / (0.01f * (float) sampleRate);
    maxStep = step > 0.0f ? step : 0.0f; // also for a rate that is no number
}

void applySlewedGain (GainRamp& ramp, juce::AudioBuffer<float>& buffer, int channel, int numSamples, float target)
{
    const auto distance = target - ramp.current;
    const auto tolerance = std::max ({ std::abs (ramp.current), std::abs (target), 1.0f }) * 1.0e-5f;

    // Close enough: a constant factor, and the ramp stays where it is.
    if (std::abs (distance) <= tolerance)
    {
        buffer.applyGain (channel, 0, numSamples, ramp.current);
        return;
    }

    const auto step = (float) numSamples * ramp.maxStep;
    const auto end = std::abs (distance) <= step ? target : ramp.current + (distance > 0.0f ? step : -step);
    buffer.applyGainRamp (channel, 0, numSamples, ramp.current, end);
    ramp.current = end;
}
