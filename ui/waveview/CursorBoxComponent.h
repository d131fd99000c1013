#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/waveview/LoadedSample.h"

class Params;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class CursorBoxComponent : public juce::Component
{
public:
    CursorBoxComponent (Params&, int sourceIndex);
    ~CursorBoxComponent () override;

    void setCursorMode (int mode);
    std::function<void ()> potentialsChanged;
    SampleSlot sampleSlot;

private:
    JUCE_DECLARE_NON_COPYABLE (CursorBoxComponent)
};
