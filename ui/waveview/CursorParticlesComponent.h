#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDSelector.h"

class Params;

// The PARTICLE settings of a source's cursor panel: the shape, velocity, width and imaginary phase
// of the wave packet that a click places. The cursor box reads the same parameters.
class CursorParticlesComponent : public juce::Component
{
public:
    CursorParticlesComponent (Params& params, int sourceIndex);
    ~CursorParticlesComponent () override;

    void resized () override;

    Params& params;
    const juce::uint8 sourceIndex;
    LCDSelector shapeSelector;
    ControlLabel velocityCaption;
    LCDBox<float> velocityBox;
    ControlLabel widthCaption;
    LCDBox<float> widthBox;
    ControlLabel phaseCaption;
    LCDBox<float> phaseBox;

private:
    JUCE_DECLARE_NON_COPYABLE (CursorParticlesComponent)
};
