#pragma once

#include "core/QuiravelmontAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// One processor that lives for the whole fuzzing run, with the framework's message thread, and the
// check that an input the loader refused left the state as it was.
class FuzzFixture
{
public:
    static FuzzFixture& get ();

    QuiravelmontAudioProcessor& processor () { return *plugin; }

    // After each input: a refused input must leave the saved state byte for byte as it was; an
    // accepted one becomes the new reference. Aborts (a finding) when a refused input changed it.
    void inputDone (bool accepted);

    // The documents the runs start from, written once into `folder` when it is empty: the saved state
    // of a fresh instance and of one with every section filled.
    juce::Array<juce::MemoryBlock> seedStates ();

private:
    FuzzFixture ();

    juce::MemoryBlock saveState ();
    void runPendingMessages ();

    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<QuiravelmontAudioProcessor> plugin;
    juce::MemoryBlock reference;
    int inputsSinceMessages = 0;
};

// Writes each seed into the folder named by QV_FUZZ_SEED_DIR when that folder is empty.
void writeSeedsIfAsked (const std::function<juce::MemoryBlock (const juce::MemoryBlock& state)>& toInput);
