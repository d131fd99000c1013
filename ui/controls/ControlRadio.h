#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRadioBase.h"

// An optional caption over a segmented pill: the option buttons join into one rounded bar.
class ControlRadio : public ControlRadioBase
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                                   bool down) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

        bool vertical = false;
        juce::Colour accent { 0xFFFF9A3A };
        juce::Colour baseColour { 0xFF171A1C };
        juce::Colour outlineColour { 0xFF6F7A82 };
        juce::Colour rimColour { 0xFF0F1214 };
    };

    ControlRadio();
    ~ControlRadio() override;

    // Applies the accent and the segment roles to the buttons made by the last setOptions.
    void setAccentColour (juce::Colour colour);

    void layoutButtons() override;

    LNF lnf;
    ControlLabel caption;
    bool showCaption = true;
    bool vertical = false;
};
