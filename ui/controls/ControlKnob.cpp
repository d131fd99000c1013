/*
 * Implements a rotary knob with its caption above. The constructor makes a rotary-drag slider with
 * no text box and a 270-degree sweep; resized centres a knobSize square under the caption;
 * LNF::drawRotarySlider paints concentric discs, a value arc, a pointer line and a dot in the
 * accent colour that setup stores.
 */
#include "ui/controls/ControlKnob.h"

#include "ui/controls/Theme.h"

template <typename T>
ControlKnob<T>::ControlKnob()
{
    addAndMakeVisible (slider);
    slider.setLookAndFeel (&lnf);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setNumDecimalPlacesToDisplay (std::is_same_v<T, float> ? 3 : 0);
    slider.setMouseDragSensitivity (400);
    slider.setVelocityBasedMode (false);
    // Rotary angles run clockwise from 12 o'clock, so 1.25π to 2.75π goes from lower left over the
    // top to lower right, a 1.5π sweep with its gap at the bottom; true stops at the ends.
    slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    addAndMakeVisible (caption);
}

template <typename T>
ControlKnob<T>::~ControlKnob()
{
    // Clears the slider's pointer to lnf before the members are destroyed.
    slider.setLookAndFeel (nullptr);
}

template <typename T>
void ControlKnob<T>::setup (const juce::String& text, const juce::String& tooltip, juce::Colour accent)
{
    caption.setup (text, &labelFont, controlTextColour, juce::Justification::centred);
    slider.setTooltip (tooltip);
    lnf.accent = accent;
}

template <typename T>
void ControlKnob<T>::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Caption and gap are clamped to the height so the knob's offset stays sane when the component
    // is short; the knob itself stays knobSize.
    const auto capH = juce::jmin (h, caption.getPreferredHeight());
    caption.setBounds (0, 0, w, capH);
    const auto gap = juce::jmin (controlGap, h - capH);
    const auto k = knobSize;
    slider.setBounds ((w - k) / 2, capH + gap + (h - capH - gap - k) / 2, k, k);
}

template <typename T>
void ControlKnob<T>::LNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                            float startAngle, float endAngle, juce::Slider&)
{
    const auto s = uiScale;
    const auto size = (float) juce::jmin (width, height);
    const juce::Point<float> c ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);

    // Radii for size 40: R 19.5, R2 17.16, R3 about 12.36, and Rd about 15.05, just outside the
    // midpoint of R3 and R2, where the dot sits.
    const auto R = size / 2.0f - 0.5f;
    const auto R2 = 0.88f * R;
    const auto R3 = 0.72f * R2;
    const auto Rd = 0.51f * (R3 + R2);
    const auto lo = juce::jmin (startAngle, endAngle), hi = juce::jmax (startAngle, endAngle);
    // Clamped to the sweep whichever way startAngle and endAngle are ordered.
    const auto angle = juce::jlimit (lo, hi, startAngle + position * (endAngle - startAngle));

    const auto circle = [&c] (float radius) { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (c); };

    g.setColour (juce::Colour (0xFF14181C));
    g.fillEllipse (circle (R));
    g.setColour (juce::Colour (0xFF1C2126));
    g.fillEllipse (circle (R2));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 56));
    g.drawEllipse (circle (R2 - s), s);
    g.setColour (juce::Colour (0xFF101418));
    g.fillEllipse (circle (R3));

    // Line thickness is 0.014 of the size, capped at 4·s, at least 1; size 40 gives 1.
    const auto thickness = juce::jmax (1.0f, juce::jmin (0.014f * size, 4.0f * s));
    const auto Ra = R3 - thickness / 2.0f;

    juce::Path track;
    track.addCentredArc (c.x, c.y, Ra, Ra, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 51));
    g.strokePath (track, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path ring;
        ring.addEllipse (circle (R3));
        ring.addEllipse (circle (R3 - thickness));
        // Even-odd winding turns the two ellipses into a ring, so the value arc's rounded cap
        // cannot draw outside it.
        ring.setUsingNonZeroWinding (false);
        g.reduceClipRegion (ring);

        // delta is half the thickness as an angle at radius Ra; pulling the end back by it keeps
        // the rounded cap from passing the pointer, and near the minimum no arc is drawn, leaving
        // only the track.
        const auto delta = (thickness / 2.0f) / juce::jmax (Ra, 1.0f);
        const auto end = endAngle > startAngle ? angle - delta : angle + delta;
        if (end > startAngle + 1.0e-5f)
        {
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, Ra, Ra, 0.0f, startAngle, end, true);
            g.setColour (accent.withAlpha ((juce::uint8) 230));
            g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // Subtracting halfPi turns the clockwise-from-top angle into a cos/sin direction in y-down
    // screen space.
    const auto theta = angle - juce::MathConstants<float>::halfPi;
    const juce::Point<float> dir (std::cos (theta), std::sin (theta));
    g.setColour (accent.withAlpha ((juce::uint8) 242));
    g.drawLine ({ c + dir * (R3 / 2.0f), c + dir * R3 }, 1.8f * s);

    const auto rd = juce::jmin (0.012f * size, 3.2f * s);
    g.fillEllipse (juce::Rectangle<float> (2.0f * rd, 2.0f * rd).withCentre (c + dir * Rd));
}

template class ControlKnob<float>;
template class ControlKnob<int>;
