#pragma once

#include "ui/controls/ControlButton.h"

// The LCD-style button: four corner brackets around the text. Its toggle state does not show
// in the drawing (it still toggles when clicked).
class LCDButton : public ControlButton
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

        float inset = 1.0f;
        float lineWidth = 1.4f;
        float bracketProportion = 0.28f;
        float hoverBrighten = 0.12f;
        float marginYProportion = 0.2f;
        float marginXProportion = 0.4f;
        juce::Colour lcdColour { 0xFF00FFFF };
        juce::Colour pressedColour;
    };

    LCDButton();
    ~LCDButton() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour) override;

    LNF lcdLnf;
};
