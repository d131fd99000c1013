#pragma once

#include "ui/controls/ControlBool.h"

// A round indicator lamp with a caption-style text beside it.
class ControlToggle : public ControlBool
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

        // The square the lamp is drawn in, for a button of that size and text.
        static juce::Rectangle<float> lampSquare (int width, int height, bool hasText);

        juce::Colour accent { 0xFF69D7FF };
    };

    ControlToggle();
    ~ControlToggle() override;

    int getPreferredWidth() const;

    LNF lnf;
};
