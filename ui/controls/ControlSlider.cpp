/*
 * Implements the captioned linear slider for float and int values. setup picks the orientation,
 * caption text and accent of both looks. The preferred-size methods and resized stack an optional
 * caption above a slider of fixed thickness across its axis. Both look-and-feels give the slider
 * its whole bounds as the track area and paint their own track. lnf is installed in the
 * constructor, and lnfb only receives its accent here. The explicit instantiations at the end
 * match the header's extern declarations.
 */
#include "ui/controls/ControlSlider.h"

#include "ui/controls/Theme.h"

namespace
{
    // Only sliderBounds is filled, with the whole component and no text-box area, so the value
    // positions the slider passes to drawLinearSlider span the full bounds.
    juce::Slider::SliderLayout wholeSliderLayout (juce::Slider& slider)
    {
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = slider.getLocalBounds();
        return layout;
    }

    // Negative width or height is clamped to zero and the position is kept, so later fills never
    // get an inverted rectangle.
    juce::Rectangle<float> floored (juce::Rectangle<float> r)
    {
        return { r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()) };
    }

    // Reduces on every side, never to a negative size.
    juce::Rectangle<float> shrink (juce::Rectangle<float> r, float by)
    {
        return floored ({ r.getX() + by, r.getY() + by, r.getWidth() - 2.0f * by, r.getHeight() - 2.0f * by });
    }
}

template <typename T>
ControlSlider<T>::ControlSlider()
{
    addAndMakeVisible (slider);
    // A float slider shows three decimal places and an int slider shows none.
    slider.setNumDecimalPlacesToDisplay (std::is_same_v<T, float> ? 3 : 0);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (&lnf);
    addAndMakeVisible (caption);
}

template <typename T>
ControlSlider<T>::~ControlSlider()
{
    slider.setLookAndFeel (nullptr);
}

