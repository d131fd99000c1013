/*
 * Builds a captioned choice control that binds to a parameter. setup fills the combo box, sets the
 * accent and lays out the caption. attach ties the box to a parameter of an
 * AudioProcessorValueTreeState by ID. setItemIcons turns SVG text into two recoloured drawings per
 * item and hands them to the box's look-and-feel. The nested LNF paints the box body, a round
 * arrow button and the selected item's icon, and styles the popup list. setItemIcons reads the
 * box's current items, so call it after setup has added them.
 */
#include "ui/controls/ControlSelector.h"

#include "ui/controls/Theme.h"

namespace
{
    // Returns null when the text is not XML or its root element is not svg; setItemIcons stores a
    // null slot for such items.
    std::unique_ptr<juce::Drawable> parseSvgIcon (const juce::String& svgText)
    {
        const auto xml = juce::parseXML (svgText);
        if (xml == nullptr || ! xml->hasTagName ("svg"))
            return nullptr;
        return juce::Drawable::createFromSVG (*xml);
    }
}

//==============================================================================
void ControlSelector::ComboReloadOnSameSelection::mouseDown (const juce::MouseEvent& event)
{
    // Setting the selection to ID 0 without notification before the base class opens the popup
    // makes any pick, including the item that was shown, count as a change. It only does this when
    // the flag is set and the box is enabled.
    if (reloadOnSameSelection && isEnabled())
        setSelectedId (0, juce::dontSendNotification);

    // The base class then handles the click as usual, so the popup still opens.
    juce::ComboBox::mouseDown (event);
}

//==============================================================================
ControlSelector::ControlSelector()
{
    addAndMakeVisible (combo);
    // The box only keeps a pointer to lnf. lnf is declared after combo, so it is destroyed first,
    // which is why the destructor detaches it.
    combo.setLookAndFeel (&lnf);
    addAndMakeVisible (caption);
}

ControlSelector::~ControlSelector()
{
    // This detaches lnf in the destructor body, before any member is destroyed, so the box never
    // holds a pointer to a destroyed look-and-feel.
    combo.setLookAndFeel (nullptr);
    // This ends the parameter binding while the combo box and the icon arrays still exist.
    attachment.reset();
}

void ControlSelector::addItems (const juce::StringArray& choices, const juce::String& tooltip)
{
    // Clearing without notification keeps the refill from reporting a selection change to
    // listeners.
    combo.clear (juce::dontSendNotification);
    // Item IDs start at 1, so item i gets ID i + 1 and ID 0 stays free for "nothing selected",
    // which mouseDown relies on.
    combo.addItemList (choices, 1);
    combo.setTooltip (tooltip);
}

void ControlSelector::setup (const juce::String& captionText, const juce::String& tooltip,
                             const juce::StringArray& choices, juce::Colour accent)
{
    addItems (choices, tooltip);
    // The accent is forced fully opaque, whatever alpha the caller passed.
    lnf.accent = accent.withAlpha ((juce::uint8) 255);

    // An empty caption text means no caption row, and resized then gives the box the whole height.
    captionShown = captionText.isNotEmpty();
    if (captionShown)
        caption.setup (captionText, &labelFont, controlTextColour, juce::Justification::centredLeft);

    // This lays out again now, because captionShown may have changed without any change in size.
    resized();
}

void ControlSelector::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    // getParameter gives null for an unknown ID. next then stays empty, and the swap leaves the
    // control unbound.
    parameter = state.getParameter (parameterID);

    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> next;
    if (parameter != nullptr)
        next = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterID, combo);

    // After the swap the new attachment is active, and the previous one is destroyed when next
    // leaves scope, after its replacement exists.
    std::swap (attachment, next);
}

