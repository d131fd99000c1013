/*
 * Builds the one processor a fuzzing run reuses and keeps its saved state as a reference beside
 * it. The constructor moves the config folder into the temp directory before any processor exists,
 * then saves the fresh state. After each input, inputDone lets queued messages run on every 32nd
 * call, saves again, aborts when a refused input changed the bytes, and otherwise adopts the new
 * state. seedStates pairs that reference with the state of a second processor filled with routes,
 * waves, potentials and a sample path, and writeSeedsIfAsked turns each one into a seed file
 * through the caller's function.
 */
#include "FuzzFixture.h"

#include <cstdlib>

namespace
{
    void runMessages (int milliseconds)
    {
        juce::MessageManager::getInstance ()->runDispatchLoopUntil (milliseconds);
    }

    // A state with every section holding something: routes, potentials, both waves, a sample path.
    juce::MemoryBlock filledState ()
    {
        QuiravelmontAudioProcessor p;
        // Lets messages posted while the processor was being built run before its parameters are
        // changed.
        runMessages (10);
        auto& params = p.getParams ();

        params.modulatorParams.addRoute (0, 2, 0.5f);
        params.modulatorParams.addRoute (7, 40, -0.25f);
        params.commitModulationMatrix ();

        for (int s = 0; s < 2; ++s)
        {
            auto& source = params.sources[(size_t)s];
            Utilities::WFTables wave (2);
            for (int i = 0; i < waveSize; ++i)
            {
                wave.frame (0)[i] = std::sin ((float)i * 0.1f + (float)s);
                wave.frame (1)[i] = std::cos ((float)i * 0.05f);
            }
            source.initialWave.store (Utilities::makeWFTables (wave));
            params.commitInitialWave (s);

            Utilities::PTables list;
            // The first position differs by source (100 and 101), so the two sources do not save
            // identical potential lists.
            list.positions[0] = 100 + s;
            list.types[0] = 3;
            list.positions[1] = 400;
            list.types[1] = 11;
            source.potentialList.store (Utilities::makePTables (list));
            source.potentialCount.store (2);
            params.commitPotentials (s);
        }
        params.setExternalSample (0, juce::File ("/tmp/no such folder/sample.wav"));
        // Messages posted while the sources and sample were set run for 10 ms before the state is
        // saved, so their effects are part of the seed.
        runMessages (10);

        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
}

FuzzFixture& FuzzFixture::get ()
{
    static FuzzFixture fixture;
    return fixture;
}

FuzzFixture::FuzzFixture ()
{
    // Factory presets are installed by every processor: keep them out of the user's folder.
    const auto config = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-fuzz-config");
    config.createDirectory ();
    // This must come before the processor is created on the next lines; the overwrite flag 1
    // replaces any value the environment already holds.
    setenv ("XDG_CONFIG_HOME", config.getFullPathName ().toRawUTF8 (), 1);

    plugin = std::make_unique<QuiravelmontAudioProcessor> ();
    runMessages (10);
    // The fresh instance's state is both the first reference for inputDone and the first seed.
    reference = saveState ();
}

juce::MemoryBlock FuzzFixture::saveState ()
{
    juce::MemoryBlock block;
    plugin->getStateInformation (block);
    return block;
}

void FuzzFixture::runPendingMessages ()
{
    // Loads post display refreshes and revision messages; let them run now and then so that they
    // are exercised and the queue does not grow.
    if (++inputsSinceMessages < 32)
        return;
    // With the limit of 32, messages run for 1 ms on the 32nd, 64th and later calls; the counter
    // restarts at zero each time.
    inputsSinceMessages = 0;
    runMessages (1);
}

void FuzzFixture::inputDone (bool accepted)
{
    runPendingMessages ();
    // The state is saved after any pending messages have run, so their changes count in the
    // comparison.
    auto now = saveState ();

    if (!accepted && now != reference)
    {
        fprintf (stderr, "a refused input changed the state\n");
        abort ();
    }
    // An accepted input is not checked; its state simply replaces the reference, so the next
    // refused input is compared against the latest accepted state.
    reference = std::move (now);
}

juce::Array<juce::MemoryBlock> FuzzFixture::seedStates ()
{
    return { reference, filledState () };
}

void writeSeedsIfAsked (const std::function<juce::MemoryBlock (const juce::MemoryBlock& state)>& toInput)
{
    const auto* folderName = getenv ("QV_FUZZ_SEED_DIR");
    if (folderName == nullptr)
        return;

    const juce::File folder (juce::String::fromUTF8 (folderName));
    folder.createDirectory ();
    // A folder that already holds any file is left as it is, so the seeds are written only once
    // and existing files are never overwritten.
    if (folder.getNumberOfChildFiles (juce::File::findFiles) > 0)
        return;

    int index = 0;
    // The fresh state becomes seed-0 and the filled one seed-1; toInput is called twice for each
    // state, once for the data and once for the size.
    for (const auto& state : FuzzFixture::get ().seedStates ())
        folder.getChildFile ("seed-" + juce::String (index++))
            .replaceWithData (toInput (state).getData (), toInput (state).getSize ());
}
