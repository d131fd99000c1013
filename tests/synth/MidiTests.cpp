#include "support/Pitch.h"
#include "synth/MidiTestMessages.h"

// The default layout: a lower zone, channel 1 its master, 2..16 its members (per-note range 48).

// A member channel's wheel bends only the note on that channel, through the instrument; the master
// channel's wheel bends every voice once, by exactly the pitch-bend range.
TEST (SynthMidi, MemberWheelBendsItsNoteAndMasterWheelBendsAllByTheRange)
{
    SynthRig rig;
    rig.block (64, midiOf ({ on (2, 60), on (3, 64) }));
    const auto v60 = rig.voicePlaying (60), v64 = rig.voicePlaying (64);
    ASSERT_GE (v60, 0);
    ASSERT_GE (v64, 0);

    rig.block (256, midiOf ({ wheel (3, 16383) }));
    EXPECT_NEAR (totalBend (rig.voice (v64)), 48.0f, 0.01f);
    EXPECT_NEAR (totalBend (rig.voice (v64), 1), 48.0f, 0.01f);
    EXPECT_EQ (totalBend (rig.voice (v60)), 0.0f);
    EXPECT_EQ (rig.synth ().getPitchWheel (), 0.0f);

    rig.block (256, midiOf ({ wheel (3, 8192), wheel (1, 0) }));
    for (int i = 0; i < Synth::numVoices; ++i)
        for (int source = 0; source < 2; ++source)
            EXPECT_FLOAT_EQ (totalBend (rig.voice (i), source), -2.0f) << "voice " << i << " applied once";
}

// RPN 0 with data entry 12 and 50 sets 12.5 semitones; it acts on the global wheel only, and data
// entry on a member channel leaves the range alone.
TEST (SynthMidi, RpnZeroSetsThePitchBendRange)
{
    SynthRig rig;
    rig.block (64, midiOf ({ cc (1, 101, 0), cc (1, 100, 0), cc (1, 6, 12), cc (1, 38, 50) }));
    EXPECT_FLOAT_EQ (rig.synth ().getPitchBendRange (), 12.5f);

    rig.block (64, midiOf ({ cc (2, 101, 0), cc (2, 100, 0), cc (2, 6, 3), cc (2, 38, 0) }));
    EXPECT_FLOAT_EQ (rig.synth ().getPitchBendRange (), 12.5f) << "a member channel's RPN is the instrument's";

    rig.block (64, midiOf ({ wheel (1, 16383) }));
    EXPECT_NEAR (rig.synth ().getPitchWheel (), 12.498f, 1.0e-3f);
    EXPECT_NEAR ((float)rig.voice (7).sources[1].pitchWheel, 12.498f, 1.0e-3f);

    // Another RPN selected: data entry no longer touches the range; a range of 0 falls back to 2.
    rig.block (64, midiOf ({ cc (1, 101, 0), cc (1, 100, 1), cc (1, 6, 40) }));
    EXPECT_FLOAT_EQ (rig.synth ().getPitchBendRange (), 12.5f);
    rig.block (64, midiOf ({ cc (1, 100, 0), cc (1, 6, 0), cc (1, 38, 0), wheel (1, 0) }));
    EXPECT_FLOAT_EQ (rig.synth ().getPitchWheel (), -2.0f);
}

// Channel pressure and mod wheel on the master channel reach every voice; on a member channel they
// do not (the pressure acts on its note through the instrument instead).
TEST (SynthMidi, PressureAndModWheelActOnGlobalChannelsOnly)
{
    SynthRig rig;
    rig.block (64, midiOf ({ on (2, 60) }));
    const auto voice = rig.voicePlaying (60);
    ASSERT_GE (voice, 0);

    rig.block (64, midiOf ({ juce::MidiMessage::channelPressureChange (3, 127), cc (3, 1, 127) }));
    EXPECT_EQ (rig.synth ().getChannelPressure (), 0.0f);
    EXPECT_EQ (rig.synth ().getModWheel (), 0.0f);

    rig.block (256, midiOf ({ juce::MidiMessage::channelPressureChange (2, 127) }));
    EXPECT_NEAR (rig.voice (voice).modulators.getNotePressure (), 1.0f, 1.0e-3f) << "per-note pressure";
    EXPECT_EQ (rig.voice (voice).modulators.getChannelPressure (), 0.0f);

    rig.block (64, midiOf ({ juce::MidiMessage::channelPressureChange (1, 127), cc (1, 1, 127) }));
    for (int i = 0; i < Synth::numVoices; ++i)
    {
        EXPECT_FLOAT_EQ (rig.voice (i).modulators.getChannelPressure (), 1.0f);
        EXPECT_FLOAT_EQ (rig.voice (i).modulators.getModWheel (), 1.0f);
    }
}

