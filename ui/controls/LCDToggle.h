#pragma once

#include "ui/controls/ControlButton.h"

// The LCD-style toggle: a small square, filled while on, with the text beside it.
class LCDToggle : public ControlButton
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

        // The indicator square for a toggle of that height.
        juce::Rectangle<float> square (int height) const;

        float boxProportion = 0.3f;
        float minBoxSize = 6.0f;
        float outlineWidth = 1.25f;
        float leftMargin = 4.0f;
        float textGap = 4.0f;
        float boxOffsetY = -0.5f;
        float hoverBrighten = 0.1f;
        float downBrighten = 0.2f;
        juce::Colour lcdColour { 0xFF00FFFF };
    };

    LCDToggle();
    ~LCDToggle() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour colour) override;

    // Measured in textFont although the toggle draws its text in lcdFont, as panels lay it out.
    int getPreferredWidth() const;

    LNF lcdLnf;
};
