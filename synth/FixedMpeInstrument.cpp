/*
 * Keeps the MPE note list in a fixed array of at most maxNotes entries and the listeners in a
 * fixed array of at most maxListeners. It overrides the framework instrument's note, dimension and
 * pedal hooks, which the framework calls from processNextMidiEvent. Notes stay in arrival order,
 * so the end of the list is the newest. Removal shifts later entries down, and every loop that may
 * remove walks from the end, so a shift never skips an entry. Each dimension's
 * lastValueReceivedOnChannel supplies starting values for new notes and the master pitchbend that
 * every total bend includes.
 */
#include "synth/FixedMpeInstrument.h"

using juce::MPENote;
using juce::MPEValue;

// Binds each dimension to its MPENote field, so the shared update code reaches the right value of
// a note.
FixedMpeInstrument::FixedMpeInstrument ()
{
    pitchbendDimension.value = &MPENote::pitchbend;
    pressureDimension.value = &MPENote::pressure;
    timbreDimension.value = &MPENote::timbre;

    // Pressure starts at its lowest value, the other dimensions at their centre.
    pressureDimension.lastValueReceivedOnChannel.fill (MPEValue::minValue ());
    pitchbendDimension.lastValueReceivedOnChannel.fill (MPEValue::centreValue ());
    timbreDimension.lastValueReceivedOnChannel.fill (MPEValue::centreValue ());
}

void FixedMpeInstrument::addListener (Listener* listener)
{
    // A listener already present is not added twice.
    for (int i = 0; i < numListeners; ++i)
        if (listeners[(size_t)i] == listener)
            return;
    jassert (numListeners < maxListeners);
    // Outside debug builds a null listener, or one beyond capacity, is dropped without notice.
    if (listener != nullptr && numListeners < maxListeners)
        listeners[(size_t)numListeners++] = listener;
}

void FixedMpeInstrument::removeListener (Listener* listener)
{
    // Shifting the later entries down keeps the remaining listeners in their order.
    for (int i = 0; i < numListeners; ++i)
        if (listeners[(size_t)i] == listener)
        {
            for (int j = i + 1; j < numListeners; ++j)
                listeners[(size_t)j - 1] = listeners[(size_t)j];
            --numListeners;
            return;
        }
}

void FixedMpeInstrument::setZoneLayout (juce::MPEZoneLayout newLayout)
{
    // Notes are released while the old layout still decides their channels, so listeners hear of
    // every note before channel membership changes.
    releaseAllNotes ();
    juce::MPEInstrument::setZoneLayout (newLayout);
}

//==============================================================================
// The framework reads the zone configuration messages and hands every other message to the virtual
// functions below; its own handling of reset-all-controllers and all-notes-off sees only its own
// (empty) list, so those are repeated here on ours.
void FixedMpeInstrument::processNextMidiEvent (const juce::MidiMessage& message)
{
    juce::MPEInstrument::processNextMidiEvent (message);

    // Note messages are excluded first, so only reset-all-controllers and all-notes-off messages
    // reach the release.
    if (!message.isNoteOn (true) && !message.isNoteOff (false)
        && (message.isResetAllControllers () || message.isAllNotesOff ()))
        releaseWhereResetOrAllNotesOff (message.getChannel ());
}

// Per zone on its master channel in MPE mode; per channel in legacy mode.
void FixedMpeInstrument::releaseWhereResetOrAllNotesOff (int midiChannel)
{
    // Legacy mode releases the notes on that exact channel. In MPE mode, a message on channel 1
    // releases every note of the lower zone and a message on the other master releases every note
    // of the upper zone.
    if (isLegacyModeEnabled () && getLegacyModeChannelRange ().contains (midiChannel))
    {
        // The loop walks backwards because releaseAndRemove shifts the later entries down.
        for (int i = numNotes; --i >= 0;)
            if (notes[(size_t)i].midiChannel == midiChannel)
                releaseAndRemove (i);
    }
    else if (isMasterChannel (midiChannel))
    {
        const auto layout = getZoneLayout ();
        const auto zone = midiChannel == 1 ? layout.getLowerZone () : layout.getUpperZone ();
        for (int i = numNotes; --i >= 0;)
            if (zone.isUsing (notes[(size_t)i].midiChannel))
                releaseAndRemove (i);
    }
}

