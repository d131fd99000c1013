#include "support/HostedInstrument.h"

// Processing as real hosts do it: several sample rates, block sizes that change from block to block,
// silence, held and released notes, and the host's bypass.

// At each rate, blocks of 1 to 2048 samples in random order (with the extremes among them) while
// chords start and end: the output is clean, the chords sound, and silence before them is exact.
TEST (ValidationProcessing, VaryingBlockSizesAtEveryRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        HostedInstrument synth (rate, 2048);
        ASSERT_NE (synth.plugin, nullptr);
        juce::Random random (1305);

        synth.play ((int)rate / 10, 2048);
        EXPECT_EQ (synth.loudest, 0.0f) << "no note, no sound at " << rate;

        int played = 0;
        for (int b = 0; played < (int)rate * 4; ++b)
        {
            const auto size
                = b % 23 == 0 ? (b % 2 == 0 ? 1 : 2048) : 1 + random.nextInt (random.nextBool () ? 64 : 2048);
            juce::MidiBuffer midi;
            if (b % 40 == 0)
                Played::addChord (midi, true, random.nextInt (size), 30 + b % 17);
            if (b % 40 == 25)
                Played::addChord (midi, false, random.nextInt (size), 30 + (b - 25) % 17);
            synth.block (size, midi);
            played += size;
            ASSERT_TRUE (synth.garbage.isEmpty ())
                << rate << " Hz, block " << b << " of " << size << ": " << synth.garbage;
        }
        EXPECT_GT (synth.loudest, 1.0e-3f) << rate;
    }
}

// Held notes keep sounding however long they are held; released ones end in exact silence, which
// then stays exact.
TEST (ValidationProcessing, HeldNotesSoundReleasedNotesEndInExactSilence)
{
    HostedInstrument synth (44100.0, 512);
    ASSERT_NE (synth.plugin, nullptr);

    synth.play (44100 * 6, 512, HostedInstrument::chord (true));
    EXPECT_GT (synth.lastPeak, 1.0e-3f) << "still sounding after six seconds";

    synth.play (44100 * 6, 333, HostedInstrument::chord (false));
    synth.loudest = 0.0f;
    synth.play (44100, 333);
    EXPECT_EQ (synth.loudest, 0.0f);
    EXPECT_TRUE (synth.garbage.isEmpty ()) << synth.garbage;
}

// The host's bypass silences the instrument at once and ends its notes; after it, a new note
// sounds again and the old ones do not come back.
TEST (ValidationProcessing, BypassSilencesAndEndsTheNotes)
{
    HostedInstrument synth;
    ASSERT_NE (synth.plugin, nullptr);
    ASSERT_NE (synth.bypass, nullptr);

    synth.play (9600, 512, HostedInstrument::chord (true));
    ASSERT_GT (synth.lastPeak, 1.0e-3f);

    synth.bypass->setValueNotifyingHost (1.0f);
    synth.loudest = 0.0f;
    synth.play (4800, 480);
    EXPECT_EQ (synth.loudest, 0.0f) << "bypassed";

    synth.bypass->setValueNotifyingHost (0.0f);
    synth.play (4800, 480);
    EXPECT_EQ (synth.loudest, 0.0f) << "the bypassed notes ended";

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100), 0);
    synth.play (9600, 480, note);
    EXPECT_GT (synth.loudest, 1.0e-3f) << "a new note sounds";
    EXPECT_TRUE (synth.garbage.isEmpty ()) << synth.garbage;
}
