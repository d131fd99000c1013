#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class FilterComponent : public juce::Component
{
public:
    FilterComponent (Params&, int);
    ~FilterComponent () override;

private:
    JUCE_DECLARE_NON_COPYABLE (FilterComponent)
};
