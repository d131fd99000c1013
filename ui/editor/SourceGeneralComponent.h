#pragma once

#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlKnob.h"
#include "ui/controls/ModButton.h"

#include <cstdint>

class Params;

// The general settings of one source: transposition with fine tuning, gain and pan.
class SourceGeneralComponent : public juce::Component
{
public:
    SourceGeneralComponent (Params&, int sourceIndex);

    void resized () override;

    Params& params;
    const std::uint8_t sourceIndex;
    ControlKnob<int> transposeKnob;
    ModButton pitchModButton;
    ControlBox<float> fineBox;
    ControlBox<float> gainBox;
    ModButton gainModButton;
    ControlBox<float> panBox;
    ModButton panModButton;

private:
    JUCE_DECLARE_NON_COPYABLE (SourceGeneralComponent)
};
