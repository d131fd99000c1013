#pragma once

#include "ui/controls/ControlBool.h"

// A bevelled rounded push button with its text inside; the accent outlines it while it is on.
class ControlButton : public ControlBool
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

        juce::Colour accent { 0xFF00C8FF };
    };

    ControlButton();
    ~ControlButton() override;

    virtual void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour);

    LNF lnf;
};
