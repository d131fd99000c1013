#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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

private:
    Params& params;
    float tempo = 120.0f;
};
