#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuiravelmontAudioProcessor;
class Params;

// The editor window. It owns no audio state and tells `Params` whether it is showing.
class QuiravelmontAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int baseWidth = 1035;
    static constexpr int baseHeight = 770;

    explicit QuiravelmontAudioProcessorEditor (QuiravelmontAudioProcessor& owner);
    ~QuiravelmontAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void timerCallback() override;
    void reportShowing();

    Params& params;
    bool lastReportedShowing = false;
};
