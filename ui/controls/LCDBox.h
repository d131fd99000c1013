#pragma once

#include "ui/controls/ControlBox.h"

// A value box in the LCD look: caption in the LCD font, value text in the accent without a
// field, and a thin level bar under the value, drawn from zero when the range spans zero. It
// forwards every value change to valueCallback, for owners that use it without a parameter.
template <typename T>
class LCDBox;

template <>
class LCDBox<float> : public ControlBox<float>
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawLabel (juce::Graphics&, juce::Label&) override;
        juce::Font getLabelFont (juce::Label&) override;

        // The level bar's rectangle for a value field of that size; empty when none is drawn.
        juce::Rectangle<float> levelBar (double value, double minimum, double maximum, int width, int height) const;

        float barThickness = 1.0f;
        float barSideMargin = 5.0f;
        float barBottomMargin = 1.0f;
        juce::Colour lcdColour { 0xFF00FFFF };
    };

    LCDBox();
    ~LCDBox() override;

    void setLabel (const juce::String& text, bool show, const juce::String& tooltip, juce::Colour accent) override;
    int getPreferredHeight() override;
    void resized() override;

    std::function<void (float)> valueCallback;
    LNF lcdLnf;
    bool suppressCallback = false;
    float storedValue = 0.0f;
};
