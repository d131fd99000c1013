/*
 * Draws a ControlBool as a bevelled rounded button through its own LookAndFeel, to which setup
 * hands the accent colour along with the text and tooltip. The lnf member is installed in the
 * constructor and removed in the destructor, so the button never points at it after it is gone.
 */
#include "ui/controls/ControlButton.h"

#include "ui/controls/Theme.h"

ControlButton::ControlButton() { setLookAndFeel (&lnf); }

ControlButton::~ControlButton() { setLookAndFeel (nullptr); }

void ControlButton::setup (const juce::String& newText, const juce::String& newTooltip, juce::Colour colour)
{
    setButtonText (newText);
    setTooltip (newTooltip);
    lnf.accent = colour;
}

void ControlButton::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto s = uiScale;
    const auto W = (float) button.getWidth(), H = (float) button.getHeight();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto w1 = juce::jmax (W - 2.0f * s, 0.0f), h1 = juce::jmax (H - 2.0f * s, 0.0f);
    // When 6·s exceeds half the height the radius is 6·s, otherwise half the height up to 14·s; at
    // s 1, H 24 gives 12 (a pill) and H 10 gives 6.
    const auto r = 6.0f * s > H / 2.0f ? 6.0f * s : juce::jmin (H / 2.0f, 14.0f * s);
    // Bevel width follows the same pattern: at s 1 and H 24, 2 is below 2.88, so b is 2.88.
    const auto b = 2.0f * s > 0.12f * H ? 2.0f * s : juce::jmin (0.12f * H, 5.0f * s);
    const juce::Rectangle<float> outer (s, s, w1, h1);
    const juce::Rectangle<float> inner (s + b, s + b, juce::jmax (w1 - 2.0f * b, 0.0f), juce::jmax (h1 - 2.0f * b, 0.0f));
    // The inner radius never drops below 2·s, even when the bevel eats the outer radius.
    const auto r2 = juce::jmax (r - b, 2.0f * s);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1B2127), s, s, juce::Colour (0xFF0E1216), s + w1, s + h1, false));
    g.fillRoundedRectangle (outer, r);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (outer, r, s);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0F1418), inner.getTopLeft(), juce::Colour (0xFF0A0D10),
                                             inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, r2);

    const auto on = button.getToggleState();
    // Only the on state draws the accent ring; the highlighted and down arguments are unused, so
    // hover and press do not change the look.
    if (on)
    {
        const auto ring = juce::Rectangle<float> (inner.getX() + 0.6f * s, inner.getY() + 0.6f * s,
                                                  juce::jmax (0.0f, inner.getWidth() - 1.2f * s),
                                                  juce::jmax (0.0f, inner.getHeight() - 1.2f * s));
        g.setColour (accent.withAlpha ((juce::uint8) 255));
        g.drawRoundedRectangle (ring, r2, s);
    }

    const auto text = button.getButtonText();
    const auto area = inner.toNearestInt();
    g.setFont (textFont);
    {
        // A shadow copy of the text one s lower is clipped to the inner area so it cannot spill
        // over the bevel; the saved state is restored before the main text.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        g.drawText (text, inner.translated (0.0f, s).toNearestInt(), juce::Justification::centred, true);
    }
    g.setColour (on ? accent.withAlpha ((juce::uint8) 250) : juce::Colour (0xEBC9D1D7));
    g.drawText (text, area, juce::Justification::centred, true);
}
