#pragma once

#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ControlToggle.h"
#include "ui/editor/SourcePanelSupport.h"

#include <cstdint>

class Params;

// How the source's complex wave becomes the oscillator's values: both planes combined by an operation,
// or one plane (or both hard-panned); absolute values, band-limiting, and the collapse of the wave
// function. Controls that do not apply to the current choices are hidden.
class WaveValuesComponent : public juce::Component
{
public:
    WaveValuesComponent (Params&, int sourceIndex);
    ~WaveValuesComponent () override;

    void resized () override;

    void valueModeChanged (int mode);
    void stereoPlanesChanged (bool on);
    void collapseModeChanged (int mode);

    // The drawings of the two value modes (two overlapping circles, one circle) in the icon colour
    // that the radio replaces.
    static const juce::StringArray valueModeIcons;

    SourcePanel::Reaction<int> valueModeReaction;
    SourcePanel::Reaction<bool> stereoReaction;
    SourcePanel::Reaction<int> collapseReaction;
    Params& params;
    const std::uint8_t sourceIndex;
    int valueMode = 0;
    bool stereoOn = false;
    ControlRadio valueModeRadio;
    ControlSelector combinedSelector;
    ControlLabel planesLabel;
    ControlButton imaginaryButton;
    ControlButton stereoButton;
    ControlToggle absToggle;
    ControlToggle bandlimitToggle;
    ControlRadio collapseRadio;
    ControlLabel shapeLabel;
    ControlSelector shapeSelector;

private:
    void showImaginaryButton ();

    JUCE_DECLARE_NON_COPYABLE (WaveValuesComponent)
};
