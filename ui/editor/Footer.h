#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/editor/ToolInfoComponent.h"

class Params;

// The strip along the bottom: the tool-info line, with the program's version at its right end.
class Footer : public juce::Component
{
public:
    explicit Footer (Params& params);
    ~Footer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    ControlLabel versionLabel;
    ToolInfoComponent toolInfo;

private:
    JUCE_DECLARE_NON_COPYABLE (Footer)
};
