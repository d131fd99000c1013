/*
 * Paints a momentary lamp button in fixed pixel sizes. The constructor makes it not toggle, fire
 * on release and refuse keyboard focus. paintButton draws a lamp at the left and the button text
 * after it, and shows an accent dot and glow while the button is held down. getPreferredWidth
 * reserves the lamp, two gaps and the text width.
 */
#include "ui/controls/ControlTrigger.h"

#include "ui/controls/Theme.h"

#include <cmath>

ControlTrigger::ControlTrigger() : juce::TextButton (juce::String())
{
    initialiseTheme();
    setClickingTogglesState (false);
    setTriggeredOnMouseDown (false);
    // Without keyboard focus, clicking it does not take focus from other components.
    setWantsKeyboardFocus (false);
    setColour (juce::TextButton::textColourOffId, controlTextColour);
    setColour (juce::TextButton::textColourOnId, controlTextColour);
}

int ControlTrigger::getPreferredWidth() const
{
    // This mirrors the painted layout, with the lamp capped at 60 and the text width rounded to
    // the nearest pixel.
    return 2 * controlGap + juce::jmin (rowHeight - 2, 60) + juce::roundToInt (labelFont.getStringWidthFloat (getButtonText()));
}

void ControlTrigger::paintButton (juce::Graphics& g, bool, bool down)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto H = getHeight(), W = getWidth();

    // The side is the smaller of the height and 60, minus 2. The lamp sits at x 0 and y 1. For
    // example, H 24 gives side 22 centred at (11, 12). Above 60 px the lamp stays at the top.
    const auto side = (float) (juce::jmin (H, 60) - 2);
    const auto cx = side / 2.0f, cy = 1.0f + side / 2.0f;
    // These caps are plain pixels, not scaled by uiScale. For example, side 22 gives b1 1.98, b2
    // 3.74, a well of 18.04, a knob of 14.52 and a dot radius r of 3.99.
    const auto t = juce::jmin (0.045f * side, 1.6f);
    const auto b1 = juce::jmin (0.09f * side, 3.2f);
    const auto b2 = juce::jmin (0.17f * side, 6.0f);
    const auto gl = juce::jmin (0.1f * side, 2.6f);
    const auto dw = juce::jmax (side - 2.0f * b1, 0.0f);
    const auto dk = juce::jmax (side - 2.0f * b2, 0.0f);
    const juce::Rectangle<float> well (b1, 1.0f + b1, dw, dw);
    const juce::Rectangle<float> knob (b2, 1.0f + b2, dk, dk);
    const auto r = 0.275f * dk;
    // The inset uses the width alone so circles stay square, and it never goes below zero.
    const auto shrink = [] (juce::Rectangle<float> c, float by) {
        const auto d = juce::jmax (0.0f, c.getWidth() - 2.0f * by);
        return juce::Rectangle<float> (c.getX() + by, c.getY() + by, d, d);
    };

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF151A1F), 0.0f, 1.0f, juce::Colour (0xFF0E1215), side,
                                             1.0f + side, false));
    g.fillEllipse (0.0f, 1.0f, side, side);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawEllipse (0.5f, 1.5f, juce::jmax (side - 1.0f, 0.0f), juce::jmax (side - 1.0f, 0.0f), t);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1B2127), well.getTopLeft(), juce::Colour (0xFF0F1418),
                                             well.getBottomRight(), false));
    g.fillEllipse (well);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.drawEllipse (shrink (well, 0.9f), 1.0f);

    // When released, the knob is drawn raised, with a lighter centre. When pressed, the knob
    // darkens and an accent dot of radius r lights up, with a glow of radius r + 0.8 gl. For side
    // 22 that glow radius is about 5.75.
    if (! down)
    {
        juce::ColourGradient fill (juce::Colour (0xFF373D42), cx, cy, juce::Colour (0xFF11161A), knob.getX(), knob.getY(), true);
        fill.addColour (0.85, juce::Colour (0xFF0E1316));
        g.setGradientFill (fill);
        g.fillEllipse (knob);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 36));
        g.drawEllipse (shrink (knob, 0.8f), 1.0f);
    }
    else
    {
        juce::ColourGradient fill (juce::Colour (0xFF0D1014), cx, cy, juce::Colour (0xFF11161A), knob.getX(), knob.getY(), true);
        fill.addColour (0.75, juce::Colour (0xFF1A2026).withAlpha ((juce::uint8) 76));
        g.setGradientFill (fill);
        g.fillEllipse (knob);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
        g.drawEllipse (shrink (knob, 0.8f), 1.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 242));
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        const auto rg = r + 0.8f * gl;
        g.setColour (accent.withAlpha ((juce::uint8) 51));
        g.fillEllipse (cx - rg, cy - rg, 2.0f * rg, 2.0f * rg);
    }

    g.setFont (labelFont);
    // The pressed and released text colours both start as controlTextColour, so they look the same
    // unless an owner changes one of them.
    g.setColour (findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    // The text starts two gaps plus the lamp side from the left, and its clip width is never
    // negative.
    const auto x = (int) std::ceil (2.0f * (float) controlGap + side);
    g.drawText (getButtonText(), x, 0, juce::jmax (W - x, 0), H, juce::Justification::centredLeft, true);
}
