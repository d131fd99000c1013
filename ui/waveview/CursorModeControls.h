#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDSelector.h"
#include "ui/controls/LCDToggle.h"
#include "ui/waveview/CursorModePanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Set-up shared by the mode panels of the cursor panel: every control binds to one of its source's
// tool parameters by ID (the base ID followed by "I" or "II").
namespace CursorModeControls
{
    void setUpCaption (ControlLabel& caption, const juce::String& text);
    void setUpBox (LCDBox<float>& box, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& tooltip, juce::Colour accent);
    void setUpSelector (LCDSelector& selector, juce::AudioProcessorValueTreeState& state,
                        const juce::String& parameterID, const juce::String& tooltip, const juce::StringArray& items,
                        juce::Colour accent, bool hideText);
    void setUpToggle (LCDToggle& toggle, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& text, const juce::String& tooltip, juce::Colour accent);

    // The upper row of the particle and wave panels, row-centred: a leading control an LCD box wide,
    // then two caption-and-box pairs, each after a gap of gapFraction of the width, with boxes
    // r(5 × scale) narrower than an LCD box.
    void placeLeadAndTwoPairs (int panelWidth, const CursorModePanelLayout::Rows& rows, float gapFraction,
                               juce::Component& lead, ControlLabel& firstCaption, juce::Component& firstBox,
                               ControlLabel& secondCaption, juce::Component& secondBox);

    // A caption and its box side by side, the pair centred on the whole panel width.
    void placeCentredPair (ControlLabel& caption, juce::Component& box, int panelWidth, juce::Rectangle<int> row,
                           bool rowCentred);
}
