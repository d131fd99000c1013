/*
 * Declares the global panel holding spread, drive and portamento controls; the constructor binds
 * each to its parameter and resized places them.
 */
#pragma once

#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlKnob.h"

class Params;

// Stereo spread, drive and portamento of the whole instrument.
class GlobalComponent : public juce::Component
{
public:
    explicit GlobalComponent (Params& params);
    ~GlobalComponent () override;

    void resized () override;

    Params& params;
    ControlKnob<float> spreadKnob;
    ControlKnob<float> driveKnob;
    ControlBox<float> portamentoBox;

private:
    JUCE_DECLARE_NON_COPYABLE (GlobalComponent)
};
