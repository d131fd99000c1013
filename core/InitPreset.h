#pragma once

#include <juce_core/juce_core.h>

namespace InitPreset
{
    // The embedded Init preset document (UTF-8 XML), or an empty string when none is built in.
    juce::String text();
}
