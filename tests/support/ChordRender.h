#pragma once

#include "support/PlayedProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A sixteen-note chord through a fresh processor: both sources at the highest resolution, both
// filters on, sixteen voices, 48 kHz in blocks of 256, held for a second and released for half a
// second. The result is the output's raw float samples, channel after channel.
namespace ChordRender
{
    inline juce::MemoryBlock render ()
    {
        QuiravelmontAudioProcessor processor;
        runMessageLoop (5); // the start-up message applies the initial state
        Played::loadPacketWaves (processor);
        Played::set (processor, "activeVoices_", 1.0f);
        for (const auto* source : { "I", "II" })
        {
            Played::set (processor, juce::String ("enabledSource_") + source, 1.0f);
            Played::set (processor, juce::String ("simFramerate_") + source, 1.0f);
        }
        Played::set (processor, "filterEnabled_A", 1.0f);
        Played::set (processor, "filterEnabled_B", 1.0f);
        runMessageLoop (5);

        constexpr int blockSize = 256, blocks = 48000 * 3 / 2 / blockSize;
        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> output (2, blocks * blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0 || b == blocks * 2 / 3)
                Played::addChord (midi, b == 0, 17);
            buffer.clear ();
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, b * blockSize, buffer, c, 0, blockSize);
        }

        juce::MemoryBlock samples;
        for (int c = 0; c < 2; ++c)
            samples.append (output.getReadPointer (c), sizeof (float) * (size_t)output.getNumSamples ());
        return samples;
    }

    // The command line of a test program that renders the chord into a file and exits.
    inline constexpr const char* option = "--render-chord-to";

    inline bool renderToFile (const juce::File& file)
    {
        const auto samples = render ();
        return file.replaceWithData (samples.getData (), samples.getSize ());
    }
} // namespace ChordRender
