/*
 * Loads the built VST3 bundle through PluginHost and checks, from the host's side, the description
 * the bundle reports, its buses and MIDI, rendering at changing block sizes, and a saved state
 * restored into a second instance. Parameters are found by display name among the plugin's own
 * ones only.
 */
#include "PluginHost.h"
#include "support/MessageLoop.h"

namespace
{
    // Through the wrapper a parameter is known by its display name; "Enable II" is unique.
    juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        // A linear search over ownParameters, so the wrapper's Bypass and MIDI CC parameters never
        // match; the first parameter with the name wins, and nullptr is returned when none has it.
        for (auto* p : PluginHost::ownParameters (plugin))
            if (p->getName (256) == name)
                return p;
        return nullptr;
    }
}

TEST (Host, FindsTheInstrumentInTheBundle)
{
    PluginHost host;
    ASSERT_TRUE (PluginHost::bundle().isDirectory()) << PluginHost::bundle().getFullPathName();
    const auto description = host.describe();
    EXPECT_EQ (description.name, "Quiravelmont");
    EXPECT_EQ (description.manufacturerName, "Kestrovane");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_TRUE (description.category.contains ("Instrument"));
}

TEST (Host, OffersMonoAndStereoOutputAndMidiInput)
{
    PluginHost host;
    auto plugin = host.load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);

    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        // Each layout starts from the current one and changes only output bus 0.
        auto layout = plugin->getBusesLayout();
        layout.getChannelSet (false, 0) = set;
        EXPECT_TRUE (plugin->setBusesLayout (layout)) << set.getDescription();
    }
    auto layout = plugin->getBusesLayout();
    layout.getChannelSet (false, 0) = juce::AudioChannelSet::create5point1();
    // Only asks whether 5.1 is supported; the layout itself is not applied.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout));
}

TEST (Host, RendersBlocksOfSeveralSizes)
{
    PluginHost host;
    auto plugin = host.load (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;
    // The sizes include 1 and an odd 300, and none exceeds the 512 passed to prepareToPlay.
    for (int size : { 512, 1, 64, 300, 512 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < size; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }
    plugin->releaseResources();
}

TEST (Host, StateRoundTripsIntoAFreshInstance)
{
    PluginHost host;
    auto first = host.load();
    ASSERT_NE (first, nullptr);
    // Lets the newly loaded instance's pending messages run before the parameter is set.
    runMessageLoop (50);

    auto* enableII = findByName (*first, "Enable II");
    ASSERT_NE (enableII, nullptr);
    enableII->setValueNotifyingHost (1.0f);

    const auto saved = PluginHost::saveState (*first);
    auto second = host.load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    // Gives the loaded state's messages time to run before the value and the state are read back.
    runMessageLoop (50);

    auto* restored = findByName (*second, "Enable II");
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getValue(), 1.0f);
    // Byte-for-byte equality shows that the whole state survived the round trip, not just Enable
    // II.
    EXPECT_EQ (PluginHost::saveState (*second), saved);
}
