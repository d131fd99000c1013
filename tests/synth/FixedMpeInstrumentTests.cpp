/*
 * Checks a fixed-storage MPE instrument against the framework's `juce::MPEInstrument`, and checks
 * that it holds its largest load without allocating. `describe` flattens a note into one string,
 * so a single equality compares every field. `Recorder` logs each listener callback in order.
 * `randomMessage` and `configure` feed both instruments identical random settings and message
 * streams. The first test compares logs, held notes and most-recent notes after every message; the
 * second fills every channel and note, then releases them all while counting allocations.
 */
#include "synth/FixedMpeInstrument.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // An invalid note collapses to "none". That way two instruments that both have no note on a
    // channel compare equal, whatever their fields hold.
    std::string describe (const juce::MPENote& n)
    {
        if (!n.isValid ())
            return "none";
        return std::to_string (n.noteID) + " ch" + std::to_string (n.midiChannel) + " n" + std::to_string (n.initialNote)
            + " v" + std::to_string (n.noteOnVelocity.as14BitInt ()) + " pb" + std::to_string (n.pitchbend.as14BitInt ())
            + " pr" + std::to_string (n.pressure.as14BitInt ()) + " tb" + std::to_string (n.timbre.as14BitInt ())
            + " off" + std::to_string (n.noteOffVelocity.as14BitInt ()) + " total"
            + std::to_string (n.totalPitchbendInSemitones) + " key" + std::to_string ((int)n.keyState);
    }

    // Every call an instrument makes to its listener, in order.
    struct Recorder : juce::MPEInstrument::Listener
    {
        // Every override appends a tagged line, so comparing two logs checks both the order of the
        // callbacks and the full state each one was given.
        void noteAdded (juce::MPENote n) override { log.push_back ("added " + describe (n)); }
        void notePressureChanged (juce::MPENote n) override { log.push_back ("pressure " + describe (n)); }
        void notePitchbendChanged (juce::MPENote n) override { log.push_back ("bend " + describe (n)); }
        void noteTimbreChanged (juce::MPENote n) override { log.push_back ("timbre " + describe (n)); }
        void noteKeyStateChanged (juce::MPENote n) override { log.push_back ("key " + describe (n)); }
        void noteReleased (juce::MPENote n) override { log.push_back ("released " + describe (n)); }
        std::vector<std::string> log;
    };

    // Notes are limited to twelve pitches, 48..59, so the same channel and note recur often and
    // repeated note-ons and note-offs get exercised. Of the 16 switch values, five give a note-on
    // with velocity (cases 0..2 and the default for 14 and 15), and one gives a velocity-0
    // note-on.
    juce::MidiMessage randomMessage (juce::Random& random)
    {
        const auto channel = 1 + random.nextInt (16);
        const auto note = 48 + random.nextInt (12);
        switch (random.nextInt (16))
        {
        case 0:
        case 1:
        case 2:
            return juce::MidiMessage::noteOn (channel, note, (juce::uint8)(1 + random.nextInt (127)));
        case 3:
            return juce::MidiMessage::noteOn (channel, note, (juce::uint8)0);
        case 4:
        case 5:
            return juce::MidiMessage::noteOff (channel, note, (juce::uint8)random.nextInt (128));
        case 6:
            return juce::MidiMessage::pitchWheel (channel, random.nextInt (16384));
        case 7:
            return juce::MidiMessage::channelPressureChange (channel, random.nextInt (128));
        case 8:
        {
            const int controllers[] = { 74, 70, 102, 106 };
            // One of the four controller numbers is picked uniformly, each with a random 7-bit
            // value.
            return juce::MidiMessage::controllerEvent (channel, controllers[random.nextInt (4)], random.nextInt (128));
        }
        case 9:
            // Controller 64 (sustain) is sent either on channel 1 or on the note's channel, fully
            // down or fully up.
            return juce::MidiMessage::controllerEvent (random.nextBool () ? 1 : channel, 64, random.nextBool () ? 127 : 0);
        case 10:
            return juce::MidiMessage::controllerEvent (random.nextBool () ? 1 : channel, 66, random.nextBool () ? 127 : 0);
        case 11:
            return juce::MidiMessage::aftertouchChange (random.nextBool () ? 1 : channel, note, random.nextInt (128));
        case 12:
            // One time in eight this is all-notes-off; otherwise it is a wheel on channel 1.
            return random.nextInt (8) == 0 ? juce::MidiMessage::allNotesOff (random.nextBool () ? 1 : channel)
                                           : juce::MidiMessage::pitchWheel (1, random.nextInt (16384));
        case 13:
            // One time in eight this is controller 121 (reset all controllers), on channel 16 or
            // the note's channel; otherwise it is pressure on channel 16.
            return random.nextInt (8) == 0 ? juce::MidiMessage::controllerEvent (random.nextBool () ? 16 : channel, 121, 0)
                                           : juce::MidiMessage::channelPressureChange (16, random.nextInt (128));
        default:
            return juce::MidiMessage::noteOn (channel, note, (juce::uint8)100);
        }
    }

    // Three tracking modes are drawn in a fixed order. Two `juce::Random` objects with the same
    // seed therefore give both instruments the same modes.
    template <typename Instrument> void configure (Instrument& instrument, int layout, juce::Random& settings)
    {
        using M = juce::MPEInstrument;
        const M::TrackingMode modes[] = { M::lastNotePlayedOnChannel, M::lowestNoteOnChannel, M::highestNoteOnChannel,
            M::allNotesOnChannel };
        instrument.setPitchbendTrackingMode (modes[settings.nextInt (4)]);
        instrument.setPressureTrackingMode (modes[settings.nextInt (4)]);
        instrument.setTimbreTrackingMode (modes[settings.nextInt (4)]);

        juce::MPEZoneLayout zones;
        // Layout 0 has one lower zone with 15 members. Layout 1 has two zones of 7 members each,
        // with different ranges. Any other value selects legacy mode on channels 2..11, since a
        // `Range` end is exclusive.
        switch (layout)
        {
        case 0:
            zones.setLowerZone (15, 48, 2);
            instrument.setZoneLayout (zones);
            break;
        case 1:
            zones.setLowerZone (7, 24, 3);
            zones.setUpperZone (7, 12, 5);
            instrument.setZoneLayout (zones);
            break;
        default:
            instrument.enableLegacyMode (7, juce::Range<int> (2, 12));
            break;
        }
    }
} // namespace

