/*
 * Lays out and paints a segmented radio group. layoutButtons sizes each option button from its
 * text and splits the width (or the height, when vertical) among the buttons with distribute. The
 * LNF draws each button as one segment of a rounded pill. setAccentColour stores each button's
 * segment index, count and first/last role in its properties, and drawButtonBackground reads them
 * back to choose which corners to round and which joins to mask. setAccentColour therefore has to
 * run after setOptions has made the buttons, and it also copies the group's vertical flag into the
 * LNF.
 */
#include "ui/controls/ControlRadio.h"

#include "ui/controls/Theme.h"

#include <cmath>

namespace
{
    // Shares total among items in proportion to their natural sizes when they do not fit, else
    // gives each its natural size plus an even share of what is left over.
    juce::Array<int> distribute (const juce::Array<int>& natural, int total)
    {
        const auto n = natural.size();
        auto sum = 0;
        for (auto v : natural)
            sum += v;

        juce::Array<int> sizes;
        // Shrinking case, for example natural {30, 50} into 60 (sum 80): floor gives 22 and 37,
        // used is 59, and the loop below adds the missing pixel to the first item, giving {23,
        // 37}.
        if (total < sum)
        {
            auto used = 0;
            for (auto v : natural)
            {
                sizes.add ((int) std::floor ((double) v * (double) total / (double) sum));
                used += sizes.getLast();
            }
            // Flooring loses less than one pixel per item, so the shortfall is under n and is
            // handed out one pixel at a time from the first item.
            for (int i = 0; i < n && used < total; ++i, ++used)
                sizes.getReference (i) += 1;
        }
        else
        {
            // Growing case, for example natural {30, 50} into 85: extra is 5, per is 2 and rem is
            // 1, giving {33, 52}.
            const auto extra = total - sum, per = extra / n, rem = extra - per * n;
            for (int i = 0; i < n; ++i)
                sizes.add (natural[i] + per + (i < rem ? 1 : 0));
        }
        return sizes;
    }

    float brightnessTimes (juce::Colour c, float factor)
    {
        return juce::jmin (1.0f, c.getBrightness() * factor);
    }

    juce::Colour withBrightness (juce::Colour c, float brightness)
    {
        return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), brightness, c.getFloatAlpha());
    }
}

ControlRadio::ControlRadio() { addAndMakeVisible (caption); }

ControlRadio::~ControlRadio() { detachLookFromButtons(); }

void ControlRadio::setAccentColour (juce::Colour colour)
{
    if (buttons.isEmpty())
        return;

    // The accent is forced opaque, and the three other colours are reset to fixed values on every
    // call.
    lnf.accent = colour.withAlpha ((juce::uint8) 255);
    lnf.baseColour = juce::Colour (0xFF171A1C);
    lnf.outlineColour = juce::Colour (0xFF6F7A82);
    lnf.rimColour = juce::Colour (0xFF0F1214);
    lnf.vertical = vertical;

    const auto n = buttons.size();
    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons[i];
        auto& props = button->getProperties();
        props.set ("segmentIndex", i);
        props.set ("segmentCount", n);
        props.set ("isFirst", i == 0);
        props.set ("isLast", i == n - 1);
        // The LNF is installed only when it is not already the button's look, and connected-edge
        // flags are cleared because the segment shape comes from the properties set above.
        if (&button->getLookAndFeel() != &lnf)
            button->setLookAndFeel (&lnf);
        if (button->getConnectedEdgeFlags() != 0)
            button->setConnectedEdges (0);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    }
}

