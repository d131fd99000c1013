#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ModButton.h"

#include <cstdint>

class Params;

// The "Warp" page of the wave shaping: stretch, warp, FM depth and ratio, peak width and steps, each
// a modulation target.
class WaveWarpComponent : public juce::Component
{
public:
    WaveWarpComponent (Params&, int sourceIndex);

    void resized () override;

    Params& params;
    const std::uint8_t sourceIndex;
    ControlLabel stretchLabel;
    ControlSlider<float> stretchSlider;
    ModButton stretchModButton;
    ControlLabel warpLabel;
    ControlSlider<float> warpSlider;
    ModButton warpModButton;
    ControlLabel fmDepthLabel;
    ControlSlider<float> fmDepthSlider;
    ModButton fmDepthModButton;
    ControlLabel fmRatioLabel;
    ControlSlider<float> fmRatioSlider;
    ModButton fmRatioModButton;
    ControlLabel peakWidthLabel;
    ControlSlider<float> peakWidthSlider;
    ModButton peakWidthModButton;
    ControlLabel stepsLabel;
    ControlSlider<int> stepsSlider;
    ModButton stepsModButton;

private:
    JUCE_DECLARE_NON_COPYABLE (WaveWarpComponent)
};
