/*
 * Runs an MPE synthesiser over a fixed set of voice modules, each a voice of the
 * juce::MPESynthesiser base. Parameter callbacks write straight into every voice, so the render
 * path reads no parameters. renderNextBlock cuts the block at MIDI events and renders each
 * sub-block by collecting active voices into groups whose filters run side by side. Voice
 * allocation relies on a per-block bitmask of voices already handed out and on activeOrder, which
 * lists active voices from oldest to newest. Requests from other threads, such as stopping all
 * notes or changing the voice count, become flags that the rendering thread carries out at the
 * start of its next block.
 */
#include "synth/Synth.h"

#include "core/Params.h"
#include "synth/VoiceModule.h"

#include <cmath>

Synth::Synth (Params& paramsToUse)
    : juce::MPESynthesiser (mpeNotes)
    , params (paramsToUse)
{
    mpeNotes.addListener (this);
    setVoiceStealingEnabled (true);
    connectParameters ();

    voiceModules.reserve ((size_t)numVoices);
    for (int i = 0; i < numVoices; ++i)
    {
        // addVoice hands ownership to the JUCE base, so voiceModules keeps plain pointers;
        // voiceIndex matches the position in voiceModules, which activeOrder and the taken bitmask
        // depend on.
        auto* voice = new VoiceModule (params, *this);
        addVoice (voice);
        voice->voiceIndex = i;
        voice->activeCallback = [this] (int index, bool active) { setVoiceActive (index, active); };
        voiceModules.push_back (voice);
    }
}

Synth::~Synth ()
{
    // Each listed callback is unsubscribed so that no parameter change can reach this object after
    // it is gone.
    for (size_t source = 0; source < 2; ++source)
    {
        for (auto& handles : sourceHandles)
            if (handles[source])
                handles[source]();
        if (lfoSyncHandles[source])
            lfoSyncHandles[source]();
    }
    if (entangleModeHandle)
        entangleModeHandle ();
    if (filterRouteHandle)
        filterRouteHandle ();
    for (auto& reset : singleCallbackResets)
        reset ();
}

void Synth::prepare (double newSampleRate, int samplesPerBlock, int numOutputChannels)
{
    // Only a real change of rate goes through setCurrentPlaybackSampleRate, because that call
    // stops every note.
    if (getSampleRate () != newSampleRate)
        setCurrentPlaybackSampleRate (newSampleRate);

    for (auto* voice : voiceModules)
        voice->prepare (newSampleRate, samplesPerBlock, numOutputChannels);

    prepareOutputStages (newSampleRate, numOutputChannels);

    // A zone set by the host or by MPE configuration messages stays; otherwise a lower zone of 15
    // member channels, so that channel 1 is the master channel.
    const auto layout = mpeNotes.getZoneLayout ();
    if (!layout.getLowerZone ().isActive () && !layout.getUpperZone ().isActive ())
    {
        juce::MPEZoneLayout lowerZone;
        // JUCE arguments: 15 member channels, a per-note pitch-bend range of 48 semitones and a
        // master range of 2.
        lowerZone.setLowerZone (15, 48, 2);
        mpeNotes.setZoneLayout (lowerZone);
    }

    mpeNotes.setPitchbendTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
    mpeNotes.setPressureTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
    mpeNotes.setTimbreTrackingMode (juce::MPEInstrument::lastNotePlayedOnChannel);
}

void Synth::setCurrentPlaybackSampleRate (double newRate)
{
    // Clearing the stored thread makes isRenderingThread false until the next renderNextBlock, so
    // stop and voice-count requests made before then are deferred through flags.
    juce::MPESynthesiserBase::setCurrentPlaybackSampleRate (newRate);

    // The host may render from another thread after preparing.
    renderingThread.store (nullptr, std::memory_order_release);
    stopAllNotesNow ();

    for (auto* voice : voiceModules)
        voice->setCurrentSampleRate (newRate);
}

//==============================================================================
bool Synth::isRenderingThread () const noexcept
{
    // Before the first render, and after a rate change, the stored id is null and callers take the
    // deferred path.
    return renderingThread.load (std::memory_order_acquire) == juce::Thread::getCurrentThreadId ();
}

