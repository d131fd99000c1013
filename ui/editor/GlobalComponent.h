#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Params;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class GlobalComponent : public juce::Component
{
public:
    explicit GlobalComponent (Params&);
    ~GlobalComponent () override;

private:
    JUCE_DECLARE_NON_COPYABLE (GlobalComponent)
};
