#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRanged.h"

// A caption across the top and, centred below it, a rotary dial of knobSize pixels, dragged
// horizontally or vertically. Owners bind `slider` directly with its attach.
template <typename T>
class ControlKnob : public juce::Component
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;

        juce::Colour accent { 0xFF00C8FF };
    };

    ControlKnob();
    ~ControlKnob() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour accent);

    void resized() override;

    LNF lnf;
    ControlLabel caption;
    ControlRanged<T> slider;
};

extern template class ControlKnob<float>;
extern template class ControlKnob<int>;
