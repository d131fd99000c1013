#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A momentary button for one-shot commands, drawn as a lamp with text; it never stays on and
// fires when the mouse is released.
class ControlTrigger : public juce::TextButton
{
public:
    ControlTrigger();

    int getPreferredWidth() const;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour accent { 0xFF00C8FF };
};