void Synth::carryOutRequests ()
{
    // exchange reads and clears each flag in one step, so a request set during this call is
    // handled now or in the next block, never dropped. Stopping comes before the voice-count
    // change.
    if (stopRequested.exchange (false, std::memory_order_acq_rel))
        stopAllNotesNow ();
    if (voiceCountChanged.exchange (false, std::memory_order_acq_rel))
        stopVoicesForNewCount ();
}

// Each MIDI event is handled after the samples before it are rendered, but a sub-block is cut only
// when at least minimumSubBlock samples have built up; with minimumSubBlock at 32 and events at 10
// and 100, the event at 10 takes effect from sample 0 and samples 0 to 99 are rendered in one
// piece. Events at or after end stay for the next call.
void Synth::renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi, int startSample,
    int numSamples)
{
    renderingThread.store (juce::Thread::getCurrentThreadId (), std::memory_order_release);
    carryOutRequests ();

    auto previous = startSample;
    const auto end = startSample + numSamples;
    for (auto it = midi.findNextSamplePosition (startSample); it != midi.cend (); ++it)
    {
        const auto event = *it;
        if (event.samplePosition >= end)
            break;
        if (event.samplePosition >= previous + minimumSubBlock)
        {
            renderNextSubBlock (output, previous, event.samplePosition - previous);
            previous = event.samplePosition;
        }
        handleMidiEvent (event.getMessage ());
    }

    if (previous < end)
        renderNextSubBlock (output, previous, end - previous);
}

void Synth::stopAllNotes ()
{
    if (isRenderingThread ())
        stopAllNotesNow ();
    else
        stopRequested.store (true, std::memory_order_release);
}

void Synth::stopAllNotesNow ()
{
    // noteStopped (false) ends each voice without a release tail.
    for (auto* voice : voiceModules)
        if (voice->isActive ())
            voice->noteStopped (false);

    // Clearing the taken bits and activeCount frees every voice for the next allocation; the pedal
    // and held-key resets are picked up later by resetKeyStateIfRequested.
    takenThisBlock.store (0, std::memory_order_relaxed);
    showVoice (-1);
    activeCount = 0;
    for (int source = 0; source < 2; ++source)
        params.source (source).setDisplayedVoice (-1);

    keyStateResetRequested.store (true, std::memory_order_relaxed);
    sustainResetRequested.store (true, std::memory_order_relaxed);

    // Notes the instrument still holds would otherwise come back as releases of voices long gone.
    mpeNotes.releaseAllNotes ();
}

void Synth::setVoiceCount (int choiceIndex)
{
    // The choice index is clamped into voiceCounts, so -1 selects the first count and a too-large
    // index selects the last.
    const auto count = voiceCounts[(size_t)juce::jlimit (0, (int)voiceCounts.size () - 1, choiceIndex)];
    voiceCount.store (count, std::memory_order_relaxed);

    if (isRenderingThread ())
        stopVoicesForNewCount ();
    else
        voiceCountChanged.store (true, std::memory_order_release);
}

void Synth::stopVoicesForNewCount ()
{
    // Every active voice is stopped, not only those above the new count, and the key state is
    // cleared while the pedal keeps its state.
    for (auto* voice : voiceModules)
        if (voice->isActive ())
            voice->noteStopped (false);

    keyStateResetRequested.store (true, std::memory_order_relaxed);
}

void Synth::resetKeyStateIfRequested ()
{
    // Each flag is exchanged, so a request is carried out once; the key-state reset empties the
    // pedal's note grids and the mono note memory.
    if (keyStateResetRequested.exchange (false, std::memory_order_relaxed))
    {
        sustain.clearNotes ();
        mono.clear ();
    }
    if (sustainResetRequested.exchange (false, std::memory_order_relaxed))
        sustain.setDown (false);
}

void Synth::setTempo (float bpm)
{
    // Written as a negated comparison so a NaN tempo is ignored along with changes of 0.01 BPM or
    // less; 120 to 120.005 changes nothing, 120 to 121 updates every source and LFO.
    if (!(std::abs (bpm - tempo) > 0.01f))
        return;

    tempo = bpm;
    forEachVoice (
        [bpm] (VoiceModule& voice)
        {
            for (size_t k = 0; k < 2; ++k)
            {
                voice.sources[k].setTempo (bpm);
                voice.modulators.lfo[k].setTempo (bpm);
            }
        });
}

