#include "ui/editor/SourceComponent.h"

SourceComponent::SourceComponent (Params&, int sourceIndex, WaveGLComponent& waveView)
{
    juce::ignoreUnused (sourceIndex, waveView);
    addAndMakeVisible (waveViewPlaceholder);
}

SourceComponent::~SourceComponent () = default;

void SourceComponent::resized ()
{
    // The wave area framed by the main body's two lines.
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();
    const int t = juce::roundToInt (0.287f * w);
    const int o = juce::roundToInt (0.242f * h);
    const int x = getWidth () / 2 - t / 2 - juce::roundToInt (0.001f * w);
    const int y = getHeight () / 2 - o / 2 + juce::roundToInt (0.01f * h);
    waveViewPlaceholder.setBounds (x, y, t, o);
}
