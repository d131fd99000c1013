#pragma once

#include "core/Saturator.h"
#include "core/SlewedGain.h"
#include "core/SmoothedDelay.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class Params;

// The MPE synthesizer of the plug-in.
class Synth : public juce::MPESynthesiser
{
public:
    explicit Synth (Params& params);
    ~Synth() override;

    void prepare (double sampleRate, int samplesPerBlock, int numOutputChannels);

    // Hard stop of every voice.
    void stopAllNotes();

    // Host tempo; changes of 0.01 BPM or less are ignored.
    void setTempo (float bpm);
    float getTempo() const { return tempo; }

    // Hands each source's pending wave edit to the voices that play it.
    void handOverPendingEdits();

    // Clears the per-block voice-taken flags.
    void clearTakenVoices();

    //==============================================================================
    // Output stages, run by the processor after each render and set by the parameter callbacks
    // ("Main Gain" as a linear factor, "Main Pan" 0..1, "Drive", "Spread") on any thread.
    void setMainGain (float linearGain);
    void setMainPan (float pan);
    void updateMainGains();
    void setDrive (float value) { saturator.setDrive (value); }
    void setSpread (float value) { delay.setSpread (value); }

    Saturator& getSaturator() { return saturator; }
    SmoothedDelay& getDelay() { return delay; }
    GainRamp& getOutputGain (int channel) { return outputGain[(size_t) channel]; }
    float getGainTargetL() const { return gainTargetL.load (std::memory_order_relaxed); }
    float getGainTargetR() const { return gainTargetR.load (std::memory_order_relaxed); }

private:
    void prepareOutputStages (double newSampleRate, int numOutputChannels);

    Params& params;
    float tempo = 120.0f;

    SmoothedDelay delay;
    Saturator saturator;
    std::atomic<float> gainTargetL { 1.0f }, gainTargetR { 1.0f };
    std::array<GainRamp, 2> outputGain;
    std::atomic<float> mainGain { 1.0f }, mainPan { 0.5f };
};
