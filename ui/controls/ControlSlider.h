#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRanged.h"

// An optional caption and a linear slider without text box, horizontal or vertical. The normal
// look draws a glowing accent pill from the start of the track to the value; the second look
// (LNFB, which owners switch to) fills the track from zero to the value under a glass highlight.
template <typename T>
class ControlSlider : public juce::Component
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float position, float minPosition,
                               float maxPosition, juce::Slider::SliderStyle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        juce::Colour accent { 0xFF00C8FF };
    };

    class LNFB : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float position, float minPosition,
                               float maxPosition, juce::Slider::SliderStyle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        juce::Colour accent { 0xFF00C8FF };
    };

    ControlSlider();
    ~ControlSlider() override;

    void setup (const juce::String& text, const juce::String& tooltip, juce::Colour accent, bool vertical,
                bool showCaption);

    int getPreferredWidth() const;
    int getPreferredHeight() const;

    void resized() override;

    LNF lnf;
    LNFB lnfb;
    ControlRanged<T> slider;
    ControlLabel caption;
    bool vertical = false;
    bool showCaption = true;
};

extern template class ControlSlider<float>;
extern template class ControlSlider<int>;
