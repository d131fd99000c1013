#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// The output saturation stage: the input, freed of its lows below 40 Hz and dulled above 11 kHz,
// goes through two soft-knee shaper stages with a slight asymmetry, is smoothed, made up in level and
// crossfaded at equal power with the dry signal by "Drive". At drive 0 the stage is bypassed.
class Saturator
{
public:
    // What one drive amount sets: the mix gains and the shaper's curve.
    struct Curve
    {
        float dry = 1.0f, wet = 0.0f;
        float drive = 1.0f;
        float knee1 = 0.0f, knee2 = 0.0f;
        float asymmetry = 0.0f;
        float makeup = 1.0f;
    };

    Saturator();
    ~Saturator();

    // Sizes the filter states for the output channels and derives the filter coefficients.
    void prepare (double sampleRate, int numOutputChannels);

    // "Drive", 0..1; may be called on any thread.
    void setDrive (float value);
    float getAmount() const { return amount.load (std::memory_order_relaxed); }
    Curve getCurve() const;

    // Every channel with a prepared filter state, all samples, in place.
    void process (juce::AudioBuffer<float>& buffer);

    // The curve a drive amount gives, and the two shaper stages with the hard limit.
    Curve curveFor (float driveAmount) const;
    static float shape (float s, const Curve& curve);

private:
    void processChannel (float* data, int numSamples, size_t channel, const Curve& curve);

    const float knee2AtFull = 4.0f;
    const float makeupAtFull = 5.0f;
    const float lowCutHz = 40.0f;
    const float toneHz = 11000.0f;
    const float smoothHz = 20000.0f;
    const float asymmetryScale = 1.0f;

    double sampleRate = 44100.0;
    std::vector<float> lowState, toneState, outState;
    float lowCoeff = 0.0f, toneCoeff = 0.0f, smoothCoeff = 0.0f;

    // Written by the "Drive" callback on whatever thread moves it, read once per block.
    std::atomic<float> amount { 0.0f };
    std::atomic<float> dry { 1.0f }, wet { 0.0f };
    std::atomic<float> drive { 1.0f };
    std::atomic<float> knee1 { 0.0f }, knee2 { 0.0f };
    std::atomic<float> asymmetry { 0.0f };
    std::atomic<float> makeup { 1.0f };

    JUCE_DECLARE_NON_COPYABLE (Saturator)
};
