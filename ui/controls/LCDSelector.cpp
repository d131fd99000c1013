/*
 * Gives the choice control an LCD look on its combo box. It draws eight bracket rectangles around
 * the box, with the value text centred in accent or an accent icon in its place. Popup items are
 * drawn through the shared icon state in lcdSmallFont. positionComboBoxText stores textArea, and
 * drawComboBox reads it to place the icon, so the icon follows the last text layout. setup adds
 * the items, sets accent and hideText, installs the look and hides the caption.
 */
#include "ui/controls/LCDSelector.h"

#include "ui/controls/Theme.h"

LCDSelector::~LCDSelector()
{
    // The look is removed only if it is still installed, because lcdLnf is destroyed together with
    // this object.
    if (&combo.getLookAndFeel() == &lcdLnf)
        combo.setLookAndFeel (nullptr);
}

void LCDSelector::setup (const juce::String& tooltip, const juce::StringArray& choices, juce::Colour accent,
                         bool hideText)
{
    addItems (choices, tooltip);
    // The accent is stored opaque; each drawing step applies its own alpha.
    lcdLnf.accent = accent.withAlpha ((juce::uint8) 255);
    lcdLnf.hideText = hideText;
    // The look is compared before it is set, so repeated setup calls do not install it again.
    if (&combo.getLookAndFeel() != &lcdLnf)
        combo.setLookAndFeel (&lcdLnf);

    captionShown = false;
    resized();
}

//==============================================================================
void LCDSelector::LNF::drawPopupMenuBackground (juce::Graphics& g, int, int) { g.fillAll (popupColour.darker (0.6f)); }

void LCDSelector::LNF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                          const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // Separators draw nothing, though idealPopupItemSize still gives them half the font height.
    if (! isSeparator)
        drawPopupItem (g, area, isActive, isHighlighted, text, lcdSmallFont, accent);
}

juce::Font LCDSelector::LNF::getPopupMenuFont() { return lcdSmallFont; }

void LCDSelector::LNF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                                  int& idealHeight)
{
    idealPopupItemSize (text, isSeparator, lcdSmallFont, idealWidth, idealHeight);
}

juce::Font LCDSelector::LNF::getComboBoxFont (juce::ComboBox&) { return lcdSmallFont; }

void LCDSelector::LNF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto s = uiScale;
    label.setFont (lcdSmallFont);
    // With hideText, or while icons are set, the label's text is fully transparent, so only the
    // icon, or nothing, shows there.
    label.setColour (juce::Label::textColourId,
                     hideText || hasIcons ? juce::Colour (0x00FFFFFF) : accent.withAlpha ((juce::uint8) 250));

    const auto fh = lcdSmallFont.getHeight();
    const auto dy = juce::jmax (juce::roundToInt (0.2f * fh), juce::roundToInt (2.0f * s));
    const auto dx = juce::jmax (juce::roundToInt (0.4f * fh), juce::roundToInt (6.0f * s));
    // The text area is inset by 20% of the font height vertically and 40% horizontally, with at
    // least 2 and 6 scaled pixels.
    textArea = { dx, dy, juce::jmax (0, box.getWidth() - 2 * dx), juce::jmax (0, box.getHeight() - 2 * dy) };
    label.setBounds (textArea);

    // Each label property is set only when it differs from the wanted value.
    if (label.getJustificationType() != juce::Justification::centred)
        label.setJustificationType (juce::Justification::centred);
    if (label.getBorderSize() != juce::BorderSize<int> (0))
        label.setBorderSize (juce::BorderSize<int> (0));
    if (label.getMinimumHorizontalScale() != 1.0f)
        label.setMinimumHorizontalScale (1.0f);
}

juce::Colour LCDSelector::LNF::bracketColour (const juce::ComboBox& box, bool isButtonDown) const
{
    auto colour = accent.withAlpha ((juce::uint8) 250);
    // Focus or a held button brightens the accent; a disabled box then overrides the alpha to 140.
    if (box.hasKeyboardFocus (true) || isButtonDown)
        colour = colour.brighter (focusBrighten).withAlpha ((juce::uint8) 250);
    if (! box.isEnabled())
        colour = colour.withAlpha ((juce::uint8) 140);
    return colour;
}

void LCDSelector::LNF::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     juce::ComboBox& box)
{
    const auto s = uiScale;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto k = insetFactor * s;
    const auto iw = juce::jmax (0.0f, (float) width - 2.0f * k), ih = juce::jmax (0.0f, (float) height - 2.0f * k);
    // Nothing is drawn when the inset leaves no area.
    if (iw <= 0.0f || ih <= 0.0f)
        return;

    g.setColour (bracketColour (box, isButtonDown));

    // Arm length b is bracketRatio of the shorter inner side, at least 2 scaled pixels. Each
    // corner is one horizontal and one vertical rectangle of thickness t, meeting at the corner.
    const auto b = juce::jmax (bracketRatio * juce::jmin (iw, ih), 2.0f * s);
    const auto t = juce::jlimit (1.0f, 3.0f, lineFactor) * s;
    const auto R = k + iw, B = k + ih;
    g.fillRect (k, k, b, t);
    g.fillRect (k, k, t, b);
    g.fillRect (R - b, k, b, t);
    g.fillRect (R - t, k, t, b);
    g.fillRect (k, B - t, b, t);
    g.fillRect (k, B - b, t, b);
    g.fillRect (R - b, B - t, b, t);
    g.fillRect (R - t, B - b, t, b);

    // The icon is looked up by the box's current text; with no list or no match, only the brackets
    // are drawn.
    if (const auto* icon = findIcon (accentIconList, box.getText()))
    {
        const auto tx = (float) textArea.getX(), ty = (float) textArea.getY();
        const auto tw = (float) textArea.getWidth(), th = (float) textArea.getHeight();
        // The icon is centred in textArea, shifted right 2 scaled pixels and narrowed by 4. E.g.
        // th=10 with defaults gives w=16 and h=7.
        const auto w = (float) juce::roundToInt (th * iconWidthRatio);
        const auto h = (float) juce::roundToInt (th * iconHeightRatio * 1.4f);
        const juce::Rectangle<float> target (tx + tw / 2.0f - w / 2.0f + 2.0f * s, ty + th / 2.0f - h / 2.0f,
                                             juce::jmax (0.0f, w - 4.0f * s), h);
        icon->drawWithin (g, target, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}
