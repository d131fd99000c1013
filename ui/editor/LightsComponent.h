#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SourceParams;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class LightsComponent : public juce::Component
{
public:
    LightsComponent (SourceParams&, int sourceIndex);
    ~LightsComponent () override;

    void setActive (bool on);

private:
    JUCE_DECLARE_NON_COPYABLE (LightsComponent)
};
