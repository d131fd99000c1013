#include "support/HostedInstrument.h"

#include <atomic>
#include <thread>

// The plug-in's state as strict validators handle it: random values carried into a fresh instance,
// states given back and forth until nothing changes, and a restore while the audio runs.
namespace
{
    // Every parameter but "Edit Revision" (a host moves it only to undo or redo) to a random value,
    // a few of them to an edge.
    void randomise (juce::AudioPluginInstance& plugin, juce::Random& random)
    {
        for (auto* p : PluginHost::ownParameters (plugin))
            if (p->getName (256) != "Edit Revision")
                p->setValueNotifyingHost (random.nextInt (8) == 0 ? (float)random.nextInt (2) : random.nextFloat ());
        juce::MessageManager::getInstance ()->runDispatchLoopUntil (50);
    }

    juce::Array<float> valuesOf (juce::AudioPluginInstance& plugin)
    {
        juce::Array<float> values;
        for (auto* p : PluginHost::ownParameters (plugin))
            values.add (p->getValue ());
        return values;
    }
} // namespace

// Random values saved by one instance come back exactly in a fresh one, and the fresh one saves the
// very same bytes.
TEST (ValidationState, RandomValuesComeBackExactlyInAFreshInstance)
{
    PluginHost host;
    juce::Random random (1306);
    for (int round = 0; round < 3; ++round)
    {
        auto first = host.load ();
        ASSERT_NE (first, nullptr);
        runMessageLoop (50);
        randomise (*first, random);
        const auto saved = PluginHost::saveState (*first);

        auto fresh = host.load ();
        ASSERT_NE (fresh, nullptr);
        runMessageLoop (50);
        fresh->setStateInformation (saved.getData (), (int)saved.getSize ());
        runMessageLoop (50);

        // The host keeps the values it set as it set them; what the plug-in made of each (a choice
        // or a switch snaps to its item) is what a parameter of our own makes of it.
        auto expected = valuesOf (*first);
        QuiravelmontAudioProcessor reference;
        ASSERT_EQ (reference.getParameters ().size (), expected.size ());
        for (int i = 0; i < expected.size (); ++i)
            if (auto* own = dynamic_cast<juce::RangedAudioParameter*> (reference.getParameters ()[i]))
                expected.set (i, own->convertTo0to1 (own->convertFrom0to1 (expected[i])));
        const auto restored = valuesOf (*fresh);
        ASSERT_EQ (restored.size (), expected.size ());
        const auto params = PluginHost::ownParameters (*fresh);
        for (int i = 0; i < expected.size (); ++i)
            EXPECT_EQ (restored[i], expected[i]) << "round " << round << ", " << params[i]->getName (64);
        EXPECT_EQ (PluginHost::saveState (*fresh), saved) << "round " << round;
    }
}

// Giving an instance its own state back, again and again, changes nothing: every save is the same
// bytes as the first.
TEST (ValidationState, RepeatedSetAndGetGiveIdenticalBytes)
{
    HostedInstrument synth;
    ASSERT_NE (synth.plugin, nullptr);
    juce::Random random (1307);
    randomise (*synth.plugin, random);

    const auto first = PluginHost::saveState (*synth.plugin);
    for (int i = 0; i < 5; ++i)
    {
        synth.setState (PluginHost::saveState (*synth.plugin));
        ASSERT_EQ (PluginHost::saveState (*synth.plugin), first) << "after " << i + 1 << " restores";
    }
}

// A host restores states from a background thread while its audio thread plays chords and the
// message thread runs: the audio stays clean, and the last state restored is the one kept.
TEST (ValidationState, RestoreFromABackgroundThreadWhileAudioRuns)
{
    HostedInstrument synth;
    ASSERT_NE (synth.plugin, nullptr);
    juce::Random random (1308);

    std::array<juce::MemoryBlock, 3> states;
    for (auto& state : states)
    {
        randomise (*synth.plugin, random);
        state = PluginHost::saveState (*synth.plugin);
    }
    synth.loadSound ();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            for (int b = 0; !stop.load (); ++b)
            {
                juce::MidiBuffer midi;
                if (b % 20 == 0)
                    Played::addChord (midi, true, 0, 36 + b % 7);
                if (b % 20 == 15)
                    Played::addChord (midi, false, 0, 36 + (b - 15) % 7);
                synth.block (256, midi);
                blocks.store (b + 1);
            }
        });

    std::thread restorer (
        [&]
        {
            for (int i = 0; i < 30 || blocks.load () < 200; ++i)
                synth.plugin->setStateInformation (
                    states[(size_t)i % 3].getData (), (int)states[(size_t)i % 3].getSize ());
            synth.plugin->setStateInformation (states[1].getData (), (int)states[1].getSize ());
            stop.store (true);
        });

    while (!stop.load ())
        runMessageLoop (10);
    restorer.join ();
    audio.join ();
    runMessageLoop (100);

    EXPECT_TRUE (synth.garbage.isEmpty ()) << synth.garbage;
    EXPECT_EQ (PluginHost::saveState (*synth.plugin), states[1]);
}
