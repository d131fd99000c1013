#pragma once

#include "core/MessageThreadHandOff.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlSlider.h"
#include "ui/controls/ControlToggle.h"
#include "ui/controls/ModButton.h"

#include <functional>

class Params;

// The entangling of the two sources: its mode and the controls of the chosen mode ("Beam": the
// continuous toggle and the beam angle; "Cross": the two cross strengths).
class EntangleComponent : public juce::Component
{
public:
    explicit EntangleComponent (Params& params);
    ~EntangleComponent () override;

    void resized () override;

    // Shows the controls of mode 1 ("Beam") or 2 ("Cross"); any other mode hides them all.
    void entangleModeChanged (int mode);

private:
    std::function<void ()> modeUnsubscribe;

public:
    Params& params;
    ControlRadio modeRadio;
    ControlToggle continuousToggle;
    ControlLabel angleLabel;
    ControlSlider<float> angleSlider;
    ModButton angleModButton;
    ControlLabel abLabel;
    ControlSlider<float> abSlider;
    ModButton abModButton;
    ControlLabel baLabel;
    ControlSlider<float> baSlider;
    ModButton baModButton;

private:
    void setUpSliderRow (ControlLabel& label, const juce::String& labelText, ControlSlider<float>& slider,
                         const juce::String& sliderText, const juce::String& parameterID,
                         const juce::String& tooltip, ModButton& modButton, int modTarget);

    // The mode arrives on the thread that set it; the hand-off brings it to the message thread.
    MessageThreadHandOff<int> modeHandOff { [this] (int mode) { entangleModeChanged (mode); } };

    JUCE_DECLARE_NON_COPYABLE (EntangleComponent)
};
