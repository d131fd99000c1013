#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Helpers for checks that play the whole plug-in as a host would: parameters by their place in the
// host's list, chords, and tests of what came out.
namespace Played
{
    // A Gaussian packet circling the frame, so that both sources have something to sound.
    inline void loadPacketWaves (QuiravelmontAudioProcessor& processor)
    {
        Utilities::WFTables wave (2);
        const auto k = juce::MathConstants<double>::twoPi * 3.0 / waveSize;
        for (int x = 0; x < waveSize; ++x)
        {
            const auto d = (x - waveSize / 2) / 24.0;
            wave.frames[0][(size_t)x] = (float)(std::exp (-0.5 * d * d) * std::cos (k * x));
            wave.frames[1][(size_t)x] = (float)(std::exp (-0.5 * d * d) * std::sin (k * x));
        }
        for (int source = 0; source < 2; ++source)
            processor.getParams ().source (source).initialWave.store (Utilities::makeWFTables (wave));
    }

    // A saved state of this plug-in whose initial waves are that packet.
    inline juce::MemoryBlock packetStateBlob ()
    {
        QuiravelmontAudioProcessor local;
        runMessageLoop (5); // the start-up message applies the initial state first
        loadPacketWaves (local);
        for (int source = 0; source < 2; ++source)
            local.getParams ().commitInitialWave (source);
        juce::MemoryBlock blob;
        local.getStateInformation (blob);
        return blob;
    }

    inline juce::AudioProcessorParameter* parameter (juce::AudioProcessor& processor, const juce::String& id)
    {
        for (auto* p : processor.getParameters ())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId && withId->paramID == id)
                return p;
        ADD_FAILURE () << "no parameter " << id;
        return nullptr;
    }

    inline void set (juce::AudioProcessor& processor, const juce::String& id, float normalised)
    {
        if (auto* p = parameter (processor, id))
            p->setValueNotifyingHost (normalised);
    }

    // Sixteen notes spread over five octaves, on the first channel.
    inline void addChord (juce::MidiBuffer& midi, bool on, int sample = 0, int lowest = 36)
    {
        for (int n = 0; n < 16; ++n)
        {
            const auto note = lowest + n * 4 + (n % 3);
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) (60 + 4 * n))
                              : juce::MidiMessage::noteOff (1, note),
                sample);
        }
    }

    // NaN, infinity and subnormal numbers are garbage in an audio output.
    inline bool isClean (float x)
    {
        return std::isfinite (x) && std::fpclassify (x) != FP_SUBNORMAL;
    }

    // The first sample that is not clean, as "channel c, sample i = x", or an empty text.
    inline juce::String firstGarbage (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels (); ++c)
            for (int i = 0; i < buffer.getNumSamples (); ++i)
                if (!isClean (buffer.getSample (c, i)))
                    return "channel " + juce::String (c) + ", sample " + juce::String (i) + " = "
                        + juce::String (buffer.getSample (c, i));
        return {};
    }
} // namespace Played
