/*
 * Sets up the float value box with an LCD look on its slider and a fixed 40 by 17 text box. Slider
 * changes go to valueCallback unless suppressCallback is set. The look colours the value label
 * with lcdColour and gives labels inside a slider the small LCD font. It also draws a level bar
 * under the text, which levelBar computes from the slider's value and range.
 */
#include "ui/controls/LCDBox.h"

#include "ui/controls/Theme.h"

LCDBox<float>::LCDBox()
{
    slider.setLookAndFeel (&lcdLnf);
    useCustomBoxSize = true;
    customBoxWidth = 40;
    customBoxHeight = 17;
    updateTextBoxSize();

    // suppressCallback lets the owner set the value without having it reported back.
    slider.onValueChange = [this] {
        if (! suppressCallback && valueCallback != nullptr)
            valueCallback ((float) slider.getValue());
    };
}

LCDBox<float>::~LCDBox()
{
    // The look and the callback are detached here because lcdLnf and this object die before the
    // slider can stop using them.
    slider.setLookAndFeel (nullptr);
    slider.onValueChange = nullptr;
}

void LCDBox<float>::setLabel (const juce::String& text, bool show, const juce::String& tooltip, juce::Colour accent)
{
    showCaption = show;
    if (show)
        caption.setup (text, &lcdFont, juce::Colours::white, juce::Justification::centred);

    slider.setTooltip (tooltip);
    lcdLnf.lcdColour = accent.withAlpha ((juce::uint8) 255);
}

int LCDBox<float>::getPreferredHeight()
{
    updateTextBoxSize();
    return rowHeight + (showCaption ? caption.getPreferredHeight() : 0);
}

void LCDBox<float>::resized() { layOut (false); }

//==============================================================================
juce::Font LCDBox<float>::LNF::getLabelFont (juce::Label& label)
{
    // Only labels whose parent is a Slider get lcdSmallFont; other labels keep their own font.
    return dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr ? lcdSmallFont : label.getFont();
}

juce::Rectangle<float> LCDBox<float>::LNF::levelBar (double value, double minimum, double maximum, int width,
                                                     int height) const
{
    // An empty or inverted range, or a field of zero size, gives no bar.
    if (minimum >= maximum || width <= 0 || height <= 0)
        return {};

    const auto s = uiScale;
    const auto w = (float) width, h = (float) height;
    const auto m = juce::jmax (barSideMargin * s, 0.5f);
    const auto t = juce::jlimit (0.5f, 3.0f, barThickness * s);
    const auto b = juce::jmax (barBottomMargin * s, 0.5f);
    const auto right = w - m;
    const auto span = juce::jmax (right - m, 0.0f);
    const auto y = juce::jmax (0.0f, h - b - t);

    const auto v = (float) value, lo = (float) minimum, hi = (float) maximum;
    float x = m, width01 = 0.0f;
    // A range that spans zero grows the bar from the zero point. E.g. width 110, margin 5, range
    // -1..1: zero is at 55, and value 0.5 gives a bar from 55 to 80.
    if (lo < 0.0f && 0.0f < hi)
    {
        const auto zero = m + span * (0.0f - lo) / (hi - lo);
        if (v >= 0.0f)
        {
            x = zero;
            width01 = (right - zero) * juce::jlimit (0.0f, 1.0f, v / hi);
        }
        else
        {
            width01 = juce::jlimit (0.0f, 1.0f, v / lo) * (zero - m);
            x = zero - width01;
        }
    }
    else
    {
        // Otherwise the bar fills from the left margin by the value's fraction of the range,
        // clamped to 0..1.
        width01 = span * juce::jlimit (0.0f, 1.0f, (v - lo) / (hi - lo));
    }

    // A value at zero or at the minimum gives zero length, and that returns an empty rectangle so
    // nothing is drawn.
    if (width01 <= 0.0f)
        return {};
    return { x, y, width01, t };
}

void LCDBox<float>::LNF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The text colour is set on the label at each paint, so it follows any change to lcdColour.
    label.setColour (juce::Label::textColourId, lcdColour);
    juce::LookAndFeel_V4::drawLabel (g, label);

    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr)
        return;

    const auto bar = levelBar (slider->getValue(), slider->getMinimum(), slider->getMaximum(), label.getWidth(),
                               label.getHeight());
    if (bar.isEmpty())
        return;

    g.setColour (lcdColour.withAlpha (label.isEnabled() ? 0.95f : 0.5f));
    g.fillRect (bar);
}
