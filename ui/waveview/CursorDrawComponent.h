#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDToggle.h"

class Params;

// The DRAW settings of a source's cursor panel: erasing, and external drawing through the X and Y
// parameters that a host or controller can move.
class CursorDrawComponent : public juce::Component
{
public:
    CursorDrawComponent (Params& params, int sourceIndex);
    ~CursorDrawComponent () override;

    void resized () override;

    Params& params;
    const juce::uint8 sourceIndex;
    LCDToggle eraseToggle;
    LCDToggle extDrawToggle;
    ControlLabel xCaption;
    LCDBox<float> xBox;
    ControlLabel yCaption;
    LCDBox<float> yBox;

private:
    JUCE_DECLARE_NON_COPYABLE (CursorDrawComponent)
};
