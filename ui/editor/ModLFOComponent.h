#pragma once

#include "core/MessageThreadHandOff.h"
#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ModButton.h"

#include <cstdint>
#include <functional>

class Params;

// The settings page of one LFO (index 0 or 1): shape, sync, rate, retrigger and phase. It shows
// the Hz rate knob or the synced one, following the LFO's sync parameter.
class ModLFOComponent : public juce::Component
{
public:
    ModLFOComponent (Params& params, int lfoIndex);
    ~ModLFOComponent () override;

    void resized () override;

    // Shows the synced rate knob when synced, else the Hz one; the modulation button stays.
    void syncChanged (bool synced);

private:
    std::function<void ()> syncUnsubscribe;

public:
    Params& params;
    const std::uint8_t lfoIndex;
    ControlSelector shapeSelector;
    ControlButton syncButton;
    ControlKnob<float> rateHzKnob;
    ControlKnob<int> rateSyncKnob;
    ModButton rateModButton;
    ControlButton retrigButton;
    ControlBox<float> phaseBox;

private:
    // Sync may change on the audio thread (automation); the hand-off brings it to the message thread.
    MessageThreadHandOff<bool> syncHandOff { [this] (bool synced) { syncChanged (synced); } };

    JUCE_DECLARE_NON_COPYABLE (ModLFOComponent)
};
