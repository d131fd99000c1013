#pragma once

#include "ui/controls/ControlRadioBase.h"

// The four cursor modes of a source's cursor panel in two rows (DRAW and WAVE above, PARTICLE
// and POTENTIAL below), as LCD text with corner brackets around the selected mode.
class CursorModeRadio : public ControlRadioBase
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
        int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

        juce::Colour offColour { 0x99FFFFFF };
        float bracketSpacing = 3.0f;
        float bracketThickness = 1.25f;
        float bracketProportion = 0.22f;
        juce::Colour onColour { 0xFF00FFFF };
    };

    ~CursorModeRadio() override;

    // Installs the look on the buttons of the last setOptions (the owner calls it after setting onColour).
    void applyLook() { installLookOnButtons (lnf); }

    void layoutButtons() override;

    LNF lnf;
};