void FixedMpeInstrument::releaseAndRemove (int index)
{
    auto& note = notes[(size_t)index];
    note.keyState = MPENote::off;
    note.noteOffVelocity = MPEValue::from7BitInt (64); // some reasonable number
    // The copy is taken before remove overwrites the slot, so listeners receive the released
    // state.
    const auto released = note;
    tellListeners ([&] (Listener& l) { l.noteReleased (released); });
    remove (index);
}

void FixedMpeInstrument::remove (int index) noexcept
{
    // The shift keeps arrival order, which lastNotePlayed and getMostRecentNote rely on.
    for (int i = index + 1; i < numNotes; ++i)
        notes[(size_t)i - 1] = notes[(size_t)i];
    --numNotes;
}

//==============================================================================
void FixedMpeInstrument::noteOn (int midiChannel, int midiNoteNumber, MPEValue midiNoteOnVelocity)
{
    // A channel outside the current layout is ignored.
    if (!isUsingChannel (midiChannel))
        return;

    // The note starts as keyDownAndSustained when the sustain pedal already holds its channel.
    MPENote newNote (midiChannel,
        midiNoteNumber,
        midiNoteOnVelocity,
        initialValueForNewNote (midiChannel, pitchbendDimension),
        initialValueForNewNote (midiChannel, pressureDimension),
        initialValueForNewNote (midiChannel, timbreDimension),
        isMemberChannelSustained[(size_t)midiChannel - 1] ? MPENote::keyDownAndSustained : MPENote::keyDown);

    // The total bend is set before any listener sees the note.
    updateNoteTotalPitchbend (newNote);

    // A second note-on for a sounding note retriggers it.
    if (const auto playing = findNote (midiChannel, midiNoteNumber); playing >= 0)
        releaseAndRemove (playing);

    // Channel and note number identify a note, so the list never holds more than maxNotes.
    jassert (numNotes < maxNotes);
    // A note beyond capacity is dropped with no listener call.
    if (numNotes >= maxNotes)
        return;

    // Appended at the end, so this note becomes the most recent one on its channel.
    notes[(size_t)numNotes++] = newNote;
    tellListeners ([&] (Listener& l) { l.noteAdded (newNote); });
}

void FixedMpeInstrument::noteOff (int midiChannel, int midiNoteNumber, MPEValue midiNoteOffVelocity)
{
    if (numNotes == 0 || !isUsingChannel (midiChannel))
        return;

    const auto index = findNote (midiChannel, midiNoteNumber);
    if (index < 0)
        return;

    auto& note = notes[(size_t)index];
    // Setting the state here means the lastNotePlayed test below no longer counts this note as a
    // key down.
    note.keyState = note.keyState == MPENote::keyDownAndSustained ? MPENote::sustained : MPENote::off;
    note.noteOffVelocity = midiNoteOffVelocity;

    // With no key left down on this channel in MPE mode, its dimensions start afresh.
    if (!isLegacyModeEnabled () && lastNotePlayed (midiChannel) < 0)
    {
        const auto c = (size_t)midiChannel - 1;
        pressureDimension.lastValueReceivedOnChannel[c] = MPEValue::minValue ();
        pitchbendDimension.lastValueReceivedOnChannel[c] = MPEValue::centreValue ();
        timbreDimension.lastValueReceivedOnChannel[c] = MPEValue::centreValue ();
    }

    // The copy is taken first because remove shifts another note into this slot.
    const auto changed = note;
    if (changed.keyState == MPENote::off)
    {
        tellListeners ([&] (Listener& l) { l.noteReleased (changed); });
        remove (index);
    }
    else
    {
        tellListeners ([&] (Listener& l) { l.noteKeyStateChanged (changed); });
    }
}

//==============================================================================
void FixedMpeInstrument::pitchbend (int midiChannel, MPEValue value)
{
    // All three dimensions share updateDimension and differ only in the dimension passed.
    updateDimension (midiChannel, pitchbendDimension, value);
}