int ControlSelector::setItemIcons (const juce::StringArray& svgTexts, juce::Colour colour)
{
    // With no items, this returns the count at once and leaves the icon arrays as they were.
    const auto n = combo.getNumItems();
    if (n <= 0)
        return n;

    // A snapshot of the item texts, index-aligned with the icons, so the look can match an icon to
    // the text a box shows.
    juce::StringArray texts;
    for (int i = 0; i < n; ++i)
        texts.add (combo.getItemText (i));

    accentIcons.clear();
    whiteIcons.clear();

    // There is one slot per item. For an index past the end of svgTexts, JUCE's StringArray yields
    // an empty string, which fails to parse, so missing entries also become null slots.
    for (int i = 0; i < n; ++i)
    {
        // One parse gives two copies. In each, the placeholder colour is replaced, with the given
        // colour in one and with white in the other.
        if (auto drawing = parseSvgIcon (svgTexts[i]))
        {
            auto accentCopy = drawing->createCopy();
            auto whiteCopy = drawing->createCopy();
            accentCopy->replaceColour (iconPlaceholderColour, colour);
            whiteCopy->replaceColour (iconPlaceholderColour, juce::Colours::white);
            // release hands ownership of each copy to the OwnedArray.
            accentIcons.add (accentCopy.release());
            whiteIcons.add (whiteCopy.release());
        }
        else
        {
            // Null entries keep both arrays aligned with item indices, so item i's icon is always
            // at slot i.
            accentIcons.add (nullptr);
            whiteIcons.add (nullptr);
        }
    }

    // The icons reach the look only when the box's current look-and-feel is an IconComboLNF. It
    // receives pointers to these member arrays, which must therefore stay alive and unchanged
    // while it uses them.
    if (auto* look = dynamic_cast<IconComboLNF*> (&combo.getLookAndFeel()))
        look->setIcons (texts, &accentIcons, &whiteIcons);

    // A selected index of -1 (none) or 0 becomes 0, and any other index stays. For example, -1
    // gives 0 and 3 stays 3. No notification is sent, so the parameter is not touched.
    const auto k = combo.getSelectedItemIndex();
    combo.setSelectedItemIndex (k < 1 ? 0 : k, juce::dontSendNotification);

    combo.repaint();
    repaint();
    return n;
}

void ControlSelector::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (captionShown)
    {
        // The caption gets its preferred height, capped at the whole height, and the gap is capped
        // at what remains. For example, with height 40, caption 16 and gap 6, the box sits at y 22
        // with height 18. The box height is never negative.
        const auto ch = juce::jmin (h, caption.getPreferredHeight());
        caption.setBounds (0, 0, w, ch);
        const auto g = juce::jmin (controlGap, h - ch);
        combo.setBounds (0, ch + g, w, h - ch - g);
    }
    else
    {
        combo.setBounds (0, 0, w, h);
    }
}

//==============================================================================
void ControlSelector::LNF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The popup body is popupColour darkened by 0.6.
    g.fillAll (popupColour.darker (0.6f));
}

void ControlSelector::LNF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                              const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // Separators paint nothing. Every other item goes to drawPopupItem with this look's font and
    // accent.
    if (! isSeparator)
        drawPopupItem (g, area, isActive, isHighlighted, text, textFont, accent);
}

// The popup and the box both return textFont, so list text and box text use the same font.
juce::Font ControlSelector::LNF::getPopupMenuFont() { return textFont; }

void ControlSelector::LNF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                      int& idealWidth, int& idealHeight)
{
    // Item sizes are measured with textFont too, so the popup's sizing matches the font it draws
    // with.
    idealPopupItemSize (text, isSeparator, textFont, idealWidth, idealHeight);
}

juce::Font ControlSelector::LNF::getComboBoxFont (juce::ComboBox&) { return textFont; }

void ControlSelector::LNF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setFont (textFont);
    // When hasIcons is set, the label text is fully transparent, so the icon drawComboBox paints
    // shows in its place. Otherwise the text is drawn in the accent at alpha 250.
    label.setColour (juce::Label::textColourId,
                     hasIcons ? juce::Colour (0x00FFFFFF) : accent.withAlpha ((juce::uint8) 250));

    // The horizontal inset is 30% of the font height and the vertical inset is a sixth of the box
    // height. For example, a 20 px font in a 120 x 30 box gives textArea (6, 5, 108, 20). jmax
    // keeps tiny boxes from getting a negative size.
    const auto d = juce::roundToInt (0.3f * textFont.getHeight());
    const auto y = box.getHeight() / 6;
    // drawComboBox reads this stored rectangle to place the icon, so the icon uses the area set by
    // the last call here.
    textArea = { d, y, juce::jmax (0, box.getWidth() - 2 * d), juce::jmax (0, box.getHeight() - 2 * y) };
    label.setBounds (textArea);

    // The justification is set only when it differs, since this runs on every layout of the box.
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
}

