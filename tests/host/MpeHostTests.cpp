#include "PluginHost.h"
#include "support/PlayedProcessor.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/Pitch.h"

#include <cmath>

// MPE played through the built VST3 bundle as a host plays it: the MIDI buffer handed to the hosted
// instance, whose controller, pitch-wheel and pressure messages JUCE's VST3 hosting passes on as the
// wrapper's "MIDI CC" parameters and the wrapper turns back into MIDI on their channels.
namespace
{
    class HostedMpeSynth
    {
    public:
        HostedMpeSynth ()
            : plugin (host.load (sampleRate, blockSize))
        {
            if (plugin == nullptr)
                return;
            plugin->prepareToPlay (sampleRate, blockSize);
            runMessageLoop ();
            loadPacketState ();
            recorded.setSize (plugin->getTotalNumOutputChannels (), 0);
        }

        // A state whose initial waves are a Gaussian packet moving round the frame: one lump of
        // intensity per cycle, so the note's fundamental leads the spectrum.
        void loadPacketState ()
        {
            const auto block = Played::packetStateBlob ();
            plugin->setStateInformation (block.getData (), (int)block.getSize ());
            runMessageLoop ();
        }

        // Plays n samples; the messages go in the first block, at its first sample.
        void play (int samples, std::initializer_list<juce::MidiMessage> messages = {})
        {
            juce::MidiBuffer midi;
            for (const auto& message : messages)
                midi.addEvent (message, 0);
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

        // Plays a second and measures the fundamental of its last half.
        double playAndMeasure (std::initializer_list<juce::MidiMessage> messages = {})
        {
            const auto start = recorded.getNumSamples ();
            play ((int)sampleRate, messages);
            const auto from = start + (int)sampleRate / 2;
            lastPeak = peak (from, recorded.getNumSamples ());
            return measureFundamental (
                recorded.getReadPointer (0) + from, recorded.getNumSamples () - from, sampleRate);
        }

        float peak (int from, int to) const
        {
            float result = 0.0f;
            for (int c = 0; c < recorded.getNumChannels (); ++c)
                for (int i = from; i < to; ++i)
                    result = std::max (result, std::abs (recorded.getSample (c, i)));
            return result;
        }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;
        PluginHost host;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        juce::AudioBuffer<float> recorded;
        float lastPeak = 0.0f;
    };

    double semitonesBetween (double f, double reference)
    {
        return 12.0 * std::log2 (f / reference);
    }
}

// A note on member channel 2: another member channel's wheel leaves it alone, its own wheel bends it
// by the per-note range (48), the master channel's wheel by exactly the pitch-bend range (2, once),
// and RPN 0 with data entry 12 and 50 makes that range 12.5.
TEST (MpeHost, BendsReachTheNotesTheyBelongTo)
{
    HostedMpeSynth synth;
    ASSERT_NE (synth.plugin, nullptr);

    const auto base = synth.playAndMeasure ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8)100) });
    ASSERT_GT (synth.lastPeak, 1.0e-4f) << "the note sounded";
    ASSERT_GT (base, 0.0) << "a fundamental was found";
    EXPECT_NEAR (semitonesBetween (base, frequencyOfNote (64)), 0.0, 0.15);

    const auto otherMember = synth.playAndMeasure ({ juce::MidiMessage::pitchWheel (3, 16383) });
    EXPECT_NEAR (semitonesBetween (otherMember, base), 0.0, 0.15) << "another channel's wheel";

    // (10240 − 8192) / 8191 of 48 semitones: 12.
    const auto ownBend = synth.playAndMeasure ({ juce::MidiMessage::pitchWheel (2, 10240) });
    EXPECT_NEAR (semitonesBetween (ownBend, base), 12.0, 0.15) << "its own channel's wheel";

    const auto master
        = synth.playAndMeasure ({ juce::MidiMessage::pitchWheel (2, 8192), juce::MidiMessage::pitchWheel (1, 0) });
    EXPECT_NEAR (semitonesBetween (master, base), -2.0, 0.15) << "the master wheel, applied once";

    synth.play (512,
        { juce::MidiMessage::controllerEvent (1, 101, 0), juce::MidiMessage::controllerEvent (1, 100, 0),
            juce::MidiMessage::controllerEvent (1, 6, 12), juce::MidiMessage::controllerEvent (1, 38, 50) });
    const auto wide = synth.playAndMeasure ({ juce::MidiMessage::pitchWheel (1, 4096) });
    EXPECT_NEAR (semitonesBetween (wide, base), -6.25, 0.15) << "half the 12.5-semitone range";
}