void FixedMpeInstrument::pressure (int midiChannel, MPEValue value)
{
    updateDimension (midiChannel, pressureDimension, value);
}

void FixedMpeInstrument::timbre (int midiChannel, MPEValue value)
{
    updateDimension (midiChannel, timbreDimension, value);
}

void FixedMpeInstrument::polyAftertouch (int midiChannel, int midiNoteNumber, MPEValue value)
{
    // Only notes matching both channel and note number change, and a listener hears only of an
    // actual change.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t)i];
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber && pressureDimension.of (note) != value)
        {
            pressureDimension.of (note) = value;
            tellDimensionChanged (note, pressureDimension);
        }
    }
}

MPEValue FixedMpeInstrument::initialValueForNewNote (int midiChannel, const Dimension& dimension) const
{
    // In MPE mode, a channel that already has a key down gives the new note neutral values. The
    // channel's last value belongs to the other note. Pressure starts at its minimum and the other
    // dimensions at the centre.
    if (!isLegacyModeEnabled () && lastNotePlayed (midiChannel) >= 0)
        return &dimension == &pressureDimension ? MPEValue::minValue () : MPEValue::centreValue ();

    // This applies in legacy mode, or to the first key down on the channel: the value last
    // received there.
    return dimension.lastValueReceivedOnChannel[(size_t)midiChannel - 1];
}

void FixedMpeInstrument::updateDimension (int midiChannel, Dimension& dimension, MPEValue value)
{
    // The value is stored even with no notes sounding, so the next note, and any master bend,
    // starts from it.
    dimension.lastValueReceivedOnChannel[(size_t)midiChannel - 1] = value;

    if (numNotes == 0)
        return;

    if (isMemberChannel (midiChannel))
    {
        // allNotesOnChannel updates every note on the channel. The other modes pick a single note
        // through findNote.
        if (dimension.trackingMode == allNotesOnChannel)
        {
            for (int i = numNotes; --i >= 0;)
                if (notes[(size_t)i].midiChannel == midiChannel)
                    updateDimensionForNote (notes[(size_t)i], dimension, value);
        }
        else if (const auto index = findNote (midiChannel, dimension.trackingMode); index >= 0)
        {
            updateDimensionForNote (notes[(size_t)index], dimension, value);
        }
    }
    else if (isMasterChannel (midiChannel))
    {
        // Channel 1 as master selects the lower zone; any other master channel selects the upper
        // zone.
        updateDimensionMaster (midiChannel == 1, dimension, value);
    }
}

void FixedMpeInstrument::updateDimensionMaster (bool isLowerZone, Dimension& dimension, MPEValue value)
{
    const auto layout = getZoneLayout ();
    const auto zone = isLowerZone ? layout.getLowerZone () : layout.getUpperZone ();
    if (!zone.isActive ())
        return;

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t)i];
        if (!zone.isUsing (note.midiChannel))
            continue;

        // The master bend value was already stored above, so the total is recomputed and listeners
        // are told even when the note's own bend did not change.
        if (&dimension == &pitchbendDimension)
        {
            // The master bend adds to each note's own bend rather than replacing it.
            updateNoteTotalPitchbend (note);
            const auto changed = note;
            tellListeners ([&] (Listener& l) { l.notePitchbendChanged (changed); });
        }
        else if (dimension.of (note) != value)
        {
            dimension.of (note) = value;
            tellDimensionChanged (note, dimension);
        }
    }
}

void FixedMpeInstrument::updateDimensionForNote (MPENote& note, Dimension& dimension, MPEValue value)
{
    // An unchanged value sends no notification.
    if (dimension.of (note) == value)
        return;

    dimension.of (note) = value;
    if (&dimension == &pitchbendDimension)
        updateNoteTotalPitchbend (note);

    tellDimensionChanged (note, dimension);
}

void FixedMpeInstrument::tellDimensionChanged (const MPENote& note, const Dimension& dimension)
{
    const auto changed = note;
    if (&dimension == &pressureDimension)
        tellListeners ([&] (Listener& l) { l.notePressureChanged (changed); });
    else if (&dimension == &timbreDimension)
        tellListeners ([&] (Listener& l) { l.noteTimbreChanged (changed); });
    else if (&dimension == &pitchbendDimension)
        tellListeners ([&] (Listener& l) { l.notePitchbendChanged (changed); });
}

