#pragma once

#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlToggle.h"
#include "ui/controls/ModButton.h"
#include "ui/editor/SourcePanelSupport.h"

#include <cstdint>

class Params;

// When the source's wave starts again from its initial state: on legato notes, and automatically at
// a rate in milliseconds or in synced note divisions. The rate controls show only while automatic
// re-initialisation is on, and only the knob of the chosen unit.
class ReinitComponent : public juce::Component
{
public:
    ReinitComponent (Params&, int sourceIndex);
    ~ReinitComponent () override;

    void resized () override;

    void autoReinitChanged (bool on);
    void autoReinitSyncChanged (bool synced);

    SourcePanel::Reaction<bool> autoReinitReaction;
    SourcePanel::Reaction<bool> syncReaction;
    Params& params;
    const std::uint8_t sourceIndex;
    bool autoReinitOn = false;
    bool syncOn = true;
    ControlLabel titleLabel;
    ControlToggle legatoToggle;
    ControlToggle autoToggle;
    ControlButton syncButton;
    ControlKnob<float> rateMsKnob;
    ControlKnob<int> rateSyncKnob;
    ModButton rateModButton;

private:
    void showRateKnobs ();

    JUCE_DECLARE_NON_COPYABLE (ReinitComponent)
};
