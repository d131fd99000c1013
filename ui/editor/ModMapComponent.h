#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class ModMapComponent : public juce::Component
{
public:
    explicit ModMapComponent (Params&);
    ~ModMapComponent () override;

    std::function<void ()> closeCallback;
    void showTarget (int target);

private:
    JUCE_DECLARE_NON_COPYABLE (ModMapComponent)
};