void Synth::handOverPendingEdits ()
{
    // A request taken in a block that rendered nothing waits for the next render.
    for (int source = 0; source < 2; ++source)
        if (const auto mode = params.source (source).takePendingEdit (); mode > 0)
            editsToHandOver[(size_t)source] = mode;
}

void Synth::applyHandedOverEdits ()
{
    for (size_t source = 0; source < 2; ++source)
    {
        // The slot is cleared as it is read, so each edit reaches the voices once, and only voices
        // listed in activeOrder whose source is active receive it.
        const auto mode = std::exchange (editsToHandOver[source], 0);
        if (mode <= 0)
            continue;
        for (int i = 0; i < activeCount; ++i)
        {
            auto& voiceSource = voiceModules[(size_t)activeOrder[(size_t)i]]->sources[source];
            if (voiceSource.active)
                voiceSource.handOverEdit (mode);
        }
    }
}

void Synth::clearTakenVoices ()
{
    // A new block may hand out every voice again.
    takenThisBlock.store (0, std::memory_order_relaxed);
    resetKeyStateIfRequested ();
}

//==============================================================================
bool Synth::isTaken (int index) const
{
    // Each voice owns one bit of the 32-bit mask, indexed by its voiceIndex.
    return (takenThisBlock.load (std::memory_order_relaxed) & (1u << index)) != 0;
}

bool Synth::takeVoice (int index) const
{
    // Sets the bit even from const methods; the result is always true.
    takenThisBlock.fetch_or (1u << index, std::memory_order_relaxed);
    return true;
}

// In mono mode the MIDI layer starts and restarts voice 0 itself; the instrument only tracks notes.
void Synth::noteAdded (juce::MPENote newNote)
{
    if (isMono ())
        return;
    // The JUCE base starts the voice returned; with stealing enabled, the voice may be a sounding
    // one taken over.
    if (auto* voice = findFreeVoice (newNote, isVoiceStealingEnabled ()))
        startVoice (voice, newNote);
}

void Synth::noteReleased (juce::MPENote finishedNote)
{
    if (isMono ())
        return;
    // Every voice playing the finished note is stopped with its release tail, scanning from the
    // highest index down.
    for (int i = numVoices; --i >= 0;)
    {
        auto* voice = voiceModules[(size_t)i];
        if (voice->isCurrentlyPlayingNote (finishedNote))
            stopVoice (voice, finishedNote, true);
    }
}

template <typename Tell> void Synth::tellVoicesPlaying (juce::MPENote note, Tell&& tell)
{
    for (auto* voice : voiceModules)
        if (voice->isCurrentlyPlayingNote (note))
        {
            // The voice gets the updated note before it is told, so it reads the new pressure,
            // bend, timbre or key state.
            voice->setCurrentNote (note);
            tell (*voice);
        }
}

void Synth::notePressureChanged (juce::MPENote changedNote)
{
    tellVoicesPlaying (changedNote, [] (VoiceModule& voice) { voice.notePressureChanged (); });
}

void Synth::notePitchbendChanged (juce::MPENote changedNote)
{
    tellVoicesPlaying (changedNote, [] (VoiceModule& voice) { voice.notePitchbendChanged (); });
}

void Synth::noteTimbreChanged (juce::MPENote changedNote)
{
    tellVoicesPlaying (changedNote, [] (VoiceModule& voice) { voice.noteTimbreChanged (); });
}

void Synth::noteKeyStateChanged (juce::MPENote changedNote)
{
    tellVoicesPlaying (changedNote, [] (VoiceModule& voice) { voice.noteKeyStateChanged (); });
}

juce::MPESynthesiserVoice* Synth::findFreeVoice (juce::MPENote, bool stealIfNoneAvailable) const
{
    // Only voices below the current voice count are handed out, and the first inactive one not yet
    // taken this block wins; marking it taken keeps a second note in the same block from getting
    // the same voice before it reports itself active.
    const int limit = getVoiceCount ();

    for (int i = 0; i < limit; ++i)
        if (!voiceModules[(size_t)i]->isActive () && !isTaken (i))
        {
            takeVoice (i);
            return voiceModules[(size_t)i];
        }

    return stealIfNoneAvailable ? pickVoiceToSteal (limit) : nullptr;
}

