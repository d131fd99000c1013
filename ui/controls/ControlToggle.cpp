/*
 * Draws a lamp-style toggle. The look's drawToggleButton paints nested circles inside the square
 * that lampSquare gives. It lights the lamp with the accent while the toggle state is on, and
 * writes the button text to its right. getPreferredWidth reserves the same gap and lamp widths
 * that the drawing uses for the text offset. The button installs its own lnf in the constructor
 * and removes it in the destructor.
 */
#include "ui/controls/ControlToggle.h"

#include "ui/controls/Theme.h"

#include <cmath>

ControlToggle::ControlToggle()
{
    setLookAndFeel (&lnf);
    setColour (juce::ToggleButton::textColourId, controlTextColour);
}

ControlToggle::~ControlToggle() { setLookAndFeel (nullptr); }

int ControlToggle::getPreferredWidth() const
{
    // The width is two gaps, plus a lamp of row height minus 2 (capped at 96), plus the text width
    // rounded up, plus a 4 px scaled margin.
    return 2 * controlGap + juce::jmin (rowHeight - 2, 96) + (int) std::ceil (labelFont.getStringWidthFloat (getButtonText()))
           + juce::roundToInt (4.0f * uiScale);
}

juce::Rectangle<float> ControlToggle::LNF::lampSquare (int width, int height, bool hasText)
{
    // The side is the smaller of the height and 96, minus 2 * round(uiScale). For example, height
    // 24 at scale 1 gives 22. With text the lamp sits at the left edge, and without text it is
    // centred. It is always centred vertically.
    const auto side = (float) (juce::jmin (height, 96) - 2 * juce::roundToInt (uiScale));
    const auto x0 = hasText ? 0.0f : ((float) width - side) / 2.0f;
    const auto y0 = ((float) height - side) / 2.0f;
    return { x0, y0, side, side };
}

namespace
{
    // These helpers build square boxes from the width alone, clamped so the size is never
    // negative.
    juce::Rectangle<float> circleIn (float x, float y, float d) { return { x, y, juce::jmax (d, 0.0f), juce::jmax (d, 0.0f) }; }
    juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float by)
    {
        return circleIn (r.getX() + by, r.getY() + by, r.getWidth() - 2.0f * by);
    }
}

void ControlToggle::LNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto s = uiScale;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto text = button.getButtonText();
    const auto lamp = lampSquare (button.getWidth(), button.getHeight(), text.isNotEmpty());
    const auto side = lamp.getWidth(), x0 = lamp.getX(), y0 = lamp.getY();
    const auto cx = x0 + side / 2.0f, cy = y0 + side / 2.0f;

    // Ring sizes scale with the side but are capped in scaled pixels. For example, side 22 at s =
    // 1 gives b1 2.53 and b2 3.85, so the well is 16.94 across and the knob 9.24.
    const auto t = juce::jmin (0.04f * side, 2.0f * s);
    const auto b1 = juce::jmin (0.115f * side, 4.5f * s);
    const auto b2 = juce::jmin (0.175f * side, 6.0f * s);
    const auto gl = juce::jmin (0.055f * side, 1.8f * s);
    const auto well = circleIn (x0 + b1, y0 + b1, side - 2.0f * b1);
    const auto knob = circleIn (x0 + b1 + b2, y0 + b1 + b2, side - 2.0f * (b1 + b2));
    const auto dk = knob.getWidth();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1A1E22), x0, y0, juce::Colour (0xFF0E1215), x0 + side,
                                             y0 + side, false));
    g.fillEllipse (lamp);

    {
        const auto sheenBox = circleIn (x0 + s, y0 + s, side - 2.0f * s);
        juce::Path sheen;
        // The sheen is a 120-degree pie segment with a hole of proportion 0.14, shaded by a
        // white-to-clear gradient from top to bottom.
        sheen.addPieSegment (sheenBox, juce::degreesToRadians (-150.0f), juce::degreesToRadians (-30.0f), 0.14f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 15), cx, y0,
                                                 juce::Colours::white.withAlpha ((juce::uint8) 0), cx, y0 + side, false));
        g.fillPath (sheen);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 102));
    g.drawEllipse (circleIn (x0 + 0.5f * s, y0 + 0.5f * s, side - s), t);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF171C21), well.getTopLeft(), juce::Colour (0xFF090C0F),
                                             well.getBottomRight(), false));
    g.fillEllipse (well);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 97));
    g.drawEllipse (shrunk (well, s), s);

    // The on state draws the knob and then fills the well, inside a 2s margin, with the accent. A
    // faint glow round the centre and a ring just inside the lamp edge follow.
    if (button.getToggleState())
    {
        juce::ColourGradient knobFill (juce::Colour (0xFF0C1014), cx, cy, juce::Colour (0xFF1A2026), knob.getX(),
                                       knob.getY(), true);
        knobFill.addColour (0.75, juce::Colour (0xFF1A2026).withAlpha ((juce::uint8) 178));
        g.setGradientFill (knobFill);
        g.fillEllipse (knob);

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
        g.drawEllipse (shrunk (knob, 0.7f * s), s);

        g.setColour (accent.withAlpha ((juce::uint8) 242));
        g.fillEllipse (shrunk (well, 2.0f * s));

        // For side 22 at s = 1, gl is 1.21 and dk is 9.24, so the glow radius is about 3.96.
        const auto glowRadius = 0.6f * gl + 0.35f * dk;
        g.setColour (accent.withAlpha ((juce::uint8) 26));
        g.fillEllipse (cx - glowRadius, cy - glowRadius, 2.0f * glowRadius, 2.0f * glowRadius);

        g.setColour (accent.withAlpha ((juce::uint8) 61));
        g.drawEllipse (shrunk (lamp, 1.2f * s), 1.2f * s);
    }

    if (text.isNotEmpty())
    {
        g.setFont (labelFont);
        g.setColour (button.findColour (juce::ToggleButton::textColourId));
        // The text starts two gaps plus the lamp side from the left, rounded up, which matches the
        // space getPreferredWidth reserves. The clip width is never negative.
        const auto x = (int) std::ceil (2.0f * (float) controlGap + side);
        g.drawText (text, x, 0, juce::jmax (button.getWidth() - x, 0), button.getHeight(),
                    juce::Justification::centredLeft, true);
    }
}
