#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The output gain of one channel: it moves towards its target by at most `maxStep` per sample, so
// that a jump of "Main Gain" or "Main Pan" never clicks.
struct GainRamp
{
    float current = 1.0f;
    float maxStep = 0.0f;

    // A full-scale change of 1.0 takes 10 ms.
    void prepare (double sampleRate);
};

// Scales the first numSamples of one channel, ramping from the ramp's current gain towards target.
void applySlewedGain (GainRamp& ramp, juce::AudioBuffer<float>& buffer, int channel, int numSamples, float target);