template <typename T>
void ControlSlider<T>::setup (const juce::String& text, const juce::String& tooltip, juce::Colour accent,
                              bool verticalLayout, bool captionShown)
{
    slider.setTooltip (tooltip);
    caption.setText (text, juce::dontSendNotification);
    lnf.accent = accent;
    // Both looks get the accent, so switching the slider to lnfb keeps the same colour.
    lnfb.accent = accent;
    showCaption = captionShown;
    // The style chosen here is what the looks test to decide whether to draw vertically.
    slider.setSliderStyle (verticalLayout ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    caption.setup (text, &labelFont, controlTextColour,
                   verticalLayout ? juce::Justification::centred : juce::Justification::centredLeft);
    vertical = verticalLayout;
}

template <typename T>
int ControlSlider<T>::getPreferredWidth() const
{
    // The slider thickness runs across the axis and the slider length along it. A caption wider
    // than the vertical slider widens the control to fit.
    const auto base = vertical ? sliderThickness : sliderLength;
    return showCaption ? juce::jmax (base, caption.getPreferredWidth()) : base;
}

template <typename T>
int ControlSlider<T>::getPreferredHeight() const
{
    const auto base = vertical ? sliderLength : sliderThickness;
    // The caption and the gap add to the height only when the caption is shown. A horizontal
    // slider, for example, gets thickness + caption height + gap.
    return base + (showCaption ? caption.getPreferredHeight() + controlGap : 0);
}

template <typename T>
void ControlSlider<T>::resized()
{
    const auto w = getWidth(), h = getHeight();
    auto top = 0, avail = h;
    if (showCaption)
    {
        // The caption gets its preferred height capped at the whole height, and the gap is capped
        // at what is left, so avail is never negative.
        const auto capH = juce::jmin (h, caption.getPreferredHeight());
        caption.setBounds (0, 0, w, capH);
        avail = h - capH;
        const auto gap = juce::jmin (controlGap, avail);
        avail -= gap;
        top = capH + gap;
    }

    const auto t = sliderThickness;
    if (vertical)
    {
        // A vertical slider is capped at the set thickness, centred horizontally, and takes all
        // remaining height.
        const auto tw = juce::jmin (w, t);
        slider.setBounds ((w - tw) / 2, top, tw, avail);
    }
    else
    {
        // A horizontal slider keeps full width, and its height is capped and centred in the space
        // left. For example, with h 50, caption 16 and gap 6, avail is 28, so a thickness of 20
        // puts the slider at y 26.
        const auto th = juce::jmin (avail, t);
        slider.setBounds (0, top + (avail - th) / 2, w, th);
    }
}

//==============================================================================
template <typename T>
juce::Slider::SliderLayout ControlSlider<T>::LNF::getSliderLayout (juce::Slider& laidOut)
{
    return wholeSliderLayout (laidOut);
}

template <typename T>
juce::Slider::SliderLayout ControlSlider<T>::LNFB::getSliderLayout (juce::Slider& laidOut)
{
    return wholeSliderLayout (laidOut);
}

template <typename T>
void ControlSlider<T>::LNF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                              float, float, juce::Slider::SliderStyle style, juce::Slider&)
{
    const auto s = uiScale;
    const auto isVertical = style == juce::Slider::LinearVertical;
    const auto cross = (float) (isVertical ? width : height);
    // The track is 55% of the cross size, capped at 12s but never under 6s. At s = 1, a cross of
    // 20 gives 11, a cross of 8 gives 6 and a cross of 40 gives 12.
    const auto t = 6.0f * s > 0.55f * cross ? 6.0f * s : juce::jmin (12.0f * s, 0.55f * cross);
    const auto r = t / 2.0f;

    // The track is centred across its axis and spans the whole length.
    const auto track = isVertical ? juce::Rectangle<float> ((float) x + (float) width / 2.0f - r, (float) y, t, (float) height)
                                  : juce::Rectangle<float> ((float) x, (float) y + (float) height / 2.0f - r, (float) width, t);
    g.setColour (juce::Colour (0xFF1C2126));
    g.fillRoundedRectangle (track, r);

    // The inset is 40% of the thickness on each side, so the inner well is a fifth of the track's
    // thickness. For example, a t of 12 leaves a well 2.4 thick.
    const auto inner = shrink (track, 0.4f * t);
    const auto gradient = isVertical
                              ? juce::ColourGradient (juce::Colour (0xFF1A1F23), inner.getX(), inner.getY(),
                                                      juce::Colour (0xFF0E1114), inner.getX(), inner.getBottom(), false)
                              : juce::ColourGradient (juce::Colour (0xFF1A1F23), inner.getTopLeft(), juce::Colour (0xFF0E1114),
                                                      inner.getBottomRight(), false);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (inner, 0.65f * r);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.drawRoundedRectangle (inner, 0.65f * r, s);

    juce::Rectangle<float> pill;
    if (isVertical)
    {
        // In a vertical track the pill runs from the value down to the bottom of the well. In a
        // horizontal one it runs from the left end to the value. The position is clamped into the
        // well in both cases.
        const auto top = juce::jlimit (inner.getY(), inner.getBottom(), position);
        pill = floored ({ inner.getX(), top, inner.getWidth(), inner.getBottom() - top });
    }
    else
    {
        const auto end = juce::jlimit (inner.getX(), inner.getRight(), position);
        pill = floored ({ inner.getX(), inner.getY(), end - inner.getX(), inner.getHeight() });
    }

    // The pill is inset by 8% of the well's thickness, never more than s. A radius of half its
    // thickness gives it fully round ends.
    const auto e = juce::jmin (0.08f * (isVertical ? inner.getWidth() : inner.getHeight()), s);
    pill = shrink (pill, e);
    const auto rp = (isVertical ? pill.getWidth() : pill.getHeight()) / 2.0f;

    g.setColour (accent.withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (pill, rp);
    g.setColour (accent.withAlpha ((juce::uint8) 56));
    // The faint glow is drawn after the pill, as a copy expanded by 1.5s.
    g.fillRoundedRectangle (floored (pill.expanded (1.5f * s)), rp + 1.5f * s);
}

template <typename T>
void ControlSlider<T>::LNFB::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                               float minPosition, float maxPosition, juce::Slider::SliderStyle style,
                                               juce::Slider&)
{
    const auto isVertical = style == juce::Slider::LinearVertical;
    const auto fill = accent.withAlpha ((juce::uint8) 217);
    const auto edge = accent.brighter (0.7f).withAlpha ((juce::uint8) 51);
    const auto glassTop = juce::Colour::fromFloatRGBA (0.82f, 0.88f, 0.95f, 0.08f);
    const auto glassBottom = juce::Colour::fromFloatRGBA (0.10f, 0.12f, 0.14f, 0.65f);

    const auto cross = (float) (isVertical ? width : height);
    // This look's track is 30% of the cross size, with fully round ends.
    const auto t = 0.3f * cross;
    const auto r = t / 2.0f;
    const auto track = isVertical ? juce::Rectangle<float> ((float) x + (float) width / 2.0f - r, (float) y, t, (float) height)
                                  : juce::Rectangle<float> ((float) x, (float) y + (float) height / 2.0f - r, (float) width, t);

    g.setColour (juce::Colour (0xFF181C20));
    g.fillRoundedRectangle (track, r);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 64));
    g.drawRoundedRectangle (track, r, 1.0f);

    juce::Path range;
    if (isVertical)
    {
        // The filled span lies between the value and the minimum and maximum positions passed in.
        // With both at the same point it runs from that point to the value, on either side. For
        // example, both at 100 with the value at 60 give a span from 60 to 100. Vertically, the
        // value is first held at or below the top y.
        const auto p = juce::jmax ((float) y, position);
        const auto top = juce::jmin (maxPosition, p), bottom = juce::jmax (minPosition, p);
        range.addRoundedRectangle (track.getX(), top, t, bottom - top, r, r, true, true, true, true);
    }
    else
    {
        const auto left = juce::jmin (maxPosition, position), right = juce::jmax (minPosition, position);
        range.addRoundedRectangle (left, track.getY(), right - left, t, r, r, true, true, true, true);
    }
    g.setColour (fill);
    g.fillPath (range);

    // The glass overlay is inset 1.2 px. Its gradient runs top to bottom on a vertical track and
    // right to left on a horizontal one.
    const auto glass = shrink (track, 1.2f);
    if (isVertical)
        g.setGradientFill (juce::ColourGradient (glassTop, track.getX(), track.getY(), glassBottom, track.getX(),
                                                 track.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (glassTop, track.getRight(), track.getCentreY(), glassBottom, track.getX(),
                                                 track.getCentreY(), false));
    g.fillRoundedRectangle (glass, r - 1.2f);

    g.setColour (edge);
    // The edge line is drawn half a pixel inside the track so the 1.2 px stroke stays on it.
    g.drawRoundedRectangle (shrink (track, 0.5f), r - 0.5f, 1.2f);
}

// These are the only instantiations, matching the extern declarations in the header, so other
// files link to them instead of instantiating the template themselves.
template class ControlSlider<float>;
template class ControlSlider<int>;
