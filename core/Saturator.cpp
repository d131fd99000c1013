/*
 * Implements the saturation stage. prepare sizes per-channel filter states and computes one-pole
 * coefficients. setDrive turns a drive amount into a curve stored in atomics, and process reads
 * that curve once per block and runs each prepared channel sample by sample. Each sample is
 * band-limited by two one-pole filters, shaped by two soft-knee stages with a hard limit,
 * smoothed, and mixed with the untouched input.
 */
#include "core/Saturator.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float twoPi = 6.2831855f;

    // Below this a filter state is inaudible (-300 dB); it is set to zero at once, so that a decaying
    // state never turns into denormals, whether or not the caller flushes them.
    constexpr float stateFloor = 1.0e-15f;

    // The coefficient is 1 - e^(-2π·fc/fs): 40 Hz at 44100 Hz gives about 0.0057.
    float onePoleCoefficient (float cornerHz, float sampleRate)
    {
        return 1.0f - std::exp (-twoPi * cornerHz / sampleRate);
    }

    float snapToZero (float state) { return std::abs (state) < stateFloor ? 0.0f : state; }

    // One soft-knee stage: each polarity bends with its own curvature.
    float softKnee (float s, float knee, float asymmetry)
    {
        const auto positive = std::max (s, 0.0f);
        const auto negative = std::min (s, 0.0f);
        // Each half tends to 1/((1 ± asymmetry)·knee) for large inputs, plus for positive and
        // minus for negative; e.g. s = 1, knee 0.4, asymmetry 0 gives 1/1.4 ≈ 0.714.
        return positive / ((1.0f + asymmetry) * knee * positive + 1.0f)
               + negative / (-negative * (1.0f - asymmetry) * knee + 1.0f);
    }
}

Saturator::Saturator() = default;
Saturator::~Saturator() = default;

void Saturator::prepare (double newSampleRate, int numOutputChannels)
{
    // A zero, negative or NaN rate falls back to 44100 Hz.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // At least one state is kept even for zero channels.
    const auto numStates = (size_t) std::max (1, numOutputChannels);
    lowState.assign (numStates, 0.0f);
    toneState.assign (numStates, 0.0f);
    outState.assign (numStates, 0.0f);

    const auto rate = (float) sampleRate;
    lowCoeff = onePoleCoefficient (lowCutHz, rate);
    toneCoeff = onePoleCoefficient (toneHz, rate);
    smoothCoeff = onePoleCoefficient (smoothHz, rate);
}

Saturator::Curve Saturator::curveFor (float driveAmount) const
{
    const auto a = std::clamp (driveAmount, 0.0f, 1.0f);
    // This also catches NaN, which clamp passes through; the default Curve is dry 1, wet 0, a
    // pass-through.
    if (! (a > 0.0f))
        return {};

    // Equal-power crossfade: dry = cos θ and wet = sin θ, so dry² + wet² = 1. At drive 0.5: θ =
    // π/4 and both are ≈ 0.707, drive 0.75, knee1 0.525, knee2 1.675, asymmetry 0.2, makeup 2.
    const auto theta = a * 0.5f * juce::MathConstants<float>::pi;
    const auto c = a * a;

    Curve curve;
    curve.dry = std::cos (theta);
    curve.wet = std::sin (theta);
    curve.drive = 0.6f * c + 0.6f;
    curve.knee1 = 0.4f + (0.9f - 0.4f) * c;
    curve.knee2 = 0.9f + (knee2AtFull - 0.9f) * c;
    curve.asymmetry = (0.05f + (0.35f - 0.05f) * a) * std::clamp (asymmetryScale, 0.0f, 2.0f);
    curve.makeup = 1.0f + (makeupAtFull - 1.0f) * c;
    return curve;
}

void Saturator::setDrive (float value)
{
    const auto curve = curveFor (value);
    dry.store (curve.dry, std::memory_order_relaxed);
    wet.store (curve.wet, std::memory_order_relaxed);
    drive.store (curve.drive, std::memory_order_relaxed);
    knee1.store (curve.knee1, std::memory_order_relaxed);
    knee2.store (curve.knee2, std::memory_order_relaxed);
    asymmetry.store (curve.asymmetry, std::memory_order_relaxed);
    makeup.store (curve.makeup, std::memory_order_relaxed);
    // A NaN drive counts as none at all.
    amount.store (value > 0.0f ? std::min (value, 1.0f) : 0.0f, std::memory_order_relaxed);
}

Saturator::Curve Saturator::getCurve() const
{
    return { dry.load (std::memory_order_relaxed),   wet.load (std::memory_order_relaxed),
             drive.load (std::memory_order_relaxed), knee1.load (std::memory_order_relaxed),
             knee2.load (std::memory_order_relaxed), asymmetry.load (std::memory_order_relaxed),
             makeup.load (std::memory_order_relaxed) };
}

float Saturator::shape (float s, const Curve& curve)
{
    const auto y1 = softKnee (s, curve.knee1, curve.asymmetry);
    const auto y2 = softKnee (y1, curve.knee2, 0.7f * curve.asymmetry);
    constexpr float limit = 8.0f;
    // Larger outputs are scaled to magnitude 8 with their sign kept.
    return std::abs (y2) > limit ? y2 * (limit / std::abs (y2)) : y2;
}

//==============================================================================
void Saturator::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    // At zero drive the block passes untouched and the filter states stay as they were.
    if (buffer.getNumChannels() == 0 || numSamples <= 0 || ! (getAmount() > 0.0f))
        return;

    const auto curve = getCurve();
    // Channels beyond the prepared states are left unprocessed.
    const auto numChannels = std::min ((size_t) buffer.getNumChannels(), lowState.size());
    for (size_t channel = 0; channel < numChannels; ++channel)
        processChannel (buffer.getWritePointer ((int) channel), numSamples, channel, curve);
}

void Saturator::processChannel (float* data, int numSamples, size_t channel, const Curve& curve)
{
    auto lp = lowState[channel];
    auto band = toneState[channel];
    auto out = outState[channel];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = data[i];
        // lp follows the lows, so x - lp is the signal above the low cut. band low-passes that at
        // the tone corner, giving a band-pass between the two corners.
        lp = snapToZero (lp + (x - lp) * lowCoeff);
        band = snapToZero (band + ((x - lp) - band) * toneCoeff);
        out = snapToZero (out + (shape (band * curve.drive, curve) - out) * smoothCoeff);
        // The dry term uses the unfiltered input.
        data[i] = out * curve.makeup * curve.wet + x * curve.dry;
    }

    // The states are written back so the filters continue across blocks.
    lowState[channel] = lp;
    toneState[channel] = band;
    outState[channel] = out;
}
