#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The caption of every control and panel text. It remembers which global UI font it was given,
// so that the editor can re-apply that font after a UI-scale change, and registers itself in
// allControlLabels for as long as it lives.
class ControlLabel : public juce::Label
{
public:
    ControlLabel();
    ~ControlLabel() override;

    void setup (const juce::String& newText, const juce::Font* globalFont, juce::Colour colour,
                juce::Justification newJustification);

    int getPreferredWidth() const;
    int getPreferredHeight() const;

    // The global font given to setup, or none.
    const juce::Font* getRememberedFont() const { return rememberedFont; }

    // Sets the remembered font again (the editor calls this after each effective setUiScale).
    void reapplyRememberedFont();

private:
    const juce::Font* rememberedFont = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlLabel)
};
