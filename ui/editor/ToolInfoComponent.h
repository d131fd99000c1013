#pragma once

#include "ui/controls/ControlLabel.h"

// The tool-info line: the tooltip of the control under the mouse and, for a slider, its value.
class ToolInfoComponent : public juce::Component, private juce::Timer
{
public:
    ToolInfoComponent();
    ~ToolInfoComponent() override;

    void resized() override;

    // The tooltip of the component or its nearest ancestor with one, followed for a slider (the
    // component or an ancestor) by " : " and its value text; empty without a tooltip.
    static juce::String describeComponent (juce::Component* component);

    // One tick of the line's timer: reads the component under the main mouse pointer.
    void update();

    ControlLabel infoLabel;

private:
    void timerCallback() override { update(); }

    JUCE_DECLARE_NON_COPYABLE (ToolInfoComponent)
};
