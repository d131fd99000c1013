#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDSelector.h"
#include "ui/editor/PresetsComponent.h"

class Params;

// The strip across the top: the presets bar, the voice count, main pan and main gain.
class Header : public juce::Component
{
public:
    explicit Header (Params& params, UserMessages& messages = UserMessages::messageBoxes());
    ~Header() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Params& params;
    PresetsComponent presetsBar;
    ControlLabel voicesLabel;
    LCDSelector voicesSelector;
    ControlLabel gainLabel;
    LCDBox<float> gainBox;
    ControlLabel panLabel;
    LCDBox<float> panBox;

private:
    JUCE_DECLARE_NON_COPYABLE (Header)
};
