#pragma once

#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlRadioSlim.h"
#include "ui/controls/ModButton.h"

#include <cstdint>

class Params;

// The source's wave simulation: speed with its tempo link and reverse switch, framerate, and the
// kinetic and potential strengths, of which one is shown at a time.
class SimulationComponent : public juce::Component
{
public:
    SimulationComponent (Params&, int sourceIndex);

    void resized () override;

    // Shows the kinetic (0) or the potential (1) strength; the parameters are not touched.
    void showHamiltonianPage (int page);

    // The user picked a framerate: the costliest one ("H") turns the radio red as a warning.
    void framerateChosen (int option);

    static constexpr juce::uint32 framerateWarningColour = 0xFFFF6666;

    Params& params;
    const std::uint8_t sourceIndex;
    int hamiltonianPage = 0;
    ControlKnob<float> speedKnob;
    ModButton speedModButton;
    ControlButton linkButton;
    ControlButton reverseButton;
    ModButton reverseModButton;
    ControlRadio framerateRadio;
    ControlRadioSlim hamiltonianRadio;
    ControlBox<float> kineticBox;
    ModButton kineticModButton;
    ControlBox<float> potentialBox;
    ModButton potentialModButton;

private:
    JUCE_DECLARE_NON_COPYABLE (SimulationComponent)
};
