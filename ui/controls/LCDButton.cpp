/*
 * Gives the control button an LCD look: four corner brackets and centred text in lcdColour,
 * brightened on hover and dimmed when disabled. While the button is held down, pressedColour is
 * used instead. setup sets the text, the tooltip and an opaque colour.
 */
#include "ui/controls/LCDButton.h"

#include "ui/controls/Theme.h"

LCDButton::LCDButton()
{
    // pressedColour is set from secondaryTextColour before the look is installed.
    lcdLnf.pressedColour = secondaryTextColour;
    setLookAndFeel (&lcdLnf);
}

LCDButton::~LCDButton() { setLookAndFeel (nullptr); }

void LCDButton::setup (const juce::String& newText, const juce::String& newTooltip, juce::Colour colour)
{
    setButtonText (newText);
    setTooltip (newTooltip);
    lcdLnf.lcdColour = colour.withAlpha ((juce::uint8) 255);
}

void LCDButton::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto s = uiScale;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto i = inset;
    const auto w = juce::jmax ((float) button.getWidth() - 2.0f * i, 0.0f);
    const auto h = juce::jmax ((float) button.getHeight() - 2.0f * i, 0.0f);
    // A button no larger than twice the inset draws nothing.
    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto alpha = (juce::uint8) juce::roundToInt (255.0f * (button.isEnabled() ? 0.98f : 0.55f));
    auto colour = lcdColour.withAlpha (alpha);
    if (down)
        colour = pressedColour.withAlpha (alpha);
    else if (highlighted)
        colour = colour.brighter (hoverBrighten);
    g.setColour (colour);

    // The arm length is bracketProportion of the shorter side, at least 2 scaled pixels; the line
    // width is clamped to 1–3 before scaling.
    const auto L = juce::jmax (bracketProportion * juce::jmin (w, h), 2.0f * s);
    const auto T = juce::jlimit (1.0f, 3.0f, lineWidth) * s;
    fillCornerBrackets (g, { i, i, w, h }, L, T);

    const auto fh = lcdFont.getHeight();
    // The text margins scale with the font height, with floors of 2 and 6 scaled pixels;
    // drawFittedText keeps the text to one line.
    const auto py = (float) juce::jmax (juce::roundToInt (fh * marginYProportion), juce::roundToInt (2.0f * s));
    const auto px = (float) juce::jmax (juce::roundToInt (fh * marginXProportion), juce::roundToInt (6.0f * s));
    const juce::Rectangle<int> area (juce::roundToInt (i + px), juce::roundToInt (i + py),
                                     juce::roundToInt (juce::jmax (w - 2.0f * px, 0.0f)),
                                     juce::roundToInt (juce::jmax (h - 2.0f * py, 0.0f)));
    g.setFont (lcdFont);
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
}
