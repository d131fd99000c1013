#include "synth/MidiTestMessages.h"

// Random note-ons, note-offs, bends, pressure and pedals across all channels, in every voice count
// (mono included), then all notes off: after the longest release no voice is left sounding.
TEST (MidiFuzz, NoVoiceIsLeftSoundingAfterAllNotesOff)
{
    for (const int voiceChoice : { 0, 2, 6 })
    {
        SCOPED_TRACE (voiceChoice);
        SynthRig rig;
        rig.choose ("activeVoices_", voiceChoice);
        // The longest release of both sources' envelopes.
        rig.set ("ampEnvR_I", 1.0f);
        rig.set ("ampEnvR_II", 1.0f);
        const auto longestRelease
            = std::max ((float)rig.voice (0).sources[0].envRelease, (float)rig.voice (0).sources[1].envRelease);

        juce::Random random (1234 + voiceChoice);
        for (int blockIndex = 0; blockIndex < 400; ++blockIndex)
        {
            juce::MidiBuffer midi;
            const auto events = random.nextInt (6);
            for (int e = 0; e < events; ++e)
            {
                const auto channel = 1 + random.nextInt (16);
                const auto note = 36 + random.nextInt (24);
                const auto sample = random.nextInt (rig.blockSize);
                switch (random.nextInt (8))
                {
                case 0:
                case 1:
                    midi.addEvent (on (channel, note, 1 + random.nextInt (127)), sample);
                    break;
                case 2:
                case 3:
                    midi.addEvent (off (channel, note), sample);
                    break;
                case 4:
                    midi.addEvent (juce::MidiMessage (0x90 | (channel - 1), note, 0), sample);
                    break;
                case 5:
                    midi.addEvent (wheel (channel, random.nextInt (16384)), sample);
                    break;
                case 6:
                    midi.addEvent (pedal (random.nextBool () ? 1 : channel, random.nextBool ()), sample);
                    break;
                default:
                    midi.addEvent (juce::MidiMessage::channelPressureChange (channel, random.nextInt (128)), sample);
                    break;
                }
            }
            rig.block (rig.blockSize, midi);
        }
        EXPECT_TRUE (rig.allFinite ());

        // What a host sends to silence everything: the pedal up, then all notes off, on every channel.
        juce::MidiBuffer allOff;
        for (int channel = 1; channel <= 16; ++channel)
        {
            allOff.addEvent (pedal (channel, false), 0);
            allOff.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
        }
        rig.block (rig.blockSize, allOff);
        rig.run ((int)(rig.sampleRate * (longestRelease + 0.5f)));

        EXPECT_EQ (rig.activeVoices (), 0);
        EXPECT_EQ (rig.synth ().getMonoNote (), -1);
    }
}