juce::MPESynthesiserVoice* Synth::findVoiceToSteal (juce::MPENote) const
{
    // The note is ignored; stealing follows age and release state alone.
    return pickVoiceToSteal (getVoiceCount ());
}

// The oldest voice in its release tail, else the oldest sounding one; a voice handed out in this
// block is never taken again.
juce::MPESynthesiserVoice* Synth::pickVoiceToSteal (int limit) const
{

    const auto usable
        = [&] (int index) { return index < limit && !isTaken (index) && voiceModules[(size_t)index]->isActive (); };

    // activeOrder runs oldest first, so this first pass takes the oldest releasing voice and the
    // next pass takes the oldest active one.
    for (int i = 0; i < activeCount; ++i)
    {
        const auto index = activeOrder[(size_t)i];
        if (usable (index) && voiceModules[(size_t)index]->isReleased ())
            return takeVoice (index), voiceModules[(size_t)index];
    }
    for (int i = 0; i < activeCount; ++i)
    {
        const auto index = activeOrder[(size_t)i];
        if (usable (index))
            return takeVoice (index), voiceModules[(size_t)index];
    }
    // Scans by index for an active voice below the limit that activeOrder does not list.
    for (int index = 0; index < numVoices; ++index)
        if (usable (index))
            return takeVoice (index), voiceModules[(size_t)index];

    return nullptr;
}

//==============================================================================
void Synth::setVoiceActive (int voiceIndex, bool active)
{

    // Removing the index and appending it when active keeps activeOrder free of duplicates and
    // sorted by activation time: with [3, 1, 5], voice 1 turning active gives [3, 5, 1] and voice
    // 5 ending gives [3, 1].
    int kept = 0;
    for (int i = 0; i < activeCount; ++i)
        if (activeOrder[(size_t)i] != voiceIndex)
            activeOrder[(size_t)kept++] = activeOrder[(size_t)i];
    activeCount = kept;
    if (active && activeCount < numVoices)
        activeOrder[(size_t)activeCount++] = voiceIndex;

    // The newest active voice becomes the shown one, or none when no voice is active.
    showVoice (activeCount > 0 ? activeOrder[(size_t)activeCount - 1] : -1);

    for (int source = 0; source < 2; ++source)
        params.source (source).setDisplayedVoice (getShownVoice ());
}

void Synth::showVoice (int candidate)
{
    const auto current = getShownVoice ();
    // Only a change moves the display flag, so at most one voice is marked displayed.
    if (candidate == current)
        return;
    if (current >= 0)
        voiceModules[(size_t)current]->setDisplayed (false);
    if (candidate >= 0)
        voiceModules[(size_t)candidate]->setDisplayed (true);
    shownVoice.store (candidate, std::memory_order_relaxed);
}

//==============================================================================
void Synth::renderNextSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    // Edits taken since the last sub-block reach the voices before any of them renders.
    applyHandedOverEdits ();

    std::array<VoiceModule*, VoiceFilter::maxGroup> group {};
    int grouped = 0;
    // Active voices are packed in index order into groups of at most VoiceFilter::maxGroup; a full
    // group renders at once and the last partial group renders after the scan.
    for (auto* voice : voiceModules)
    {
        if (!voice->isActive ())
            continue;
        group[(size_t)grouped++] = voice;
        if (grouped == VoiceFilter::maxGroup)
        {
            renderVoiceGroup (group.data (), grouped, output, startSample, numSamples);
            grouped = 0;
        }
    }
    if (grouped > 0)
        renderVoiceGroup (group.data (), grouped, output, startSample, numSamples);
}

