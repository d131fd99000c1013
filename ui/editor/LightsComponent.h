#pragma once

#include "core/MessageThreadHandOff.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SourceParams;

// A ring of eight lights over a source panel that chase round while the source is previewed: the
// light at the current position shines at the source's output level, the position steps every
// fourth frame (clockwise for source I, counter-clockwise for source II) and lights left behind
// fade out. It ignores the mouse.
class LightsComponent : public juce::Component, private juce::Timer
{
public:
    LightsComponent (SourceParams& source, int sourceIndex);
    ~LightsComponent() override;

    // Starts or stops the lights; the source's preview hook calls it, from any thread.
    void setActive (bool on);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    bool isActive() const { return active; }
    int getLitIndex() const { return litIndex; }
    float getOpacity (int light) const { return opacity[(size_t) light]; }
    float getLevel() const { return level; }

    // The area light k covers in this component (its glow, not the whole image).
    juce::Rectangle<int> lightArea (int light) const;

    static constexpr int numLights = 8;
    static constexpr int ticksPerStep = 3;
    static constexpr float fadeStep = 0.015f;

    // One frame of the timer: steps the position, advances the level and the fades, and repaints
    // the lights whose drawing changed.
    void timerCallback() override;

private:
    void advanceFrame();

    SourceParams& source;
    const int sourceIndex;
    std::array<float, numLights> opacity {};
    bool active = false;
    int litIndex = 0;
    int tickCount = 0;
    float level = 0.0f;
    const int direction;
    MessageThreadHandOff<bool> activeHandOff;

    JUCE_DECLARE_NON_COPYABLE (LightsComponent)
};