void ControlSelector::LNF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    const auto s = uiScale;
    const auto w = (float) width, h = (float) height;
    // The corner radius is 26% of the height, capped at 12 scaled pixels.
    const auto corner = juce::jmin (0.26f * h, 12.0f * s);
    const juce::Rectangle<float> bounds (0.0f, 0.0f, w, h);

    g.setGradientFill (juce::ColourGradient (bodyColour.brighter (0.06f), 0.0f, 0.0f, bodyColour.darker (0.1f), w, h, false));
    g.fillRoundedRectangle (bounds, corner);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (bounds.reduced (0.5f * s), corner, s);

    // The inner panel is inset 1.5s at the sides and 2s at top and bottom, clamped to a
    // non-negative size.
    const auto inner = juce::Rectangle<float> (1.5f * s, 2.0f * s, juce::jmax (0.0f, w - 3.0f * s),
                                               juce::jmax (0.0f, h - 4.0f * s));
    g.setGradientFill (juce::ColourGradient (popupColour.brighter (0.06f), inner.getTopLeft(),
                                             popupColour.darker (0.08f), inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, 0.85f * corner);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (inner.reduced (0.6f * s), 0.82f * corner, s);

    // The arrow button is a circle of diameter 0.66 h, sitting 0.1 h from the right edge and
    // centred vertically. For example, w 120 and h 30 give L 19.8, bx 97.2 and by 5.1.
    const auto L = 0.66f * h;
    const auto bx = w - 0.1f * h - L, by = (h - L) / 2.0f;
    const auto cx = bx + L / 2.0f, cy = by + L / 2.0f;

    juce::Path groove;
    // The groove is an arc of radius 0.7 L around the button centre. It sweeps 110 degrees on the
    // left side, from upper-left to lower-left, measured in JUCE's clockwise-from-top angles.
    groove.addCentredArc (bx + 0.49f * L, cy, 0.7f * L, 0.7f * L, 0.0f, -0.6109f, -2.5307f, true);
    g.setColour (juce::Colours::black);
    g.strokePath (groove, juce::PathStrokeType (s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setGradientFill (juce::ColourGradient (popupColour.darker (0.12f), bx, by, popupColour.brighter (0.06f), bx + L,
                                             by + L, false));
    g.fillEllipse (bx, by, L, L);

    // This draws a downward triangle whose size scales with 0.32 L, centred on the button.
    const auto a = 0.32f * L;
    juce::Path arrow;
    arrow.addTriangle (cx, cy + 0.42f * a, cx - 0.56f * a, cy - 0.1f * a, cx + 0.56f * a, cy - 0.1f * a);
    g.setColour (accent.withAlpha ((juce::uint8) 242));
    g.fillPath (arrow);

    // The icon is looked up by the box's shown text in the accent list. Its height and width are
    // ratios of the text-area height, and it is inset by iconPadding at the left and stretched to
    // fit, ignoring its aspect ratio.
    if (const auto* icon = findIcon (accentIconList, box.getText()))
    {
        const auto th = (float) textArea.getHeight();
        const auto ih = juce::roundToInt (th * iconHeightRatio);
        const auto iw = juce::roundToInt (th * iconWidthRatio);
        const juce::Rectangle<float> target ((float) textArea.getX() + iconPadding,
                                             (float) textArea.getY() + th / 2.0f - (float) ih / 2.0f,
                                             juce::jmax (0.0f, (float) iw - 2.0f * iconPadding), (float) ih);
        icon->drawWithin (g, target, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}
