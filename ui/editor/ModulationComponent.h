#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class ModulationComponent : public juce::Component
{
public:
    explicit ModulationComponent (Params&);
    ~ModulationComponent () override;

private:
    JUCE_DECLARE_NON_COPYABLE (ModulationComponent)
};
