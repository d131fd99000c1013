/*
 * Holds the set-up and placement helpers that the cursor mode panels share. Each set-up call binds
 * a control to an AudioProcessorValueTreeState parameter by ID and styles it with the source's
 * accent. The two placement helpers size the controls from lcdBoxWidth and lcdRowHeight.
 */
#include "ui/waveview/CursorModeControls.h"

#include "ui/controls/Theme.h"

namespace CursorModeControls
{
    void setUpCaption (ControlLabel& caption, const juce::String& text)
    {
        caption.setup (text, &lcdFont, juce::Colour (0xFFFFFFFF), juce::Justification::centredLeft);
    }

    void setUpBox (LCDBox<float>& box, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& tooltip, juce::Colour accent)
    {
        box.attach (state, parameterID);
        box.setLabel ({}, false, tooltip, accent);
    }

    void setUpSelector (LCDSelector& selector, juce::AudioProcessorValueTreeState& state,
                        const juce::String& parameterID, const juce::String& tooltip, const juce::StringArray& items,
                        juce::Colour accent, bool hideText)
    {
        // Unlike setUpToggle, this helper sets up the selector before attaching it.
        selector.setup (tooltip, items, accent, hideText);
        selector.attach (state, parameterID);
    }

    void setUpToggle (LCDToggle& toggle, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& text, const juce::String& tooltip, juce::Colour accent)
    {
        toggle.attach (state, parameterID);
        toggle.setup (text, tooltip, accent);
    }

    void placeLeadAndTwoPairs (int panelWidth, const CursorModePanelLayout::Rows& rows, float gapFraction,
                               juce::Component& lead, ControlLabel& firstCaption, juce::Component& firstBox,
                               ControlLabel& secondCaption, juce::Component& secondBox)
    {
        using namespace CursorModePanelLayout;
        // With lcdBoxWidth 80 and uiScale 2, the two pair boxes are 70 wide while the lead stays
        // 80.
        const auto narrowBox = lcdBoxWidth - juce::roundToInt (5.0f * uiScale);
        const auto pairGap = juce::roundToInt (gapFraction * (float)panelWidth);
        // The row is centred vertically in the upper row: upperY 6, upperHeight 88 and
        // lcdRowHeight 24 give y = 38. A row shorter than lcdRowHeight gives a negative offset, so
        // the controls start above it.
        placeFromLeft (panelWidth, rows.upperY + (rows.upperHeight - lcdRowHeight) / 2, lcdRowHeight,
                       { { &lead, lcdBoxWidth }, gap (pairGap), { &firstCaption, firstCaption.getPreferredWidth () },
                         { &firstBox, narrowBox }, gap (pairGap), { &secondCaption, secondCaption.getPreferredWidth () },
                         { &secondBox, narrowBox } });
    }

    void placeCentredPair (ControlLabel& caption, juce::Component& box, int panelWidth, juce::Rectangle<int> row,
                           bool rowCentred)
    {
        const auto captionWidth = caption.getPreferredWidth ();
        // Centres caption plus box on the panel: panelWidth 400, lcdBoxWidth 80 and a 40-wide
        // caption put the caption at 140 and the box at 180. The row's own x is ignored.
        const auto x = (panelWidth - (lcdBoxWidth + captionWidth)) / 2;
        // Without rowCentred, both controls fill the row from its top at the row's full height.
        const auto height = rowCentred ? lcdRowHeight : row.getHeight ();
        const auto y = rowCentred ? row.getY () + (row.getHeight () - lcdRowHeight) / 2 : row.getY ();
        caption.setBounds (x, y, captionWidth, height);
        box.setBounds (x + captionWidth, y, lcdBoxWidth, height);
    }
}
