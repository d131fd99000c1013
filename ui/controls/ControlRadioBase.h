#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The options of a choice (or small integer) parameter as buttons of which exactly one is on.
// The looks derive from it and lay the buttons out; this base holds the buttons, their radio
// group, the optional per-option icons and the binding to a parameter by ID.
class ControlRadioBase : public juce::Component
{
public:
    // Keeps the group's selection on the parameter's option and sets the parameter on a click.
    // It holds the group only weakly: a group destroyed first leaves it doing nothing.
    class Attachment : private juce::AudioProcessorValueTreeState::Listener, private juce::AsyncUpdater
    {
    public:
        Attachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, ControlRadioBase& group);
        ~Attachment() override;

    private:
        void parameterChanged (const juce::String& parameterID, float newValue) override;
        void handleAsyncUpdate() override;

        juce::AudioProcessorValueTreeState& state;
        const juce::String parameterID;
        juce::Component::SafePointer<ControlRadioBase> group;
    };

    ControlRadioBase();
    ~ControlRadioBase() override;

    // selected is 1-based; 0 (or out of range) turns no button on.
    void setOptions (const juce::StringArray& names, int selected, const juce::String& tooltip,
                     std::function<void (int)> onChange);
    void setOptionIcons (const juce::StringArray& svgTexts, juce::Colour colour);
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    virtual void layoutButtons() = 0;

    void resized() override { layoutButtons(); }
    void paintOverChildren (juce::Graphics&) override;

    // The number of options a parameter has, and the option its current value shows on n buttons.
    static int optionCount (const juce::RangedAudioParameter& parameter);
    static int optionIndex (const juce::RangedAudioParameter& parameter, int numButtons);

    // The button that is on, or -1.
    int getSelectedIndex() const;

    juce::OwnedArray<juce::TextButton> buttons;
    std::function<void (int)> onChange;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::String tooltip;
    const int radioGroupId;
    std::unique_ptr<Attachment> attachment;
    bool hasIcons = false;
    juce::OwnedArray<juce::Drawable> selectedIcons;
    juce::OwnedArray<juce::Drawable> unselectedIcons;

protected:
    // Installs look on every button (the looks call it after each setOptions).
    void installLookOnButtons (juce::LookAndFeel& look);
    void detachLookFromButtons();
};