void FixedMpeInstrument::updateNoteTotalPitchbend (MPENote& note) const
{
    if (isLegacyModeEnabled ())
    {
        // In legacy mode there is no master bend, only the note's bend times the legacy range.
        note.totalPitchbendInSemitones = note.pitchbend.asSignedFloat () * (float)getLegacyModePitchbendRange ();
        return;
    }

    const auto layout = getZoneLayout ();
    // The lower zone is tried first, then the upper zone.
    auto zone = layout.getLowerZone ();
    if (!zone.isActive () || !zone.isUsing (note.midiChannel))
    {
        const auto upperZone = layout.getUpperZone ();
        if (!upperZone.isActive () || !upperZone.isUsing (note.midiChannel))
            return; // a note outside every zone keeps the bend it had
        zone = upperZone;
    }

    auto notePitchbendInSemitones = 0.0f;
    // Only a member channel adds its own bend. A note on another channel of the zone gets the
    // master bend alone. Example: own bend 0.5 with range 48 gives 24, master 0.25 with range 2
    // gives 0.5, for a total of 24.5 semitones.
    if (zone.isUsingChannelAsMemberChannel (note.midiChannel))
        notePitchbendInSemitones = note.pitchbend.asSignedFloat () * (float)zone.perNotePitchbendRange;

    const auto masterPitchbendInSemitones
        = pitchbendDimension.lastValueReceivedOnChannel[(size_t)zone.getMasterChannel () - 1].asSignedFloat ()
        * (float)zone.masterPitchbendRange;

    note.totalPitchbendInSemitones = notePitchbendInSemitones + masterPitchbendInSemitones;
}

//==============================================================================
void FixedMpeInstrument::sustainPedal (int midiChannel, bool isDown)
{
    handleSustainOrSostenuto (midiChannel, isDown, false);
}

void FixedMpeInstrument::sostenutoPedal (int midiChannel, bool isDown)
{
    handleSustainOrSostenuto (midiChannel, isDown, true);
}

// Per zone on its master channel in MPE mode; per channel in legacy mode.
void FixedMpeInstrument::handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto)
{
    const auto legacy = isLegacyModeEnabled ();
    // Only a legacy channel, or a master channel in MPE mode, acts on pedals.
    if (legacy ? !getLegacyModeChannelRange ().contains (midiChannel) : !isMasterChannel (midiChannel))
        return;

    const auto layout = getZoneLayout ();
    // The zone is chosen as for the other master messages; legacy mode never uses it.
    const auto zone = midiChannel == 1 ? layout.getLowerZone () : layout.getUpperZone ();

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t)i];
        if (!(legacy ? note.midiChannel == midiChannel : zone.isUsing (note.midiChannel)))
            continue;

        // Pedal down holds a key that is down. Pedal up releases a note held only by the pedal,
        // and returns a held key to plain keyDown. Sostenuto moves notes the same way.
        if (note.keyState == MPENote::keyDown && isDown)
            note.keyState = MPENote::keyDownAndSustained;
        else if (note.keyState == MPENote::sustained && !isDown)
            note.keyState = MPENote::off;
        else if (note.keyState == MPENote::keyDownAndSustained && !isDown)
            note.keyState = MPENote::keyDown;

        const auto changed = note;
        if (changed.keyState == MPENote::off)
        {
            tellListeners ([&] (Listener& l) { l.noteReleased (changed); });
            // The backwards walk lets remove shift entries that have already been visited.
            remove (i);
        }
        else
        {
            tellListeners ([&] (Listener& l) { l.noteKeyStateChanged (changed); });
        }
    }

    // Sostenuto leaves the channel flags alone, so notes started later are not held by it.
    if (isSostenuto)
        return;

    isMemberChannelSustained[(size_t)midiChannel - 1] = isDown;
    if (legacy)
        return;

    // The upper zone's member channels count downwards from its first member channel, hence the >=
    // and the decrement.
    if (zone.isLowerZone ())
        for (int c = zone.getFirstMemberChannel (); c <= zone.getLastMemberChannel (); ++c)
            isMemberChannelSustained[(size_t)c - 1] = isDown;
    else
        for (int c = zone.getFirstMemberChannel (); c >= zone.getLastMemberChannel (); --c)
            isMemberChannelSustained[(size_t)c - 1] = isDown;
}

