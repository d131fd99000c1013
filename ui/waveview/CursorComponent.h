#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Params;
class SampleSlot;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class CursorComponent : public juce::Component
{
public:
    CursorComponent (Params&, int sourceIndex, SampleSlot& slot);
    ~CursorComponent () override;

    std::function<void (int)> modeChanged;

private:
    JUCE_DECLARE_NON_COPYABLE (CursorComponent)
};