void ControlRadio::layoutButtons()
{
    const auto W = getWidth(), H = getHeight();
    auto y0 = 0, R = H;
    // The caption's height is clamped to H and the gap to what remains. After this, y0 is the top
    // of the button area and R is its height.
    if (showCaption)
    {
        const auto ch = juce::jmin (caption.getPreferredHeight(), H);
        caption.setBounds (0, 0, W, ch);
        R = H - ch;
        const auto gap = juce::jmin (controlGap, R);
        y0 = ch + gap;
        R -= gap;
    }

    if (buttons.isEmpty())
        return;

    const auto n = buttons.size();
    const auto s = uiScale;
    if (! vertical)
    {
        // In a row, the button height is rowHeight plus, when the caption is shown, the caption
        // height and gap. It is clamped to R and centred vertically within R.
        const auto bh = juce::jmin ((showCaption ? caption.getPreferredHeight() + controlGap : 0) + rowHeight, R);
        const auto yb = (R - bh) / 2 + y0;

        juce::Array<int> natural;
        for (auto* b : buttons)
            natural.add (juce::roundToInt (textFont.getStringWidthFloat (b->getButtonText())) + 2 * juce::roundToInt (14.0f * s));
        const auto widths = distribute (natural, W);

        auto x = 0;
        for (int i = 0; i < n; ++i)
        {
            // The last button takes whatever width is left, so the row ends exactly at W despite
            // rounding.
            const auto wi = i == n - 1 ? W - x : widths[i];
            buttons[i]->setBounds (x, yb, wi, bh);
            x += wi;
        }
    }
    else
    {
        juce::Array<int> natural;
        for (int i = 0; i < n; ++i)
            natural.add (juce::roundToInt (textFont.getHeight()) + 2 * juce::roundToInt (10.0f * s));
        const auto heights = distribute (natural, R);

        auto y = y0;
        for (int i = 0; i < n; ++i)
        {
            // The last stacked button runs to the bottom of the area (y0 + R).
            const auto hi = i == n - 1 ? R + y0 - y : heights[i];
            buttons[i]->setBounds (0, y, W, hi);
            y += hi;
        }
    }
}

//==============================================================================
juce::Font ControlRadio::LNF::getTextButtonFont (juce::TextButton&, int) { return textFont; }

