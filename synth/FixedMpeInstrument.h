#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The framework's MPE instrument with its note list in fixed storage and without its lock, for the
// audio thread: the framework's list grows on note-ons and shrinks on note-offs, which allocates
// there. It behaves as the framework's instrument does (zones, legacy mode, tracking modes, pedals,
// master-channel expression, reset-all-controllers and all-notes-off) and keeps the framework's zone
// and legacy state, reached through its public functions.
//
// Only the functions declared here see the notes: use this class by its own type, not through a
// juce::MPEInstrument reference (the framework's non-virtual functions of the same names see its own,
// always empty, list). Listeners are told through addListener of this class. One thread at a time.
class FixedMpeInstrument : public juce::MPEInstrument
{
public:
    // One note per channel and note number at most, so this many can never be exceeded.
    static constexpr int maxNotes = 16 * 128;

    FixedMpeInstrument ();

    // Listeners of this instrument's notes; at most maxListeners.
    static constexpr int maxListeners = 4;
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Releases every note first, as the framework does.
    void setZoneLayout (juce::MPEZoneLayout newLayout);

    void setPressureTrackingMode (TrackingMode mode) { pressureDimension.trackingMode = mode; }
    void setPitchbendTrackingMode (TrackingMode mode) { pitchbendDimension.trackingMode = mode; }
    void setTimbreTrackingMode (TrackingMode mode) { timbreDimension.trackingMode = mode; }

    void processNextMidiEvent (const juce::MidiMessage& message) override;
    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity) override;
    void pitchbend (int midiChannel, juce::MPEValue value) override;
    void pressure (int midiChannel, juce::MPEValue value) override;
    void timbre (int midiChannel, juce::MPEValue value) override;
    void polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value) override;
    void sustainPedal (int midiChannel, bool isDown) override;
    void sostenutoPedal (int midiChannel, bool isDown) override;

    int getNumPlayingNotes () const noexcept { return numNotes; }
    juce::MPENote getNote (int midiChannel, int midiNoteNumber) const noexcept;
    juce::MPENote getNote (int index) const noexcept;
    juce::MPENote getNoteWithID (juce::uint16 noteID) const noexcept;
    juce::MPENote getMostRecentNote (int midiChannel) const noexcept;
    juce::MPENote getMostRecentNoteOtherThan (juce::MPENote otherThanThisNote) const noexcept;

    void releaseAllNotes ();

private:
    struct Dimension
    {
        TrackingMode trackingMode = lastNotePlayedOnChannel;
        std::array<juce::MPEValue, 16> lastValueReceivedOnChannel;
        juce::MPEValue juce::MPENote::*value = nullptr;
        juce::MPEValue& of (juce::MPENote& note) const noexcept { return note.*value; }
    };

    template <typename Call> void tellListeners (Call&& call)
    {
        for (int i = 0; i < numListeners; ++i)
            call (*listeners[(size_t)i]);
    }

    void releaseWhereResetOrAllNotesOff (int midiChannel);
    void releaseAndRemove (int index);
    void remove (int index) noexcept;
    void updateDimension (int midiChannel, Dimension& dimension, juce::MPEValue value);
    void updateDimensionMaster (bool isLowerZone, Dimension& dimension, juce::MPEValue value);
    void updateDimensionForNote (juce::MPENote& note, Dimension& dimension, juce::MPEValue value);
    void tellDimensionChanged (const juce::MPENote& note, const Dimension& dimension);
    void updateNoteTotalPitchbend (juce::MPENote& note) const;
    void handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto);
    juce::MPEValue initialValueForNewNote (int midiChannel, const Dimension& dimension) const;

    int findNote (int midiChannel, int midiNoteNumber) const noexcept;
    int findNote (int midiChannel, TrackingMode mode) const noexcept;
    int lastNotePlayed (int midiChannel) const noexcept;
    int extremeNote (int midiChannel, bool highest) const noexcept;
    static bool isKeyDown (const juce::MPENote& note) noexcept;

    std::array<juce::MPENote, maxNotes> notes;
    int numNotes = 0;

    std::array<Listener*, maxListeners> listeners {};
    int numListeners = 0;

    std::array<bool, 16> isMemberChannelSustained {};
    Dimension pitchbendDimension, pressureDimension, timbreDimension;
};
