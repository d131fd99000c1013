#pragma once

#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlSlider.h"

#include <cstdint>

class Params;

// The settings page of one modulation envelope (index 0 or 1): legato, the four ADSR sliders and
// the number of repetitions.
class ModEnvComponent : public juce::Component
{
public:
    ModEnvComponent (Params& params, int envIndex);
    ~ModEnvComponent () override;

    void resized () override;

    Params& params;
    const std::uint8_t envIndex;
    ControlButton legatoButton;
    ControlSlider<float> attackSlider;
    ControlSlider<float> decaySlider;
    ControlSlider<float> sustainSlider;
    ControlSlider<float> releaseSlider;
    ControlLabel repsLabel;
    ControlBox<int> repsBox;

private:
    JUCE_DECLARE_NON_COPYABLE (ModEnvComponent)
};
