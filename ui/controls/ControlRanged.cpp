#include "ui/controls/ControlRanged.h"

template <typename T>
void ControlRanged<T>::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    parameter = state.getParameter (parameterID);
    undoManager = state.undoManager;

    isChoice = false;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        setRange (0.0, (double) (choice->choices.size() - 1), 1.0);
        setNumDecimalPlacesToDisplay (0);
        isChoice = true;
    }
    if constexpr (std::is_same_v<T, int>)
        setNumDecimalPlacesToDisplay (0);

    // The attachment needs a parameter; an ID that names none leaves the slider unbound, silently.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> next;
    if (parameter != nullptr)
        next = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, *this);
    std::swap (attachment, next);
    next.reset();

    // The old binding's text conversions refer to its parameter, which may not outlive this slider.
    if (parameter == nullptr)
    {
        textFromValueFunction = nullptr;
        valueFromTextFunction = nullptr;
        updateText();
    }
}

template <typename T>
void ControlRanged<T>::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isChoice)
    {
        juce::Slider::mouseWheelMove (event, wheel);
        return;
    }

    if (std::abs (wheel.deltaY) <= 1.0e-6f)
        return;

    // One wheel step is one gesture: its own undo transaction, and a complete gesture for the host.
    const auto step = wheel.deltaY > 0.0f ? 1.0 : -1.0;
    const auto bound = attachment != nullptr;
    if (bound && undoManager != nullptr)
        undoManager->beginNewTransaction();
    if (bound)
        parameter->beginChangeGesture();

    setValue (juce::jlimit (getMinimum(), getMaximum(), getValue() + step), juce::sendNotificationSync);

    if (bound)
        parameter->endChangeGesture();
}

template class ControlRanged<float>;
template class ControlRanged<int>;