//==============================================================================
MPENote FixedMpeInstrument::getNote (int midiChannel, int midiNoteNumber) const noexcept
{
    const auto index = findNote (midiChannel, midiNoteNumber);
    // A default MPENote stands for "not found".
    return index >= 0 ? notes[(size_t)index] : MPENote ();
}

MPENote FixedMpeInstrument::getNote (int index) const noexcept
{
    return index >= 0 && index < numNotes ? notes[(size_t)index] : MPENote ();
}

MPENote FixedMpeInstrument::getNoteWithID (juce::uint16 noteID) const noexcept
{
    for (int i = 0; i < numNotes; ++i)
        if (notes[(size_t)i].noteID == noteID)
            return notes[(size_t)i];
    return {};
}

MPENote FixedMpeInstrument::getMostRecentNote (int midiChannel) const noexcept
{
    const auto index = lastNotePlayed (midiChannel);
    return index >= 0 ? notes[(size_t)index] : MPENote ();
}

MPENote FixedMpeInstrument::getMostRecentNoteOtherThan (MPENote otherThanThisNote) const noexcept
{
    // The walk starts at the newest note.
    for (int i = numNotes; --i >= 0;)
        if (notes[(size_t)i] != otherThanThisNote)
            return notes[(size_t)i];
    return {};
}

void FixedMpeInstrument::releaseAllNotes ()
{
    // Listeners hear newest first; the count is reset afterwards instead of shifting each entry.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t)i];
        note.keyState = MPENote::off;
        note.noteOffVelocity = MPEValue::from7BitInt (64); // some reasonable number
        const auto released = note;
        tellListeners ([&] (Listener& l) { l.noteReleased (released); });
    }
    numNotes = 0;
}

//==============================================================================
int FixedMpeInstrument::findNote (int midiChannel, int midiNoteNumber) const noexcept
{
    // noteOn removes a sounding duplicate, so at most one entry matches.
    for (int i = 0; i < numNotes; ++i)
        if (notes[(size_t)i].midiChannel == midiChannel && notes[(size_t)i].initialNote == midiNoteNumber)
            return i;
    return -1;
}

int FixedMpeInstrument::findNote (int midiChannel, TrackingMode mode) const noexcept
{
    switch (mode)
    {
    case lastNotePlayedOnChannel:
        return lastNotePlayed (midiChannel);
    case lowestNoteOnChannel:
        return extremeNote (midiChannel, false);
    case highestNoteOnChannel:
        return extremeNote (midiChannel, true);
    case allNotesOnChannel:
    default:
        // allNotesOnChannel names no single note; updateDimension handles it before calling here.
        return -1;
    }
}

bool FixedMpeInstrument::isKeyDown (const MPENote& note) noexcept
{
    return note.keyState == MPENote::keyDown || note.keyState == MPENote::keyDownAndSustained;
}

int FixedMpeInstrument::lastNotePlayed (int midiChannel) const noexcept
{
    // Notes held only by the pedal are skipped, so only a key that is down counts.
    for (int i = numNotes; --i >= 0;)
        if (notes[(size_t)i].midiChannel == midiChannel && isKeyDown (notes[(size_t)i]))
            return i;
    return -1;
}

// Among ties the latest note wins, as the framework's search from the end of its list finds it.
int FixedMpeInstrument::extremeNote (int midiChannel, bool highest) const noexcept
{
    int result = -1;
    // The start value lies outside 0..127, so the first matching note always wins the first
    // comparison.
    int extreme = highest ? -1 : 128;
    for (int i = numNotes; --i >= 0;)
    {
        const auto& note = notes[(size_t)i];
        if (note.midiChannel != midiChannel || !isKeyDown (note))
            continue;
        if (highest ? note.initialNote > extreme : note.initialNote < extreme)
        {
            result = i;
            extreme = note.initialNote;
        }
    }
    return result;
}
