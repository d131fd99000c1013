#pragma once

#include <juce_core/juce_core.h>

// The item texts of every choice the synthesizer offers. Saved states, presets and host automation
// store the index, and the engine acts on it, so the order of every list is fixed for good.
namespace OptionLists
{
    // Choices of host parameters.
    extern const juce::StringArray voiceCountNames;
    extern const juce::StringArray filterRouteNames;
    extern const juce::StringArray entangleModeNames;
    extern const juce::StringArray filterTypeNames;
    extern const juce::StringArray valueModeNames;
    extern const juce::StringArray combineModeNames;
    extern const juce::StringArray collapseModeNames;
    extern const juce::StringArray waveShapeNames;
    extern const juce::StringArray resolutionNames;
    extern const juce::StringArray clipModeNames;
    extern const juce::StringArray edgeModeNames;
    extern const juce::StringArray syncDivisionNames;
    extern const juce::StringArray potentialNames;
    extern const juce::StringArray wavetableNames;
    extern const juce::StringArray lfoShapeNames;

    // Choices shown only by the user interface.
    extern const juce::StringArray potentialShortNames;
    extern const juce::StringArray sourceNames;
    extern const juce::StringArray filterNames;
    extern const juce::StringArray cursorModeNames;
    extern const juce::StringArray hamiltonianNames;
    extern const juce::StringArray settingsPageNames;

    // Number of voices that an item of `voiceCountNames` stands for ("Mono" is one voice).
    int voiceCountForIndex (int index);
}
