#include "PluginHost.h"
#include "support/PlayedProcessor.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/Pitch.h"

#include <cmath>

// The plug-in played as a host plays it: MIDI in, audio out, through the built VST3 bundle.
namespace
{
    class HostedSynth
    {
    public:
        explicit HostedSynth (int channels = 2)
            : plugin (host.load (sampleRate, blockSize))
        {
            if (plugin == nullptr)
                return;
            auto layout = plugin->getBusesLayout ();
            layout.getChannelSet (false, 0)
                = channels == 1 ? juce::AudioChannelSet::mono () : juce::AudioChannelSet::stereo ();
            EXPECT_TRUE (plugin->setBusesLayout (layout));
            plugin->prepareToPlay (sampleRate, blockSize);
            runMessageLoop (); // the initial state is applied by a posted message
            loadPacketState ();
            recorded.setSize (channels, 0);
        }

        // Hands the plug-in a state whose initial waves are a Gaussian packet moving round the frame
        // (one lump of intensity per cycle), written by a processor of our own as the host would
        // store it.
        void loadPacketState ()
        {
            const auto block = Played::packetStateBlob ();
            plugin->setStateInformation (block.getData (), (int)block.getSize ());
        }

        void setByName (const juce::String& name, float normalised)
        {
            for (auto* p : PluginHost::ownParameters (*plugin))
                if (p->getName (256) == name)
                {
                    p->setValueNotifyingHost (normalised);
                    return;
                }
            ADD_FAILURE () << "no parameter " << name;
        }

        void play (int samples, juce::MidiBuffer midi = {})
        {
            while (samples > 0)
            {
                const auto n = std::min (samples, blockSize);
                juce::AudioBuffer<float> buffer (recorded.getNumChannels (), n);
                buffer.clear ();
                plugin->processBlock (buffer, midi);
                midi.clear ();

                const auto start = recorded.getNumSamples ();
                recorded.setSize (recorded.getNumChannels (), start + n, true, true);
                for (int c = 0; c < buffer.getNumChannels (); ++c)
                    recorded.copyFrom (c, start, buffer, c, 0, n);
                samples -= n;
            }
        }

        float peak (int from, int to) const
        {
            float result = 0.0f;
            for (int c = 0; c < recorded.getNumChannels (); ++c)
                for (int i = from; i < to; ++i)
                {
                    const auto x = recorded.getSample (c, i);
                    if (!std::isfinite (x))
                        return std::numeric_limits<float>::infinity ();
                    result = std::max (result, std::abs (x));
                }
            return result;
        }

        double fundamental (int from, int to) const
        {
            return measureFundamental (recorded.getReadPointer (0) + from, to - from, sampleRate);
        }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;
        PluginHost host;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        juce::AudioBuffer<float> recorded;
    };

    juce::MidiBuffer notes (std::initializer_list<int> numbers, bool on)
    {
        juce::MidiBuffer midi;
        for (const auto note : numbers)
            midi.addEvent (
                on ? juce::MidiMessage::noteOn (1, note, (juce::uint8)100) : juce::MidiMessage::noteOff (1, note), 0);
        return midi;
    }
}

// A note sounds at its pitch and ends after its release; before it, the plug-in is silent.
TEST (SoundHost, NoteSoundsAtItsPitchAndEndsAfterItsRelease)
{
    for (const int channels : { 2, 1 })
    {
        HostedSynth synth (channels);
        ASSERT_NE (synth.plugin, nullptr);

        synth.play (4800);
        EXPECT_EQ (synth.peak (0, 4800), 0.0f);

        synth.play (48000, notes ({ 64 }, true));
        EXPECT_TRUE (std::isfinite (synth.peak (0, 4800 + 48000)));
        const auto measured = synth.fundamental (4800 + 9600, 4800 + 48000);
        EXPECT_NEAR (measured, frequencyOfNote (64), frequencyOfNote (64) * 0.01) << channels << " channels";
        EXPECT_GT (synth.peak (4800 + 9600, 4800 + 48000), 1.0e-3f);

        synth.play (96000, notes ({ 64 }, false));
        const auto end = synth.recorded.getNumSamples ();
        EXPECT_LT (synth.peak (end - 9600, end), 1.0e-6f) << "the note has ended";
    }
}

// Sixteen notes with sixteen voices: the output is finite and bounded, and all of it ends after the
// releases.
TEST (SoundHost, SixteenNoteChordStaysFiniteAndBounded)
{
    HostedSynth synth;
    ASSERT_NE (synth.plugin, nullptr);
    synth.setByName ("# Voices", 1.0f);

    std::initializer_list<int> chord { 36, 40, 43, 47, 50, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88 };
    synth.play (48000, notes (chord, true));
    const auto chordPeak = synth.peak (9600, 48000);
    EXPECT_TRUE (std::isfinite (chordPeak));
    EXPECT_LT (chordPeak, 8.0f);
    EXPECT_GT (chordPeak, 1.0e-3f);

    synth.play (96000, notes (chord, false));
    const auto end = synth.recorded.getNumSamples ();
    EXPECT_LT (synth.peak (end - 9600, end), 1.0e-6f);
}