// The voices of a group advance chunk by chunk together, each exactly as it would alone, so that
// their filters can run side by side.
void Synth::renderVoiceGroup (
    VoiceModule* const* groupVoices, int groupSize, juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    // Each pass renders one piece: every voice states how many samples its piece takes, the group
    // advances by the longest, and a voice whose piece is 0 sits out that pass. Rendering stops
    // once no voice starts a piece.
    while (numSamples > 0)
    {
        std::array<int, VoiceFilter::maxGroup> pieces {};
        int piece = 0;
        for (int v = 0; v < groupSize; ++v)
        {
            pieces[(size_t)v] = groupVoices[v]->beginPiece (numSamples);
            piece = std::max (piece, pieces[(size_t)v]);
        }
        if (piece <= 0)
            return;

        for (;;)
        {
            std::array<int, VoiceFilter::maxGroup> chunkLengths {};
            bool any = false;
            for (int v = 0; v < groupSize; ++v)
            {
                // Each voice renders its sources one chunk at a time until renderChunkSources
                // returns 0; the loop ends when no voice produced a chunk.
                chunkLengths[(size_t)v] = pieces[(size_t)v] > 0 ? groupVoices[v]->renderChunkSources () : 0;
                any = any || chunkLengths[(size_t)v] > 0;
            }
            if (!any)
                break;

            // Filter A of every voice, then filter B (which, routed in series, takes A's output).
            std::array<std::array<VoiceFilter::Chunk, 2>, VoiceFilter::maxGroup> work;
            for (int v = 0; v < groupSize; ++v)
                if (chunkLengths[(size_t)v] > 0)
                    work[(size_t)v] = groupVoices[v]->chunkFilters ();
            // All A chunks are processed before any B chunk, and only voices that rendered a chunk
            // are packed into the group sent to processGroup.
            for (size_t f = 0; f < 2; ++f)
            {
                std::array<VoiceFilter::Chunk, VoiceFilter::maxGroup> chunks;
                int numChunks = 0;
                for (int v = 0; v < groupSize; ++v)
                    if (chunkLengths[(size_t)v] > 0)
                        chunks[(size_t)numChunks++] = work[(size_t)v][f];
                VoiceFilter::processGroup (chunks.data (), numChunks);
            }

            for (int v = 0; v < groupSize; ++v)
                if (chunkLengths[(size_t)v] > 0)
                    groupVoices[v]->finishChunk ();
        }

        for (int v = 0; v < groupSize; ++v)
            if (pieces[(size_t)v] > 0)
                groupVoices[v]->endPiece (output, startSample);

        startSample += piece;
        numSamples -= piece;
    }
}

// handleMidiEvent and handleController: MidiHandling.cpp.

//==============================================================================
void Synth::prepareOutputStages (double newSampleRate, int numOutputChannels)
{
    saturator.prepare (newSampleRate, numOutputChannels);
    delay.prepare (newSampleRate, 45.0f);
    // Every output-gain ramp is prepared at the new rate.
    for (auto& ramp : outputGain)
        ramp.prepare (newSampleRate);
}

void Synth::setMainGain (float linearGain)
{
    mainGain.store (linearGain, std::memory_order_relaxed);
    updateMainGains ();
}

void Synth::setMainPan (float pan)
{
    mainPan.store (pan, std::memory_order_relaxed);
    updateMainGains ();
}

// Equal-power pan law: at the centre both channels get 0.70711 of the gain.
void Synth::updateMainGains ()
{
    constexpr float halfPi = 1.5707964f;
    const auto gain = mainGain.load (std::memory_order_relaxed);
    const auto pan = mainPan.load (std::memory_order_relaxed);
    // pan runs from 0 (all left) to 1 (all right): at 0.25 the left gain is cos (pi/8) = 0.924 and
    // the right sin (pi/8) = 0.383 times the main gain.
    gainTargetL.store (std::cos (pan * halfPi) * gain, std::memory_order_relaxed);
    gainTargetR.store (std::sin (pan * halfPi) * gain, std::memory_order_relaxed);
}

