#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Params;
class WaveGLComponent;

// Stand-in until its panel is built: lays out nothing and draws nothing.
class SourceComponent : public juce::Component
{
public:
    SourceComponent (Params&, int sourceIndex, WaveGLComponent& waveView);
    ~SourceComponent () override;

    void resized () override;

    // The rectangle that the main body covers with the wave view.
    juce::Component waveViewPlaceholder;

private:
    JUCE_DECLARE_NON_COPYABLE (SourceComponent)
};
