#pragma once

#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ModButton.h"
#include "ui/editor/SourcePanelSupport.h"

#include <cstdint>

class Params;

// The "Amp" page of the wave shaping: gain before and after the clip stage, the clip mode with the
// compression threshold (shown only for "Compress"), smoothing and damping.
class WaveAmpComponent : public juce::Component
{
public:
    WaveAmpComponent (Params&, int sourceIndex);
    ~WaveAmpComponent () override;

    void resized () override;

    void clipModeChanged (int mode);

    static constexpr int compressMode = 4;

    SourcePanel::Reaction<int> clipModeReaction;
    Params& params;
    const std::uint8_t sourceIndex;
    ControlSelector clipModeSelector;
    ControlBox<float> thresholdBox;
    ControlLabel preGainLabel;
    ControlSlider<float> preGainSlider;
    ModButton preGainModButton;
    ControlLabel postGainLabel;
    ControlSlider<float> postGainSlider;
    ControlLabel smoothLabel;
    ControlSlider<float> smoothSlider;
    ModButton smoothModButton;
    ControlLabel dampLabel;
    ControlSlider<float> dampSlider;

private:
    JUCE_DECLARE_NON_COPYABLE (WaveAmpComponent)
};
