/*
 * Keeps the item texts and two borrowed icon lists that a selector look uses to map an item's text
 * to an icon. It also draws popup items and gives their ideal size. findIcon looks the text up in
 * itemTexts and uses the same index into the given list. drawPopupItem draws a highlight band,
 * then the white icon, or the text when no icon is found.
 */
#include "ui/controls/IconComboLNF.h"

#include "ui/controls/Theme.h"

// The lists are kept as pointers, so they must outlive the time the icons stay set.
void ComboIconState::setIcons (const juce::StringArray& texts, const juce::OwnedArray<juce::Drawable>* accentList,
                               const juce::OwnedArray<juce::Drawable>* whiteList)
{
    hasIcons = true;
    itemTexts = texts;
    accentIconList = accentList;
    whiteIconList = whiteList;
}

void ComboIconState::clearIcons()
{
    hasIcons = false;
    itemTexts.clear();
    accentIconList = nullptr;
    whiteIconList = nullptr;
}

const juce::Drawable* ComboIconState::findIcon (const juce::OwnedArray<juce::Drawable>* list,
                                                const juce::String& text) const
{
    if (! hasIcons || list == nullptr)
        return nullptr;

    // A text that is not found (-1), or an index past the list's end, gives no icon; e.g. four
    // texts with three icons give nullptr for the fourth.
    const auto index = itemTexts.indexOf (text);
    return juce::isPositiveAndBelow (index, list->size()) ? (*list)[index] : nullptr;
}

void ComboIconState::drawPopupItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isActive,
                                    bool isHighlighted, const juce::String& text, const juce::Font& font,
                                    juce::Colour accent) const
{
    const auto s = uiScale;
    const auto a2 = juce::roundToInt (2.0f * s), a3 = juce::roundToInt (3.0f * s);
    // The highlight band extends three scaled pixels past the item on each side and shrinks by two
    // at the top and bottom; sizes are floored at zero.
    const juce::Rectangle<float> hl ((float) (area.getX() - a3), (float) (area.getY() + a2),
                                     (float) juce::jmax (0, area.getWidth() + 2 * a3),
                                     (float) juce::jmax (0, area.getHeight() - 2 * a2));

    if (isHighlighted && isActive)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 31));
        g.fillRect (hl);
        g.setColour (accent.withAlpha ((juce::uint8) 89));
        g.drawRect (hl, s);
    }

    // A found icon replaces the text and the method returns, so icon items never show their text.
    if (const auto* icon = findIcon (whiteIconList, text))
    {
        // With defaults and a band 20 high: ih=10, iw=roundToInt(43.4)=43, p=8, target width
        // 43-16=27.
        const auto ih = juce::roundToInt (hl.getHeight() * iconHeightRatio);
        const auto iw = juce::roundToInt (hl.getHeight() * iconWidthRatio * 1.4f);
        const auto p = iconPadding + 4.0f;
        const juce::Rectangle<float> target ((float) (int) (hl.getX() + p),
                                             (float) (int) (hl.getY() + hl.getHeight() / 2.0f - (float) ih / 2.0f),
                                             juce::jmax (0.0f, (float) iw - 2.0f * p), (float) ih);
        icon->drawWithin (g, target, juce::RectanglePlacement::stretchToFit, 1.0f);
        return;
    }

    const auto margin = juce::roundToInt (12.0f * s);
    g.setFont (font);
    // Inactive items draw dimmer text, at alpha 115 instead of 235, inset by 12 scaled pixels on
    // each side.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isActive ? 235 : 115)));
    g.drawText (text, area.getX() + margin, area.getY(), juce::jmax (0, area.getWidth() - 2 * margin),
                area.getHeight(), juce::Justification::centredLeft, true);
}

void ComboIconState::idealPopupItemSize (const juce::String& text, bool isSeparator, const juce::Font& font,
                                         int& idealWidth, int& idealHeight)
{
    const auto s = uiScale;
    // Separators get no width and half the font height.
    if (isSeparator)
    {
        idealWidth = 0;
        idealHeight = juce::roundToInt (font.getHeight()) / 2;
        return;
    }

    // Other items are the font height plus 8 scaled pixels high and the text width plus 28 scaled
    // pixels wide.
    idealHeight = juce::roundToInt (font.getHeight()) + juce::roundToInt (8.0f * s);
    idealWidth = juce::roundToInt (font.getStringWidthFloat (text)) + juce::roundToInt (28.0f * s);
}