// With the pedal on the master channel, notes on member channels keep sounding after their
// note-offs and end when the pedal lifts.
TEST (MpeHost, MasterPedalHoldsMemberNotes)
{
    HostedMpeSynth synth;
    ASSERT_NE (synth.plugin, nullptr);

    synth.play (24000,
        { juce::MidiMessage::controllerEvent (1, 64, 127), juce::MidiMessage::noteOn (2, 60, (juce::uint8)100),
            juce::MidiMessage::noteOn (3, 67, (juce::uint8)100) });
    const auto sounding = synth.peak (12000, 24000);
    ASSERT_GT (sounding, 1.0e-4f) << "the notes sounded";

    synth.play (96000, { juce::MidiMessage::noteOff (2, 60), juce::MidiMessage::noteOff (3, 67) });
    EXPECT_GT (synth.peak (24000 + 86400, 24000 + 96000), sounding * 0.05f) << "held by the pedal";

    synth.play (96000 * 2, { juce::MidiMessage::controllerEvent (1, 64, 0) });
    const auto end = synth.recorded.getNumSamples ();
    EXPECT_LT (synth.peak (end - 9600, end), 1.0e-6f) << "released on their own channels";
}

// Random notes, bends, pressure and pedals on every channel through the hosted instance, then the
// pedal up and all notes off: the output stays finite and is silent after the longest release.
TEST (MpeHost, MidiFuzzEndsInSilence)
{
    HostedMpeSynth synth;
    ASSERT_NE (synth.plugin, nullptr);

    juce::Random random (77);
    float loudest = 0.0f;
    for (int blockIndex = 0; blockIndex < 200; ++blockIndex)
    {
        juce::MidiBuffer midi;
        for (int e = random.nextInt (5); --e >= 0;)
        {
            const auto channel = 1 + random.nextInt (16);
            const auto note = 40 + random.nextInt (24);
            const auto sample = random.nextInt (HostedMpeSynth::blockSize);
            switch (random.nextInt (6))
            {
            case 0:
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8)100), sample);
                break;
            case 1:
                midi.addEvent (juce::MidiMessage::noteOff (channel, note), sample);
                break;
            case 2:
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), sample);
                break;
            case 3:
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextBool () ? 127 : 0), sample);
                break;
            case 4:
                midi.addEvent (juce::MidiMessage::channelPressureChange (channel, random.nextInt (128)), sample);
                break;
            default:
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, random.nextInt (128)), sample);
                break;
            }
        }
        juce::AudioBuffer<float> buffer (synth.recorded.getNumChannels (), HostedMpeSynth::blockSize);
        buffer.clear ();
        synth.plugin->processBlock (buffer, midi);
        for (int c = 0; c < buffer.getNumChannels (); ++c)
            for (int i = 0; i < buffer.getNumSamples (); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
        loudest = std::max (loudest, buffer.getMagnitude (0, buffer.getNumSamples ()));
    }
    EXPECT_GT (loudest, 1.0e-4f) << "the fuzzed notes sounded";

    synth.play (512, { juce::MidiMessage::controllerEvent (1, 64, 0), juce::MidiMessage::allNotesOff (1) });
    synth.play ((int)HostedMpeSynth::sampleRate * 4);
    const auto end = synth.recorded.getNumSamples ();
    EXPECT_LT (synth.peak (end - 9600, end), 1.0e-6f);
}
