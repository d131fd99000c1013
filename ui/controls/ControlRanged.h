#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The slider inside every numeric control. It binds itself to a host parameter by ID and, for a
// choice parameter, steps whole choices on the mouse wheel. T (float or int) only decides the
// decimals: an int control shows whole numbers for every parameter.
template <typename T>
class ControlRanged : public juce::Slider
{
public:
    ControlRanged() = default;
    ~ControlRanged() override { attachment.reset(); }

    // Binds to the parameter with that ID in state; an unknown ID leaves the slider unbound.
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool isChoice = false;

private:
    juce::UndoManager* undoManager = nullptr;
};

extern template class ControlRanged<float>;
extern template class ControlRanged<int>;
