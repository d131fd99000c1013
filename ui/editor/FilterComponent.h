#pragma once

#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlSelector.h"
#include "ui/controls/ModButton.h"
#include "ui/controls/ControlBox.h"

#include <cstdint>

class Params;

// One voice filter, A (index 0) or B (index 1): its type, cutoff and Q. The main body owns both
// and shows the one its filter selector chooses.
class FilterComponent : public juce::Component
{
public:
    FilterComponent (Params& params, int filterIndex);
    ~FilterComponent () override;

    void resized () override;

    Params& params;
    const std::uint8_t filterIndex;
    ControlSelector typeSelector;
    ControlKnob<float> cutoffKnob;
    ModButton cutoffModButton;
    ControlBox<float> qBox;
    ModButton qModButton;

private:
    JUCE_DECLARE_NON_COPYABLE (FilterComponent)
};
