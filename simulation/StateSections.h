#pragma once

#include "simulation/WaveTables.h"

#include <juce_data_structures/juce_data_structures.h>

// Reading and writing a source's initial wave and potential list as children of the saved state.
// Arrays are stored in the framework's memory-block text form ("<byte count>." then 6-bit characters).
namespace StateSections
{
    constexpr int waveBytes = waveSize * (int) sizeof (float);                                 // 2048
    constexpr int potentialBytes = Utilities::PTables::maxPotentials * (int) sizeof (int32_t); // 96

    juce::String encode (const void* data, size_t numBytes);

    // Decodes `text` into exactly `numBytes` bytes at `destination`. The byte count written in the text
    // is checked before anything is decoded: a damaged count (negative, huge, or not `numBytes`) is
    // refused, so a bad state can neither crash the decoder nor make it allocate without bound.
    bool decode (const juce::String& text, size_t numBytes, void* destination);

    // Writes the wave child (created when missing) with the two frames of `wave`, when there is one.
    void writeWave (juce::ValueTree& parent, const juce::Identifier& childType, const Utilities::WFTables* wave,
                    juce::UndoManager* undoManager);

    // Reads the wave child into a new two-frame table; null when the child is missing or damaged.
    Utilities::WFTablesPtr readWave (const juce::ValueTree& parent, const juce::Identifier& childType);

    // Writes the potentials child (created when missing).
    void writePotentials (juce::ValueTree& parent, const juce::Identifier& childType, const Utilities::PTables* list,
                          int potentialCount, juce::UndoManager* undoManager);

    // Reads the potentials child; null when the child is missing or damaged. `count` receives the
    // stored number of potentials clamped to 0..24.
    Utilities::PTablesPtr readPotentials (const juce::ValueTree& parent, const juce::Identifier& childType, int& count);
}
