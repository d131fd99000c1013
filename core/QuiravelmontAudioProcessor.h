/*
 * Declares the plug-in processor. It owns Params, the Synth built from it and a GapDetector driven
 * by an injectable clock. It has one stereo output bus and no input, accepts MIDI and MPE, and
 * exposes a single program.
 */
#pragma once

#include "core/GapDetector.h"
#include "core/Params.h"
#include "synth/Synth.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The processor both deliverables create: owns the state model and the synthesizer, runs the audio
// callback and saves and restores the plug-in state.
class alignas (64) QuiravelmontAudioProcessor : public juce::AudioProcessor
{
public:
    // The clock is the framework's millisecond counter unless a test injects its own.
    explicit QuiravelmontAudioProcessor (GapDetector::Clock clock = &juce::Time::getMillisecondCounter);
    ~QuiravelmontAudioProcessor() override;

    const juce::String getName() const override { return "Quiravelmont"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The using declarations below keep the base class's double-precision overloads visible beside
    // these float overrides.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The host sees one unnamed program; selecting or renaming it does nothing.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    Params& getParams() { return params; }
    Synth& getSynth() { return synth; }

private:
    // Declared before synth, so it is constructed first; the synth is built from it in the
    // constructor's initializer list.
    Params params;
    Synth synth;
    GapDetector gapDetector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuiravelmontAudioProcessor)
};
