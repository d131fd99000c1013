#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

// The right-channel delay of "Spread": a fractional delay line whose delay time glides towards its
// target with a 2 Hz one-pole lag, so that moving "Spread" never makes the read position jump.
class SmoothedDelay
{
public:
    SmoothedDelay();
    ~SmoothedDelay();

    // Sizes the line for delays up to maxMs and derives the delay of the last "Spread" value for the
    // new sample rate.
    void prepare (double sampleRate, float maxMs);

    // "Spread", 0..1 (44 ms at 1, never less than one sample); may be called on any thread, also
    // before the first preparation.
    void setSpread (float value);

    // In place on one channel.
    void process (float* data, int numSamples);

    // Forgets the audio the line holds, so that none of it comes out later. Audio thread.
    void clear();

    float getTargetDelay() const { return targetDelay.load (std::memory_order_relaxed); }
    float getCurrentDelay() const { return currentDelay; }
    float getMaxDelaySamples() const { return maxDelaySamples.load (std::memory_order_relaxed); }
    int getBufferSize() const { return bufferSize; }

private:
    float delayForSpread (float value) const;
    float clampDelay (float samples) const;

    std::atomic<double> sampleRate { 44100.0 };
    std::vector<std::vector<float>> lines;
    std::vector<int> writePositions;
    int bufferSize = 1;
    int mask = 0;
    std::atomic<float> maxDelaySamples { 1.0f };
    std::atomic<float> targetDelay { 2205.0f };
    float currentDelay = 2205.0f;
    float smoothing = 0.0f;

    // The last "Spread" value, kept so that each preparation turns it into samples at the rate and
    // line length that then hold.
    std::atomic<float> spread { 0.0f };
    std::atomic<bool> hasSpread { false };

    JUCE_DECLARE_NON_COPYABLE (SmoothedDelay)
};