void ControlRadio::LNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    const auto s = uiScale;
    const auto W = (float) button.getWidth(), H = (float) button.getHeight();
    // A radius of half the thickness rounds the outer ends into full semicircles.
    const auto r = 0.5f * (vertical ? W : H);
    const auto& props = button.getProperties();
    // A button without segment properties counts as a single segment and is drawn as a whole pill.
    const auto n = props.contains ("segmentCount") ? (int) props["segmentCount"] : 1;
    const auto isFirst = (bool) props.getWithDefault ("isFirst", false);
    const auto isLast = (bool) props.getWithDefault ("isLast", false);
    const auto on = button.getToggleState();
    const auto enabled = button.isEnabled();
    const auto isHovered = enabled && highlighted, isPressed = enabled && down;

    // At scale 1 a multi-segment shape extends 0.25 px past each side horizontally; at other
    // scales it does not.
    const auto e = s == 1.0f ? 0.25f * s : 0.0f;
    juce::Path shape;
    if (n == 1)
    {
        shape.addRoundedRectangle (0.0f, 0.0f, W, H, r);
    }
    else
    {
        // Corners: in a row, the first segment rounds its left pair and the last its right pair;
        // in a column, the top and bottom pairs. Middle segments stay square.
        const auto leading = isFirst, trailing = ! isFirst && isLast;
        const auto tl = leading, tr = vertical ? leading : trailing;
        const auto bl = vertical ? trailing : leading, br = trailing;
        shape.addRoundedRectangle (-e, 0.0f, W + 2.0f * e, H, r, r, tl, tr, bl, br);
    }

    g.setGradientFill (juce::ColourGradient (withBrightness (rimColour, brightnessTimes (rimColour, 1.02f)), -e, 0.0f,
                                             withBrightness (rimColour, brightnessTimes (rimColour, 0.96f)), -e, H, false));
    g.fillPath (shape);

    auto fill = baseColour;
    // Pressing darkens the base by 5% and hovering brightens it by 2% (capped at 1); a disabled
    // button gets neither, because of the enabled checks above.
    if (isPressed)
        fill = withBrightness (baseColour, baseColour.getBrightness() * 0.95f);
    else if (isHovered)
        fill = withBrightness (baseColour, brightnessTimes (baseColour, 1.02f));
    g.setColour (fill);
    g.fillPath (shape);

    // The stroke is 3% of the thickness, and the outline sits 3 * s in at the outer ends and 2 * s
    // in at the joins. At scale 1 the box grows by one pixel (a).
    const auto sw = 0.03f * (vertical ? W : H);
    const auto a = s == 1.0f ? s : 0.0f;
    const auto lead = isFirst ? 3.0f * s : 2.0f * s;
    const auto trail = isLast ? 3.0f * s : 2.0f * s;
    float x, y, width, height;
    if (! vertical)
    {
        x = lead + sw / 2.0f;
        y = 3.0f * s + sw / 2.0f;
        width = W - (lead + trail) - sw + a;
        height = H - 6.0f * s - sw + a;
    }
    else
    {
        x = 3.0f * s + sw / 2.0f;
        y = lead + sw / 2.0f;
        width = W - 6.0f * s - sw + a;
        height = H - (lead + trail) - sw + a;
    }

    float right, bottom, c;
    if (s == 1.0f)
    {
        // At scale 1 every edge is snapped to the physical pixel grid: with k = 1.5, a value of
        // 3.4 becomes round(5.1) / 1.5, about 3.333. Right and bottom are snapped on their own
        // rather than derived from the snapped width.
        const auto k = juce::Desktop::getInstance().getGlobalScaleFactor();
        const auto snap = [k] (float v) { return std::round (v * k) / k; };
        x = snap (x);
        y = snap (y);
        width = snap (width);
        height = snap (height);
        right = snap (x + width);
        bottom = snap (y + height);
        c = snap (0.5f * (vertical ? width : height));
    }
    else
    {
        right = x + width;
        bottom = y + height;
        c = 0.5f * (vertical ? width : height);
    }

    const juce::Rectangle<float> box (x, y, right - x, bottom - y);
    juce::Path outline;
    // The first segment rounds only its leading corners and the last only its trailing ones;
    // middle segments get a plain rectangle.
    if (isFirst)
        outline.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), c, c, true,
                                     vertical, ! vertical, false);
    else if (isLast)
        outline.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), c, c, false,
                                     ! vertical, vertical, true);
    else
        outline.addRectangle (box);

    // A selected segment is outlined in the accent, and every other segment in outlineColour.
    g.setColour (on ? accent : outlineColour);
    g.strokePath (outline, juce::PathStrokeType (sw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Join marks hide the outline where a segment meets its neighbour.
    g.setColour (baseColour);
    // Cases: a first-only segment masks only its trailing edge, a last-only segment only its
    // leading edge, and middle or lone segments mask both. Each mask is 2 * sw wide and centred on
    // that edge.
    const auto markLeadingEdge = isLast || ! isFirst;
    const auto markTrailingEdge = isFirst || ! isLast;
    if (! vertical)
    {
        if (markLeadingEdge)
            g.fillRect (juce::Rectangle<float> (x - sw, y - sw, 2.0f * sw, bottom - y + 2.0f * sw));
        if (markTrailingEdge)
            g.fillRect (juce::Rectangle<float> (right - sw, y - sw, 2.0f * sw, bottom - y + 2.0f * sw));
    }
    else
    {
        if (markLeadingEdge)
            g.fillRect (juce::Rectangle<float> (x - sw, y - sw, right - x + 2.0f * sw, 2.0f * sw));
        if (markTrailingEdge)
            g.fillRect (juce::Rectangle<float> (x - sw, bottom - sw, right - x + 2.0f * sw, 2.0f * sw));
    }
}

void ControlRadio::LNF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto s = uiScale;
    const auto W = button.getWidth(), H = button.getHeight();
    // The vertical padding is the larger of 2 * s and a sixth of the height. The text is fitted to
    // one centred line, in the accent when selected.
    const auto py = juce::jmax (juce::roundToInt (2.0f * s), H / 6);
    const auto px = juce::roundToInt (8.0f * s);
    g.setColour (button.getToggleState() ? accent : secondaryTextColour);
    g.setFont (textFont);
    g.drawFittedText (button.getButtonText(), px, py, juce::jmax (W - 2 * px, 0), juce::jmax (H - 2 * py, 0),
                      juce::Justification::centred, 1);
}
