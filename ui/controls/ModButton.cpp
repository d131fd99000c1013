/*
 * A round modulation button that selects its target in ModulatorParams when pressed. It shows a
 * selected disc, and an accent outline when its target has routes. Every instance registers in
 * allModButtons, so a click can deselect all the other buttons. Each button also listens for route
 * changes to refresh its outline. The look paints a gradient body, gloss, the optional disc, the
 * outline and a sine glyph clipped to the circle.
 */
#include "ui/controls/ModButton.h"

#include "ui/controls/Theme.h"

ModButton::ModButton (ModulatorParams& params) : juce::TextButton (juce::String()), modulatorParams (params)
{
    initialiseTheme();
    setClickingTogglesState (false);
    // The click fires on mouse down and does not toggle; lnf.selected tracks selection instead.
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false); // a button with the focus would toggle the map on Return
    // Registering here pairs with the removal in the destructor, which keeps destroyed buttons out
    // of allModButtons.
    allModButtons.add (this);
    modulatorParams.addRoutesListener (this);
}

ModButton::~ModButton()
{
    setLookAndFeel (nullptr);
    modulatorParams.removeRoutesListener (this);
    allModButtons.removeFirstMatchingValue (this);
}

void ModButton::setup (int index, int sourceOffset, juce::Colour colour)
{
    setButtonText ({});
    setTooltip ("Selects this parameter's modulation amount settings");
    if (&getLookAndFeel() != &lnf)
        setLookAndFeel (&lnf);
    lnf.accent = colour;
    // The target is the index plus sourceOffset, truncated to 8 bits; routesChanged then sets the
    // outline state for it immediately.
    target = (std::uint8_t) (index + sourceOffset);
    routesChanged();

    // A click selects the target and then clears every other button, toggling this one.
    onClick = [this] {
        modulatorParams.setSelectedTarget (target, true);
        selectOnly (this);
    };
}

void ModButton::setSelected (bool on)
{
    // Asking for on flips the current state, so clicking a selected button deselects it; asking
    // for off always clears. A repaint happens only on a change.
    const auto next = on ? ! lnf.selected : false;
    if (next == lnf.selected)
        return;

    lnf.selected = next;
    repaint();
}

void ModButton::selectOnly (ModButton* button)
{
    for (auto* entry : allModButtons)
        entry->setSelected (entry == button);
}

void ModButton::routesChanged()
{
    const auto table = modulatorParams.getCompiledRoutes();
    // A target is routed only with a compiled table, an index of at most 40 and a non-empty route
    // list. The bound is checked before perTarget is indexed.
    const auto routed = table != nullptr && target <= 40 && ! table->perTarget[target].empty();
    if (routed == lnf.hasRoutes)
        return;

    lnf.hasRoutes = routed;
    repaint();
}

//==============================================================================
juce::Rectangle<float> ModButton::LNF::circle (int width, int height) const
{
    const auto i = inset * uiScale;
    // The result is the largest square centred in the inset bounds; e.g. 30 by 20 with inset 2 at
    // scale 1 gives d=16 at (7, 2).
    const auto w = juce::jmax ((float) width - 2.0f * i, 0.0f), h = juce::jmax ((float) height - 2.0f * i, 0.0f);
    const auto d = juce::jmin (w, h);
    return { i + w / 2.0f - d / 2.0f, i + h / 2.0f - d / 2.0f, d, d };
}

void ModButton::LNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto bounds = circle (button.getWidth(), button.getHeight());
    const auto x = bounds.getX(), y = bounds.getY(), d = bounds.getWidth();
    // Circles of 2 pixels or less draw nothing.
    if (d <= 2.0f)
        return;

    const auto black = juce::Colours::black;
    juce::Path clip;
    clip.addEllipse (bounds);

    {
        // The body, gloss and disc are clipped to the ellipse in this scope; the clip is restored
        // before the outline is drawn.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clip);

        g.setGradientFill (juce::ColourGradient (bodyTopColour.withAlpha ((juce::uint8) 250), x, y,
                                                 bodyBottomColour.withAlpha ((juce::uint8) 250), x, y + d, false));
        g.fillEllipse (bounds);

        const auto k = 0.04f * d, d2 = juce::jmax (d - 2.0f * k, 0.0f);
        g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) juce::roundToInt (255.0f * glossAlpha)),
                                                 x + k + d2 / 2.0f, y + k, black.withAlpha ((juce::uint8) 0),
                                                 x + k + d2 / 2.0f, y + k + d2, false));
        g.fillEllipse (x + k, y + k, d2, d2);

        if (selected)
        {
            const auto q = 0.5f * ringInset + 0.9f, d3 = juce::jmax (d - 2.0f * q, 0.0f);
            // The selected disc runs from 80% of the accent's channels at the top to the full
            // accent at the bottom.
            const auto darker = juce::Colour ((juce::uint8) (accent.getRed() * 0.8f), (juce::uint8) (accent.getGreen() * 0.8f),
                                              (juce::uint8) (accent.getBlue() * 0.8f), (juce::uint8) 250);
            g.setGradientFill (juce::ColourGradient (darker, x + q, y + q, accent.withAlpha ((juce::uint8) 250), x + q,
                                                     y + q + d3, false));
            g.fillEllipse (x + q, y + q, d3, d3);

            const auto k2 = 0.035f * d, d4 = juce::jmax (d3 - 2.0f * k2, 0.0f);
            const auto cx = x + q + k2 + d4 / 2.0f;
            g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) juce::roundToInt (255.0f * 0.3f * glossAlpha)),
                                                     cx, y + q + k2, black.withAlpha ((juce::uint8) 0), cx, y + q + k2 + d4,
                                                     false));
            g.fillEllipse (x + q + k2, y + q + k2, d4, d4);
        }
    }

    // The outline is drawn unclipped, in accent when routed and faint black otherwise.
    g.setColour (hasRoutes ? accent.withAlpha ((juce::uint8) 250) : black.withAlpha ((juce::uint8) 89));
    g.drawEllipse (x + 1.0f, y + 1.0f, juce::jmax (d - 2.0f, 0.0f), juce::jmax (d - 2.0f, 0.0f), outlineWidth);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clip);
    if (g.isClipEmpty())
        return;

    // The glyph spans the middle 48% of the circle: one sine period drawn in 72 segments, with an
    // amplitude of 45% of M, rising first.
    const auto q2 = 0.26f * d, M = juce::jmax (d - 2.0f * q2, 0.0f);
    const auto x0 = x + q2, y0 = y + q2;
    juce::Path sine;
    sine.startNewSubPath (x0, y0 + 0.5f * M);
    for (int n = 1; n <= 72; ++n)
        sine.lineTo (x0 + M * (float) n / 72.0f,
                     y0 + (0.5f - 0.45f * std::sin (juce::MathConstants<float>::twoPi * (float) n / 72.0f)) * M);

    // The glyph is black on a selected button and accent otherwise; the stroke width scales with d
    // and is capped at 3.6.
    g.setColour (selected ? black.withAlpha ((juce::uint8) 235) : accent.withAlpha ((juce::uint8) 224));
    g.strokePath (sine, juce::PathStrokeType (juce::jmin (d / 48.0f * strokeFactor, 3.6f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}
