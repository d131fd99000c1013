#pragma once

#include "host/PluginHost.h"
#include "support/MessageLoop.h"
#include "support/PlayedProcessor.h"

// The built bundle loaded by our test host, prepared and given a sound: a state whose initial waves
// are a packet circling the frame, handed over as a host hands over a stored project.
class HostedInstrument
{
public:
    explicit HostedInstrument (double rate = 48000.0, int maxBlock = 512)
        : sampleRate (rate)
        , maxBlockSize (maxBlock)
        , plugin (host.load (rate, maxBlock))
    {
        if (plugin == nullptr)
            return;
        runMessageLoop (50); // the start-up message applies the initial state
        plugin->prepareToPlay (rate, maxBlock);
        loadSound ();
        own = PluginHost::ownParameters (*plugin);
        bypass = plugin->getBypassParameter ();
        buffer.setSize (2, maxBlock);
    }

    // Through JUCE's VST3 hosting a plug-in's state is an XML document whose "IComponent" element
    // holds what the plug-in's processor saved.
    static juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostBlob, const juce::MemoryBlock& component)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData (), (int)hostBlob.getSize ());
        auto* element = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        if (element == nullptr)
            return {};
        element->deleteAllTextElements ();
        element->addTextElement (component.toBase64Encoding ());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    void loadSound ()
    {
        QuiravelmontAudioProcessor local;
        runMessageLoop (5);
        Played::loadPacketWaves (local);
        for (int source = 0; source < 2; ++source)
            local.getParams ().commitInitialWave (source);
        Played::set (local, "enabledSource_II", 1.0f);
        Played::set (local, "activeVoices_", 1.0f);
        juce::MemoryBlock component;
        local.getStateInformation (component);
        setState (withComponentState (PluginHost::saveState (*plugin), component));
    }

    void setState (const juce::MemoryBlock& blob)
    {
        plugin->setStateInformation (blob.getData (), (int)blob.getSize ());
        runMessageLoop (50);
    }

    juce::AudioProcessorParameter* byName (const juce::String& name) const
    {
        for (auto* p : own)
            if (p->getName (256) == name)
                return p;
        ADD_FAILURE () << "no parameter " << name;
        return nullptr;
    }

    // Renders one block of n samples (n may exceed the buffer, which then grows); the first garbage
    // sample found so far is kept, and the loudest sample.
    void block (int n, juce::MidiBuffer midi = {})
    {
        if (n > buffer.getNumSamples ())
            buffer.setSize (2, n);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers (), 2, n);
        view.clear ();
        plugin->processBlock (view, midi);
        lastPeak = view.getMagnitude (0, n);
        loudest = std::max (loudest, lastPeak);
        if (garbage.isEmpty ())
            garbage = Played::firstGarbage (view);
    }

    void play (int samples, int blockSize, juce::MidiBuffer midi = {})
    {
        for (; samples > 0; samples -= blockSize, midi.clear ())
            block (std::min (samples, blockSize), midi);
    }

    static juce::MidiBuffer chord (bool on)
    {
        juce::MidiBuffer midi;
        Played::addChord (midi, on);
        return midi;
    }

    const double sampleRate;
    const int maxBlockSize;
    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::Array<juce::AudioProcessorParameter*> own;
    juce::AudioProcessorParameter* bypass = nullptr;
    juce::AudioBuffer<float> buffer;
    float loudest = 0.0f, lastPeak = 0.0f;
    juce::String garbage;
};
