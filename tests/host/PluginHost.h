/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting, as a host would. bundle() derives the
 * bundle folder from the binary path, describe scans that folder, and load creates an instance
 * from the description. ownParameters and saveState give tests the plugin's own parameters and its
 * state blob.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would.
class PluginHost
{
public:
    static juce::File bundle()
    {
        // QV_VST3_BINARY is Quiravelmont.vst3/Contents/x86_64-linux/Quiravelmont.so
        return juce::File (QV_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    PluginHost() { formats.addFormat (new juce::VST3PluginFormat()); }

    juce::PluginDescription describe()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat format;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        // Only the first description found is used; when nothing is found, an empty description is
        // returned and load then fails.
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (describe(), sampleRate, blockSize, error);
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; the
        // null is returned and the callers check it.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // The wrapper's own parameters (Bypass and the hidden MIDI CC ones) are not ours.
    static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* p : plugin.getParameters())
        {
            const auto name = p->getName (256);
            // The remaining parameters keep the wrapper's order, which the position-by-position
            // comparisons rely on.
            if (name == "Bypass" || name.startsWith ("MIDI CC "))
                continue;
            result.add (p);
        }
        return result;
    }

    static juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }

private:
    juce::AudioPluginFormatManager formats;
};