// On random streams of notes, bends, pressure, timbre, pedals, aftertouch, all-notes-off and
// reset-all-controllers, in one zone, two zones and legacy mode, under random tracking modes, the
// fixed-storage instrument tells its listener exactly what the framework's instrument tells its own
// and holds the same notes after every message.
TEST (FixedMpeInstrument, BehavesAsTheFrameworksInstrumentOnRandomStreams)
{
    for (int run = 0; run < 24; ++run)
    {
        // Each of the three layouts runs 8 times.
        const auto layout = run % 3;
        // `settingsA` and `settingsB` share a seed, so `configure` makes the same choices for both
        // instruments. `random` has its own seed, so the message stream does not depend on how
        // many values `configure` drew.
        juce::Random settingsA (run), settingsB (run), random (1000 + run);

        juce::MPEInstrument reference;
        FixedMpeInstrument fixed;
        Recorder expected, actual;
        reference.addListener (&expected);
        fixed.addListener (&actual);
        configure (reference, layout, settingsA);
        configure (fixed, layout, settingsB);

        for (int m = 0; m < 3000; ++m)
        {
            const auto message = randomMessage (random);
            reference.processNextMidiEvent (message);
            fixed.processNextMidiEvent (message);

            // Checking after every message reports the first divergence at the message that caused
            // it.
            ASSERT_EQ (actual.log, expected.log) << "run " << run << ", message " << m << ": " << message.getDescription ();
            ASSERT_EQ (fixed.getNumPlayingNotes (), reference.getNumPlayingNotes ()) << "run " << run << ", message " << m;
            for (int i = 0; i < reference.getNumPlayingNotes (); ++i)
                ASSERT_EQ (describe (fixed.getNote (i)), describe (reference.getNote (i))) << "run " << run << ", note " << i;
            // The channel checked cycles through 1..16, one per message.
            const auto channel = 1 + m % 16;
            ASSERT_EQ (describe (fixed.getMostRecentNote (channel)), describe (reference.getMostRecentNote (channel)));
        }

        // Whatever is still held is released here, so the release callbacks are compared as well.
        reference.releaseAllNotes ();
        fixed.releaseAllNotes ();
        EXPECT_EQ (actual.log, expected.log) << "run " << run << ": releasing every note";
        EXPECT_EQ (fixed.getNumPlayingNotes (), 0);
        reference.removeListener (&expected);
    }
}

// Every channel and note number held at once (the most the instrument can ever hold), pedals, bends
// and releases: nothing is allocated, and every note comes back as released.
TEST (FixedMpeInstrument, HoldsEveryPossibleNoteWithoutAllocating)
{
    struct Tally : juce::MPEInstrument::Listener
    {
        void noteAdded (juce::MPENote) override { ++added; }
        void noteReleased (juce::MPENote) override { ++released; }
        int added = 0, released = 0;
    } tally;

    FixedMpeInstrument instrument;
    instrument.addListener (&tally);
    // The channel range 1..17 covers all sixteen channels, so every channel plays notes.
    instrument.enableLegacyMode (2, juce::Range<int> (1, 17));

    // `allocations` is read inside the block below, before the counter leaves scope.
    int allocations = 0, heldAtMost = 0;
    {
        ScopedAllocationCounter counter;
        instrument.processNextMidiEvent (juce::MidiMessage::controllerEvent (1, 64, 127));
        // These are 2048 distinct channel and note pairs. The test expects the number held
        // afterwards to equal `maxNotes`.
        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                instrument.processNextMidiEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8)90));
        heldAtMost = instrument.getNumPlayingNotes ();

        // Bending channel 5 and then releasing all of its notes exercises updates and releases
        // while the instrument is full.
        instrument.processNextMidiEvent (juce::MidiMessage::pitchWheel (5, 12000));
        for (int note = 0; note < 128; ++note)
            instrument.processNextMidiEvent (juce::MidiMessage::noteOff (5, note));
        // The pedal is lifted, then all-notes-off and reset-controllers arrive on other channels,
        // then `releaseAllNotes` clears the rest. The released count must still equal `maxNotes`,
        // so no note is reported twice across these paths.
        instrument.processNextMidiEvent (juce::MidiMessage::controllerEvent (1, 64, 0));
        instrument.processNextMidiEvent (juce::MidiMessage::allNotesOff (2));
        instrument.processNextMidiEvent (juce::MidiMessage::controllerEvent (3, 121, 0));
        instrument.releaseAllNotes ();
        allocations = counter.count ();
    }
    EXPECT_EQ (heldAtMost, FixedMpeInstrument::maxNotes);
    EXPECT_EQ (tally.added, FixedMpeInstrument::maxNotes);
    EXPECT_EQ (tally.released, FixedMpeInstrument::maxNotes);
    EXPECT_EQ (instrument.getNumPlayingNotes (), 0);
    EXPECT_EQ (allocations, 0);
}
