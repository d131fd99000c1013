/*
 * Draws the LCD toggle as an indicator square, filled while on and outlined while off, followed by
 * left-aligned text. Both use lcdColour, brightened for hover or press. square derives the box
 * from the height alone, and drawToggleButton places the text after it.
 */
#include "ui/controls/LCDToggle.h"

#include "ui/controls/Theme.h"

#include <cmath>

LCDToggle::LCDToggle() { setLookAndFeel (&lcdLnf); }

LCDToggle::~LCDToggle() { setLookAndFeel (nullptr); }

void LCDToggle::setup (const juce::String& newText, const juce::String& newTooltip, juce::Colour colour)
{
    setButtonText (newText);
    setTooltip (newTooltip);
    lcdLnf.lcdColour = colour.withAlpha ((juce::uint8) 255);
}

int LCDToggle::getPreferredWidth() const
{
    // The width is the rounded text width plus 0.7 of rowHeight.
    return juce::roundToInt ((float) juce::roundToInt (textFont.getStringWidthFloat (getButtonText()))
                             + 0.7f * (float) rowHeight);
}

juce::Rectangle<float> LCDToggle::LNF::square (int height) const
{
    const auto s = uiScale;
    // The side is the larger of boxProportion of the height and the scaled minBoxSize. E.g. height
    // 24 at scale 1: B=7.2, yc=floor(11.5)=11, top=7.9.
    const auto B = juce::jmax (minBoxSize * s, boxProportion * (float) height);
    const auto yc = std::floor ((float) height / 2.0f + boxOffsetY * s);
    return { leftMargin * s, yc + 0.5f - B / 2.0f, B, B };
}

void LCDToggle::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto s = uiScale;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto box = square (button.getHeight());
    auto c = lcdColour;
    if (down)
        c = c.brighter (downBrighten);
    else if (highlighted)
        c = c.brighter (hoverBrighten);

    g.setColour (c.withAlpha ((juce::uint8) 242));
    if (button.getToggleState())
        g.fillRect (box);
    else
        g.drawRect (box, outlineWidth * s);

    // The text starts after the left margin, the box and the gap, and takes the rest of the width.
    const auto xt = leftMargin * s + box.getWidth() + textGap * s;
    g.setColour (c.withAlpha ((juce::uint8) 250));
    g.setFont (lcdFont);
    g.drawFittedText (button.getButtonText(),
                      { juce::roundToInt (xt), 0, juce::roundToInt ((float) button.getWidth() - xt), button.getHeight() },
                      juce::Justification::centredLeft, 1);
}