// CC74 on a note's channel is the note's slide ("M_Slide"), for that voice only.
TEST (SynthMidi, TimbreDrivesTheSlideOfItsNote)
{
    SynthRig rig;
    rig.block (64, midiOf ({ on (2, 60), on (3, 64) }));
    const auto v60 = rig.voicePlaying (60), v64 = rig.voicePlaying (64);
    ASSERT_GE (v60, 0);
    ASSERT_GE (v64, 0);

    rig.block (256, midiOf ({ cc (3, 74, 127) }));
    EXPECT_NEAR (rig.voice (v64).modulators.getTimbre (), 1.0f, 0.01f);
    EXPECT_NEAR (rig.voice (v64).modSources[VoiceModulators::mpeSlide], 1.0f, 0.01f);
    EXPECT_EQ (rig.voice (v60).modulators.getTimbre (), 0.0f);
}

// The pedal holds note-offs back: on one channel, and with an MPE controller whose notes play on
// member channels while the pedal comes on the master channel. A key pressed again while held is not
// released by the pedal.
TEST (SynthMidi, SustainHoldsNoteOffsUntilThePedalLifts)
{
    struct Case
    {
        const char* name;
        int pedalChannel;
        int channelA, channelB;
    };
    for (const auto& c : { Case { "one channel", 1, 1, 1 }, Case { "MPE members, master pedal", 1, 2, 3 } })
    {
        SCOPED_TRACE (c.name);
        SynthRig rig;
        rig.block (64, midiOf ({ pedal (c.pedalChannel, true), on (c.channelA, 60), on (c.channelB, 64) }));
        rig.block (64, midiOf ({ off (c.channelA, 60), off (c.channelB, 64) }));
        rig.run (4800);
        ASSERT_GE (rig.voicePlaying (60), 0);
        ASSERT_GE (rig.voicePlaying (64), 0);
        EXPECT_FALSE (rig.voice (rig.voicePlaying (60)).isReleased ());
        EXPECT_FALSE (rig.voice (rig.voicePlaying (64)).isReleased ());

        rig.block (64, midiOf ({ on (c.channelB, 64) })); // pressed again while held
        rig.block (64, midiOf ({ pedal (c.pedalChannel, false) }));
        const auto v60 = rig.voicePlaying (60);
        EXPECT_TRUE (v60 < 0 || rig.voice (v60).isReleased ()) << "the held note is released";

        int sounding64 = 0;
        for (int i = 0; i < Synth::numVoices; ++i)
            if (rig.voice (i).isActive () && !rig.voice (i).isReleased ()
                && rig.voice (i).getCurrentlyPlayingNote ().initialNote == 64)
                ++sounding64;
        EXPECT_EQ (sounding64, 1) << "the key pressed again keeps sounding";

        rig.block (64, midiOf ({ off (c.channelB, 64) }));
        rig.run (48000 * 3);
        EXPECT_EQ (rig.activeVoices (), 0);
    }
}

// A note-on with velocity 0 is a note-off, also for the pedal.
TEST (SynthMidi, NoteOnWithVelocityZeroIsANoteOff)
{
    SynthRig rig;
    rig.block (64, midiOf ({ on (2, 60) }));
    rig.block (64, midiOf ({ pedal (1, true) }));
    rig.block (64, midiOf ({ juce::MidiMessage (0x91, 60, 0) }));
    ASSERT_GE (rig.voicePlaying (60), 0);
    EXPECT_FALSE (rig.voice (rig.voicePlaying (60)).isReleased ());
    rig.block (64, midiOf ({ pedal (1, false) }));
    const auto voice = rig.voicePlaying (60);
    EXPECT_TRUE (voice < 0 || rig.voice (voice).isReleased ());
}

// What a listener hears: a note on a member channel sounds at its pitch, its own wheel moves it by
// the per-note range, and the master wheel by exactly the pitch-bend range on top.
TEST (SynthMidi, BendsAreHeardAtTheirSize)
{
    SynthRig rig;
    const auto measure = [&rig] (const juce::MidiBuffer& midi)
    {
        const auto start = rig.recordedLength ();
        rig.block (rig.blockSize, midi);
        rig.run ((int)rig.sampleRate - rig.blockSize);
        const auto from = start + (int)rig.sampleRate / 2;
        const auto f = measureFundamental (rig.channel (0) + from, rig.recordedLength () - from, rig.sampleRate);
        return 12.0 * std::log2 (f / frequencyOfNote (64));
    };

    EXPECT_NEAR (measure (midiOf ({ on (2, 64) })), 0.0, 0.15);
    EXPECT_NEAR (measure (midiOf ({ wheel (2, 10240) })), 12.0, 0.15);
    EXPECT_NEAR (measure (midiOf ({ wheel (1, 0) })), 10.0, 0.15);
}

// The channel classes follow the zone layout: with an upper zone set by an MPE configuration message,
// channel 16 is a master channel whose wheel bends every voice, and its member channels are not.
TEST (SynthMidi, UpperZoneMasterIsGlobal)
{
    SynthRig rig;
    rig.block (64, juce::MPEMessages::setUpperZone (5));
    rig.block (64, midiOf ({ wheel (12, 0) }));
    EXPECT_EQ (rig.synth ().getPitchWheel (), 0.0f) << "a member channel of the upper zone";
    rig.block (64, midiOf ({ wheel (16, 0) }));
    EXPECT_FLOAT_EQ (rig.synth ().getPitchWheel (), -2.0f);
    EXPECT_FLOAT_EQ ((float)rig.voice (15).sources[0].pitchWheel, -2.0f);
}
