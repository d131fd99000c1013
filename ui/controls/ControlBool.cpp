/*
 * Binds a toggle button to a parameter through a ButtonAttachment, and draws the four-corner
 * bracket outline used by the LCD look.
 */
#include "ui/controls/ControlBool.h"

#include "ui/controls/Theme.h"

ControlBool::ControlBool() : juce::ToggleButton (juce::String())
{
    initialiseTheme();
    setWantsKeyboardFocus (false); // it has no keys of its own; the framework's button would click on Return
}

// Builds the new attachment before swapping it in; the old one is destroyed when next leaves
// scope. An unknown ID leaves both parameter and attachment null.
void ControlBool::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    parameter = state.getParameter (parameterID);

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> next;
    if (parameter != nullptr)
        next = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, *this);
    std::swap (attachment, next);
}

// Two rectangles per corner, one L long and T thick along each edge; e.g. a 100×40 box at the
// origin with L 8 and T 2 gives (0,0,8,2) and (0,0,2,8) at top left.
void fillCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box, float L, float T)
{
    const auto X = box.getX(), Y = box.getY(), W = box.getWidth(), H = box.getHeight();
    g.fillRect (X, Y, L, T);
    g.fillRect (X, Y, T, L);
    g.fillRect (X + W - L, Y, L, T);
    g.fillRect (X + W - T, Y, T, L);
    g.fillRect (X, Y + H - T, L, T);
    g.fillRect (X, Y + H - L, T, L);
    g.fillRect (X + W - L, Y + H - T, L, T);
    g.fillRect (X + W - T, Y + H - L, T, L);
}
