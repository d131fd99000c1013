#pragma once

#include "ui/controls/ControlBox.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlSlider.h"
#include "ui/editor/SourcePanelSupport.h"

#include <cstdint>

class Params;

// The source's sends to the two filters and its amplitude envelope. Under serial routing filter B
// takes filter A's output, so the send to B is offered only while the filters run in parallel.
class SourceMixComponent : public juce::Component
{
public:
    SourceMixComponent (Params&, int sourceIndex);
    ~SourceMixComponent () override;

    void resized () override;

    // Follows "filterRoute_": 0 parallel, anything else serial.
    void filterRouteChanged (int route);

    SourcePanel::Reaction<int> routeReaction;
    Params& params;
    const std::uint8_t sourceIndex;
    ControlLabel filterALabel;
    ControlBox<float> filterABox;
    ControlLabel filterBLabel;
    ControlBox<float> filterBBox;
    ControlSlider<float> attackSlider;
    ControlSlider<float> decaySlider;
    ControlSlider<float> sustainSlider;
    ControlSlider<float> releaseSlider;

private:
    JUCE_DECLARE_NON_COPYABLE (SourceMixComponent)
};
