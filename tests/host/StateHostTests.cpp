/*
 * Checks that a whole saved state survives a trip through the hosted VST3 bundle and that damaged
 * states leave the plug-in unchanged. The helpers unwrap and rewrap the processor's own state
 * inside the host's XML blob: componentState decodes the base64 text of the "IComponent" element,
 * and withComponentState puts a new component into a copy of a host save. The fixture builds a
 * filled document with an in-process processor and records its parameter values as the
 * expectation. Each test loads instances, pushes a rewrapped state, pumps the message loop, and
 * compares parameters and re-saved documents.
 */
#include "PluginHost.h"
#include "core/StateDocumentFixture.h"

using namespace StateTesting;

namespace
{
    // Through JUCE's VST3 hosting, a plug-in's saved state is an XML document whose "IComponent"
    // element holds, in the framework's memory-block text, what the plug-in's processor saved.
    juce::MemoryBlock componentState (const juce::MemoryBlock& hostBlob)
    {
        juce::MemoryBlock component;
        // An empty block comes back when the blob is not host XML or has no "IComponent" element.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData (), (int)hostBlob.getSize ()))
            if (auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText ());
        return component;
    }

    // Everything else the host saved is kept and only the component text is swapped; an empty
    // result means the host blob had no such element.
    juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostBlob, const juce::MemoryBlock& component)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData (), (int)hostBlob.getSize ());
        auto* element = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        if (element == nullptr)
            return {};
        // The old text goes first; otherwise the new base64 would sit after it and getAllSubText
        // would read both.
        element->deleteAllTextElements ();
        element->addTextElement (component.toBase64Encoding ());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    void setState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& blob)
    {
        plugin.setStateInformation (blob.getData (), (int)blob.getSize ());
        // Parts of a restored state are applied through posted messages, so the loop runs before
        // anything is read back.
        runMessageLoop (50);
    }

    struct StateHost : ::testing::Test
    {
        PluginHost host;
        // Gives fillEverySection a real path for its sample; JUCE deletes the temporary file when
        // the fixture is destroyed.
        juce::TemporaryFile sampleFile { ".wav" };

        // A state with every section filled, made by a processor of this process.
        juce::MemoryBlock filledState ()
        {
            sampleFile.getFile ().replaceWithText ("sample");
            auto processor = makeProcessor ();
            fillEverySection (*processor, sampleFile.getFile ());
            // Values are kept in the processor's parameter order and later compared by index with
            // the hosted plug-in's own parameters. Each call appends, so calling this twice
            // doubles the list.
            for (auto* p : processor->getParameters ())
                expectedValues.add (p->getValue ());
            return saveState (*processor);
        }

        juce::Array<float> expectedValues;
    };
}

TEST_F (StateHost, WholeStateRoundTripsThroughTheHostAndSavesAgainByteForByte)
{
    const auto document = filledState ();

    auto first = host.load ();
    ASSERT_NE (first, nullptr);
    runMessageLoop (50);
    // The host's own save serves as the wrapper, so only the component inside it comes from the
    // in-process document.
    setState (*first, withComponentState (PluginHost::saveState (*first), document));

    // The hosted plug-in holds what the in-process one saved: every parameter and every section.
    const auto params = PluginHost::ownParameters (*first);
    ASSERT_EQ (params.size (), expectedValues.size ());
    for (int i = 0; i < params.size (); ++i)
        EXPECT_NEAR (params[i]->getValue (), expectedValues[i], 1.0e-6f) << params[i]->getName (64);

    const auto saved = PluginHost::saveState (*first);
    EXPECT_EQ (documentOf (componentState (saved)).toXmlString (), documentOf (document).toXmlString ());

    auto second = host.load ();
    ASSERT_NE (second, nullptr);
    runMessageLoop (50);
    setState (*second, saved);
    // A second instance given those bytes must save them unchanged, so one more load neither loses
    // nor adds anything.
    EXPECT_EQ (PluginHost::saveState (*second), saved);
}

TEST_F (StateHost, DamagedStateLeavesThePluginAsItWas)
{
    auto plugin = host.load ();
    ASSERT_NE (plugin, nullptr);
    runMessageLoop (50);
    // Starting from a filled state means a damaged load that fell back to defaults would show up
    // as a difference.
    setState (*plugin, withComponentState (PluginHost::saveState (*plugin), filledState ()));
    const auto before = PluginHost::saveState (*plugin);

    juce::MemoryBlock noise (3000);
    juce::Random random (11);
    random.fillBitsRandomly (noise.getData (), noise.getSize ());
    const auto valid = componentState (before);
    // The first third of a valid state begins correctly but ends early.
    const juce::MemoryBlock truncated (valid.getData (), valid.getSize () / 3);

    // Random bytes, a truncated state and an empty one; after each, the saved component must still
    // be the valid document.
    for (const auto& component : { noise, truncated, juce::MemoryBlock () })
    {
        setState (*plugin, withComponentState (before, component));
        EXPECT_EQ (documentOf (componentState (PluginHost::saveState (*plugin))).toXmlString (),
            documentOf (valid).toXmlString ());
    }
}
