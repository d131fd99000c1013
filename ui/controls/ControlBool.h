#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The two-state button that the toggle looks derive from. It binds itself to a boolean (or
// two-valued) parameter by ID; each click is then one complete change gesture.
class ControlBool : public juce::ToggleButton
{
public:
    ControlBool();
    ~ControlBool() override { attachment.reset(); }

    // An ID that names no parameter leaves the button unbound and drops an earlier binding.
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
};

// The corner brackets of the LCD look, lines of thickness t and length l inside box.
void fillCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box, float length, float thickness);
