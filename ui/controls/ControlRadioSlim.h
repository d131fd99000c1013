#pragma once

#include "ui/controls/ControlRadioBase.h"

// Separate bevelled cells with a gap between them. The cells do not fill the group: the space
// after the last cell stays empty, as panels lay them out.
class ControlRadioSlim : public ControlRadioBase
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                                   bool down) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

        juce::Colour accent { 0xFF00C8FF };
    };

    ~ControlRadioSlim() override;

    void setOptions (const juce::StringArray& names, bool vertical, int selected, const juce::String& tooltip,
                     juce::Colour accent, std::function<void (int)> onChange);

    void layoutButtons() override;

    LNF lnf;
    bool vertical = false;
};