//==============================================================================
// Every engine parameter reaches the voices, the voice count or the output stages through one
// callback; the engine never reads parameter values. Parameters whose callback list other listeners
// share get a listed callback whose unsubscribe handle the destructor calls.
void Synth::connectParameters ()
{
    auto& h = params.handles;

    // connectSingle serves parameters that have only this callback; listed callbacks use
    // addCallback and keep their handle for the destructor.
    connectSingle (h.activeVoices_, [this] (int index) { setVoiceCount (index); });
    connectSingle (h.portamento_, [this] (float seconds)
        { forEachVoice ([seconds] (VoiceModule& v) { v.portamento.store (seconds, std::memory_order_relaxed); }); });
    connectSingle (h.mainGain_, [this] (float gain) { setMainGain (gain); });
    connectSingle (h.mainPan_, [this] (float pan) { setMainPan (pan); });
    connectSingle (h.stereoSpread_, [this] (float v) { setSpread (v); });
    connectSingle (h.distortion_, [this] (float v) { setDrive (v); });
    filterRouteHandle = h.filterRoute_->addCallback (
        [this] (int route)
        {
            forEachVoice (
                [route] (VoiceModule& v)
                {
                    v.filterRoute.store (route, std::memory_order_relaxed);
                    for (auto& source : v.sources)
                        source.sendBActive = (route == 0);
                });
        });
    entangleModeHandle = h.entangleMode_->addCallback (
        [this] (int mode) { forEachVoice ([mode] (VoiceModule& v) { v.entangler.setMode (mode); }); });
    connectSingle (h.entangleContinuous_, 
        [this] (bool on) { forEachVoice ([on] (VoiceModule& v) { v.entangler.setContinuous (on); }); });
    connectSingle (h.entangleAngle_, 
        [this] (float x) { forEachVoice ([x] (VoiceModule& v) { v.entangler.setAngle (x); }); });
    connectSingle (h.entangleAB_, [this] (float x) { forEachVoice ([x] (VoiceModule& v) { v.entangler.setAB (x); }); });
    connectSingle (h.entangleBA_, [this] (float x) { forEachVoice ([x] (VoiceModule& v) { v.entangler.setBA (x); }); });

    for (size_t index = 0; index < 2; ++index)
    {
        auto& s = h.sources[index];
        auto& handles = sourceHandles;

        // Runs `effect` on this source of every voice.
        const auto each = [this, index] (auto effect)
        {
            return [this, index, effect] (auto value)
            { this->forEachVoice ([&] (VoiceModule& v) { effect (v, v.sources[index], value); }); };
        };
        // Reapplies all four stored stages, so each stage callback stores its own field first and
        // then calls this.
        const auto envelopeUpdate
            = [] (VoiceSource& src) { src.setEnvelope (src.envAttack, src.envDecay, src.envSustain, src.envRelease); };

        handles[0][index] = s.enabledSource_->addCallback (each (
            [] (VoiceModule& v, VoiceSource& src, bool on)
            {
                src.enabled = on;
                // Enabling, attack and release also refresh the voice's gate envelope.
                v.updateGateEnvelope ();
            }));
        connectSingle (s.transpose_, each (
            [] (VoiceModule&, VoiceSource& src, int semitones) { src.pitchBase = (float)semitones / 96.0f + 0.5f; }));
        connectSingle (s.fineTuning_, each (
            [] (VoiceModule&, VoiceSource& src, float semitones)
            {
                src.fineTune = semitones;
                src.updatePitch ();
            }));
        handles[1][index] = s.valueMode_->addCallback (each (
            [] (VoiceModule&, VoiceSource& src, int mode)
            {
                src.valueMode = mode;
                src.updateUnipolar ();
                src.updateStereoPlanes ();
            }));
        handles[2][index] = s.combinedMode_->addCallback (each (
            [] (VoiceModule&, VoiceSource& src, int mode)
            {
                src.combinedMode = mode;
                src.updateUnipolar ();
            }));
        handles[3][index] = s.absValues_->addCallback (each (
            [] (VoiceModule&, VoiceSource& src, bool on)
            {
                src.absValues = on;
                src.updateUnipolar ();
            }));
        connectSingle (s.bandlimit_, each ([] (VoiceModule&, VoiceSource& src, bool on) { src.bandlimit = on; }));
        handles[4][index] = s.useImaginary_->addCallback (
            each ([] (VoiceModule&, VoiceSource& src, bool on) { src.useImaginary = on; }));
        handles[5][index] = s.stereoPlanes_->addCallback (each (
            [] (VoiceModule&, VoiceSource& src, bool on)
            {
                src.stereoPlanes = on;
                src.updateStereoPlanes ();
            }));
        handles[6][index] = s.collapseMode_->addCallback (
            each ([] (VoiceModule&, VoiceSource& src, int mode) { src.collapseMode = mode; }));
        connectSingle (s.collapseShape_, 
            each ([] (VoiceModule&, VoiceSource& src, int shape) { src.collapseShape = shape; }));
        connectSingle (s.simSpeed_, each ([] (VoiceModule&, VoiceSource& src, float v) { src.speedBase = v; }));
        connectSingle (s.linkSpeed_, each (
            [] (VoiceModule&, VoiceSource& src, bool on)
            {
                src.linkSpeed = on;
                src.updateTimeStep ();
            }));
        connectSingle (s.simReverse_, each ([] (VoiceModule&, VoiceSource& src, bool on) { src.simReverse = on; }));
        connectSingle (s.simFramerate_, 
            each ([] (VoiceModule&, VoiceSource& src, int resolution) { src.setSliceRate (resolution); }));
        connectSingle (s.kineticStrength_, each ([] (VoiceModule&, VoiceSource& src, float v) { src.kineticBase = v; }));
        connectSingle (s.potentialStrength_, 
            each ([] (VoiceModule&, VoiceSource& src, float v) { src.potentialBase = v; }));
        handles[7][index]
            = s.ampMode_->addCallback (each ([] (VoiceModule&, VoiceSource& src, int mode) { src.clipMode = mode; }));
        handles[8][index] = s.compressThreshold_->addCallback (each (
            [] (VoiceModule&, VoiceSource& src, float db)
            {
                src.compressThreshold = db;
                // Makeup is three quarters of the threshold's cut: a threshold of -20 dB gives +15
                // dB, a factor of 5.62; makeup of -100 dB or less is taken as 0.
                const auto makeupDb = -0.75f * db;
                src.compressMakeup = makeupDb > -100.0f ? std::pow (10.0f, makeupDb / 20.0f) : 0.0f;
            }));
        handles[9][index]
            = s.preGain_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.preGainBase = v; }));
        handles[10][index]
            = s.postGain_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.postGain = v; }));
        handles[11][index]
            = s.waveSmooth_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.smoothBase = v; }));
        handles[12][index] = s.waveStretch_->addCallback (
            each ([] (VoiceModule&, VoiceSource& src, float v) { src.stretchBase = v; }));
        handles[13][index]
            = s.waveWarp_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.warpBase = v; }));
        handles[14][index]
            = s.fmDepth_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.fmDepthBase = v; }));
        handles[15][index]
            = s.fmRatio_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.fmRatioBase = v; }));
        handles[16][index]
            = s.peakWidth_->addCallback (each ([] (VoiceModule&, VoiceSource& src, float v) { src.widthBase = v; }));
        handles[17][index] = s.waveStep_->addCallback (
            each ([] (VoiceModule&, VoiceSource& src, int steps) { src.stepsBase = (float)(steps - 1) / 24.0f; }));
        handles[18][index] = s.edgeFade_->addCallback (
            each ([] (VoiceModule&, VoiceSource& src, float points) { src.edgeFade = (int32_t)points; }));
        connectSingle (s.edgeMode_, each ([] (VoiceModule&, VoiceSource& src, int mode) { src.edgeMode = mode; }));
        connectSingle (s.flipEdges_, each ([] (VoiceModule&, VoiceSource& src, bool on) { src.flipEdges = on; }));
        connectSingle (s.dirtyEdges_, each ([] (VoiceModule&, VoiceSource& src, bool on) { src.noisyEdges = on; }));
        connectSingle (s.legatoReinit_, each ([] (VoiceModule&, VoiceSource& src, bool on) { src.legatoReinit = on; }));
        handles[19][index]
            = s.autoReinit_->addCallback (each ([] (VoiceModule&, VoiceSource& src, bool on) { src.autoReinit = on; }));
        handles[20][index] = s.autoReinitSync_->addCallback (each (
            [] (VoiceModule&, VoiceSource& src, bool on)
            {
                src.autoReinitSync = on;
                src.updateAutoReinitRate ();
            }));
        connectSingle (s.autoReinitTimeMs_, 
            each ([] (VoiceModule&, VoiceSource& src, float v) { src.autoReinitTimeBase = v; }));
        connectSingle (s.autoReinitTimeSync_, each (
            [] (VoiceModule&, VoiceSource& src, int division) { src.autoReinitSyncBase = (float)division / 23.0f; }));
        connectSingle (s.waveDamp_, each (
            [] (VoiceModule&, VoiceSource& src, float v)
            {
                src.waveDamp = v;
                src.updateDamping ();
            }));
        connectSingle (s.gain_, each ([] (VoiceModule&, VoiceSource& src, float v) { src.gainBase = v; }));
        connectSingle (s.pan_, each ([] (VoiceModule&, VoiceSource& src, float v) { src.panBase = v; }));
        connectSingle (s.toFilterA_, each ([] (VoiceModule&, VoiceSource& src, float v) { src.sendA = v; }));
        connectSingle (s.toFilterB_, each ([] (VoiceModule&, VoiceSource& src, float v) { src.sendB = v; }));
        connectSingle (s.ampEnvA_, each (
            [envelopeUpdate] (VoiceModule& v, VoiceSource& src, float seconds)
            {
                src.envAttack = seconds;
                envelopeUpdate (src);
                v.updateGateEnvelope ();
            }));
        connectSingle (s.ampEnvD_, each (
            [envelopeUpdate] (VoiceModule&, VoiceSource& src, float seconds)
            {
                src.envDecay = seconds;
                envelopeUpdate (src);
            }));
        connectSingle (s.ampEnvS_, each (
            [envelopeUpdate] (VoiceModule&, VoiceSource& src, float level)
            {
                src.envSustain = level;
                envelopeUpdate (src);
            }));
        connectSingle (s.ampEnvR_, each (
            [envelopeUpdate] (VoiceModule& v, VoiceSource& src, float seconds)
            {
                src.envRelease = seconds;
                envelopeUpdate (src);
                v.updateGateEnvelope ();
            }));
    }

    for (size_t index = 0; index < 2; ++index)
    {
        // Filter callbacks reach filters[index] of every voice.
        auto& f = h.filters[index];
        const auto each = [this, index] (auto effect)
        {
            return [this, index, effect] (auto value)
            { this->forEachVoice ([&] (VoiceModule& v) { effect (v.filters[index], value); }); };
        };
        connectSingle (f.filterEnabled_, each ([] (VoiceFilter& filter, bool on) { filter.setEnabled (on); }));
        connectSingle (f.shapeMode_, each ([] (VoiceFilter& filter, int type) { filter.setType (type); }));
        connectSingle (f.cutoff_, each ([] (VoiceFilter& filter, float v) { filter.setCutoffBase (v); }));
        connectSingle (f.q_, each ([] (VoiceFilter& filter, float v) { filter.setQBase (v); }));
    }

    for (size_t index = 0; index < 2; ++index)
    {
        // Each LFO and envelope setting reaches the modulator with the same index in every voice;
        // LFO sync keeps its listed handle for the destructor.
        auto& l = h.modulators.lfos[index];
        const auto eachLfo = [this, index] (auto effect)
        {
            return [this, index, effect] (auto value)
            { this->forEachVoice ([&] (VoiceModule& v) { effect (v.modulators.lfo[index], value); }); };
        };
        connectSingle (l.mode, eachLfo ([] (ModLFO& lfo, int shape) { lfo.setShape (shape); }));
        lfoSyncHandles[index] = l.sync->addCallback (eachLfo ([] (ModLFO& lfo, bool on) { lfo.setSynced (on); }));
        connectSingle (l.freqHz, eachLfo ([] (ModLFO& lfo, float v) { lfo.setFreeRate (v); }));
        connectSingle (l.freqSync, eachLfo ([] (ModLFO& lfo, int division) { lfo.setSyncDivision (division); }));
        connectSingle (l.retrig, eachLfo ([] (ModLFO& lfo, bool on) { lfo.setRetrigger (on); }));
        connectSingle (l.phaseOffset, eachLfo ([] (ModLFO& lfo, float v) { lfo.setPhaseOffset (v); }));

        auto& e = h.modulators.envelopes[index];
        const auto eachEnv = [this, index] (auto effect)
        {
            return [this, index, effect] (auto value)
            { this->forEachVoice ([&] (VoiceModule& v) { effect (v.modulators.env[index], value); }); };
        };
        connectSingle (e.legato, eachEnv ([] (ModEnv& env, bool on) { env.setLegato (on); }));
        connectSingle (e.attack, eachEnv ([] (ModEnv& env, float seconds) { env.setAttack (seconds); }));
        connectSingle (e.decay, eachEnv ([] (ModEnv& env, float seconds) { env.setDecay (seconds); }));
        connectSingle (e.sustain, eachEnv ([] (ModEnv& env, float level) { env.setSustain (level); }));
        connectSingle (e.release, eachEnv ([] (ModEnv& env, float seconds) { env.setRelease (seconds); }));
        connectSingle (e.reps, eachEnv ([] (ModEnv& env, int count) { env.setRepetitions (count); }));
    }
}
