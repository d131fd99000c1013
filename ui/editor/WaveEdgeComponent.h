#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ControlToggle.h"

#include <cstdint>

class Params;

// The "Edge" page of the wave shaping: what happens to the wave at its two ends.
class WaveEdgeComponent : public juce::Component
{
public:
    WaveEdgeComponent (Params&, int sourceIndex);

    void resized () override;

    Params& params;
    const std::uint8_t sourceIndex;
    ControlRadio edgeModeRadio;
    ControlLabel edgeFadeLabel;
    ControlSlider<float> edgeFadeSlider;
    ControlToggle flipEdgesToggle;
    ControlToggle noisyEdgesToggle;

private:
    JUCE_DECLARE_NON_COPYABLE (WaveEdgeComponent)
};
