#include "synth/MidiTestMessages.h"
#include "synth/MonoNoteStack.h"

namespace
{
    // A synth in mono mode ("# Voices" 1).
    struct MonoRig : SynthRig
    {
        MonoRig ()
        {
            choose ("activeVoices_", 0);
            block (64);
        }

        VoiceModule& voice0 () { return voice (0); }
        int playing () { return voice0 ().isActive () ? voice0 ().getCurrentlyPlayingNote ().initialNote : -1; }
        float velocitySource () { return voice0 ().modSources[VoiceModulators::velocity]; }

        // Only voice 0 ever sounds.
        bool othersSilent ()
        {
            for (int i = 1; i < Synth::numVoices; ++i)
                if (voice (i).isActive ())
                    return false;
            return true;
        }
    };
}

// Press 60, 64, 67; release 67 → back to 64 with 64's velocity, gliding; release 64 → 60; release
// 60 → voice 0 releases.
TEST (MonoMode, ReleasingTheTopNoteFallsBackThroughTheStack)
{
    MonoRig rig;
    rig.set ("portamento_", 0.5f);
    rig.block (64, midiOf ({ on (1, 60, 90) }));
    rig.block (64, midiOf ({ on (1, 64, 70) }));
    rig.block (64, midiOf ({ on (1, 67, 50) }));
    EXPECT_EQ (rig.playing (), 67);
    EXPECT_EQ (rig.synth ().getMonoNote (), 67);
    EXPECT_TRUE (rig.othersSilent ());

    rig.block (64, midiOf ({ off (1, 67) }));
    EXPECT_EQ (rig.playing (), 64);
    EXPECT_FLOAT_EQ (rig.velocitySource (), VoiceModulators::velocityValue (70));
    EXPECT_LT (rig.voice0 ().getGlideProgress (), 1.0f) << "legato restart glides";
    EXPECT_FALSE (rig.voice0 ().isReleased ());

    rig.block (64, midiOf ({ off (1, 64) }));
    EXPECT_EQ (rig.playing (), 60);
    EXPECT_FLOAT_EQ (rig.velocitySource (), VoiceModulators::velocityValue (90));

    rig.block (64, midiOf ({ off (1, 60) }));
    EXPECT_TRUE (rig.voice0 ().isReleased ());
    EXPECT_EQ (rig.synth ().getMonoNote (), -1);
    EXPECT_TRUE (rig.othersSilent ());
    rig.run (48000 * 3);
    EXPECT_FALSE (rig.voice0 ().isActive ());
}

// Releasing a note below the top changes nothing; a legato start keeps the voice sounding without
// a new note-on.
TEST (MonoMode, ReleasingANoteBelowTheTopChangesNothing)
{
    MonoRig rig;
    rig.block (64, midiOf ({ on (1, 60) }));
    rig.block (64, midiOf ({ on (1, 64) }));
    EXPECT_EQ (rig.playing (), 64);
    EXPECT_EQ (rig.voice0 ().getGlideProgress (), 1.0f) << "no portamento, no glide";

    rig.block (64, midiOf ({ off (1, 60) }));
    EXPECT_EQ (rig.playing (), 64);
    EXPECT_FALSE (rig.voice0 ().isReleased ());

    rig.block (64, midiOf ({ off (1, 64) }));
    EXPECT_TRUE (rig.voice0 ().isReleased ());
}

// With the pedal down, released notes stay on the stack until it lifts; a key still held then keeps
// sounding.
TEST (MonoMode, PedalKeepsReleasedNotesUntilItLifts)
{
    {
        MonoRig rig;
        rig.block (64, midiOf ({ pedal (1, true), on (1, 60), off (1, 60), on (1, 64), off (1, 64) }));
        EXPECT_EQ (rig.playing (), 64);
        EXPECT_FALSE (rig.voice0 ().isReleased ());
        rig.block (64, midiOf ({ pedal (1, false) }));
        EXPECT_TRUE (rig.voice0 ().isReleased ());
        EXPECT_EQ (rig.synth ().getMonoNote (), -1);
    }
    {
        MonoRig rig;
        rig.block (64, midiOf ({ pedal (1, true), on (1, 60), off (1, 60), on (1, 64) }));
        rig.block (64, midiOf ({ pedal (1, false) }));
        EXPECT_EQ (rig.playing (), 64);
        EXPECT_FALSE (rig.voice0 ().isReleased ());
    }
    {
        // The sounding note let go under the pedal, an older one still held: the pedal falls back to it.
        MonoRig rig;
        rig.block (64, midiOf ({ on (1, 60, 80), pedal (1, true), on (1, 64), off (1, 64) }));
        rig.block (64, midiOf ({ pedal (1, false) }));
        EXPECT_EQ (rig.playing (), 60);
        EXPECT_FLOAT_EQ (rig.velocitySource (), VoiceModulators::velocityValue (80));
    }
}

// With an MPE controller, the expression of any member channel goes to the one sounding note.
TEST (MonoMode, MemberExpressionIsRedirectedToTheSoundingNote)
{
    MonoRig rig;
    rig.block (64, midiOf ({ on (2, 60), on (3, 64) }));
    EXPECT_EQ (rig.playing (), 64);
    rig.block (256, midiOf ({ wheel (4, 16383), cc (5, 74, 127) }));
    EXPECT_NEAR (totalBend (rig.voice0 ()), 48.0f, 0.01f);
    EXPECT_NEAR (rig.voice0 ().modulators.getTimbre (), 1.0f, 0.01f);
    EXPECT_EQ (rig.synth ().getPitchWheel (), 0.0f);
}

// All notes off on the master channel silences voice 0 as well, though the instrument's own
// releases stop nothing in mono mode.
TEST (MonoMode, AllNotesOffReleasesTheVoice)
{
    MonoRig rig;
    rig.block (64, midiOf ({ on (2, 60), on (3, 64) }));
    rig.block (64, midiOf ({ juce::MidiMessage::allNotesOff (1) }));
    EXPECT_TRUE (rig.voice0 ().isReleased ());
    EXPECT_EQ (rig.synth ().getMonoNote (), -1);
}

// The stack keeps each note once, most recent last; a note without a stored velocity plays at 100.
TEST (MonoNoteStack, OrderVelocityAndReleasedNotes)
{
    MonoNoteStack stack;
    stack.press (60, 90, 1);
    stack.press (64, 200, 0);
    stack.press (60, 10, 17);
    ASSERT_EQ (stack.getSize (), 2);
    EXPECT_EQ (stack.noteAt (0), 64);
    EXPECT_EQ (stack.top (), 60);
    EXPECT_EQ (stack.velocityFor (64), 127);
    EXPECT_EQ (stack.channelOf (64), 1);
    EXPECT_EQ (stack.channelOf (60), 16);
    EXPECT_EQ (stack.velocityFor (67), MonoNoteStack::fallbackVelocity);
    stack.press (67, 0, 1);
    EXPECT_EQ (stack.velocityFor (67), MonoNoteStack::fallbackVelocity);

    stack.markKeyUp (67);
    stack.markKeyUp (60);
    stack.popReleasedFromTop ();
    EXPECT_EQ (stack.top (), 64);

    stack.press (48, 1, 1);
    stack.press (50, 1, 1);
    stack.markKeyUp (48);
    stack.removeReleased ();
    ASSERT_EQ (stack.getSize (), 2);
    EXPECT_EQ (stack.noteAt (0), 64);
    EXPECT_EQ (stack.noteAt (1), 50);
}
