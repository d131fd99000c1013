#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Reads what the X server shows in a screen rectangle, GL output and painted overlay together, the way
// a user sees it (the tests run on their own server without a window manager, so nothing covers the
// window). An empty image when there is no display.
juce::Image captureScreen (juce::Rectangle<int> area);

bool savePng (const juce::Image& image, const juce::File& file);
