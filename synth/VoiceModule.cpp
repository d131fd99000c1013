/*
 * Renders one voice: two sources write four send channels, two filters process those pairs, and a
 * gate envelope shapes the summed mix. A host block is cut into pieces no longer than the prepared
 * size, and each piece into chunks that end at control steps. At each step updateControl refreshes
 * pitch bend, modulation sources and the modulation of the LFO rates, sources, filters and
 * entangler. Per chunk the order is renderChunkSources, filtering of the pairs from chunkFilters,
 * then finishChunk; endPiece adds the piece to the output. Gate times posted by updateGateEnvelope
 * reach the audio thread through the gateChanged flag.
 */
#include "synth/VoiceModule.h"

#include "core/Params.h"
#include "synth/OscillatorLoops.h"
#include "synth/Synth.h"

#include <cmath>

namespace
{
    bool differs (float a, float b) noexcept
    {
        // Equal within 1e-5 relative, floored at 1: for 100 and 100.0005 the gap 5e-4 is under
        // 1e-5 * 100 = 1e-3, so they do not differ.
        return std::abs (a - b) > 1.0e-5f * std::max ({ 1.0f, std::abs (a), std::abs (b) });
    }

    // The framework's envelope keeps its old rates when only the sample rate changes.
    void setEnvelopeSampleRate (juce::ADSR& envelope, double sampleRate)
    {
        envelope.setSampleRate (sampleRate);
        // Reapplying the unchanged parameters makes the envelope recompute its rates for the new
        // sample rate.
        envelope.setParameters (envelope.getParameters ());
    }
}

VoiceModule::VoiceModule (Params& params, Synth& owner)
    : sourceParams { &params.source (0), &params.source (1) }
    , sources { VoiceSource { params, 0 }, VoiceSource { params, 1 } }
    , modulators (&params.modulatorParams)
    , filters { VoiceFilter { 0, &params.modulatorParams }, VoiceFilter { 1, &params.modulatorParams } }
    , synth (owner)
    , modulatorParams (params.modulatorParams)
{
}

VoiceModule::~VoiceModule () = default;

void VoiceModule::prepare (double sampleRate, int blockSize, int numOutputChannels)
{
    setCurrentSampleRate (sampleRate);
    applyPendingSettings ();

    for (size_t k = 0; k < 2; ++k)
    {
        sources[k].setSampleRate (sampleRate);
        filters[k].setSampleRate (sampleRate);
    }
    modulators.setSampleRate (sampleRate);

    // A negative block size becomes 0, and the mix keeps at least one channel; the last setSize
    // flag avoids reallocating when the size shrinks.
    preparedBlockSize = std::max (0, blockSize);
    mixBuffer.setSize (std::max (1, numOutputChannels), preparedBlockSize, false, false, true);
    sendBuffer.setSize (numSendChannels, preparedBlockSize, false, false, true);

    setEnvelopeSampleRate (gate, sampleRate);
}

//==============================================================================
void VoiceModule::noteStarted ()
{
    // Timbre starts each note at 0; noteTimbreChanged sets it only on later changes.
    modulators.setTimbre (0.0f);

    // Read before this voice reports itself active, which makes it the shown one.
    const bool freshStart = sourceParams[0]->shownVoice.load (std::memory_order_relaxed) == -1;

    // Cleared so that reportInactive sends this note's end exactly once.
    inactiveReported = false;
    released = false;
    if (activeCallback)
        activeCallback (voiceIndex, true);

    // playing becomes true only after startNote, so a voice that had ended gets its enabled
    // filters reset there, while a voice retaken while still playing keeps its filter state.
    startNote (currentlyPlayingNote.initialNote, currentlyPlayingNote.noteOnVelocity.as7BitInt (), freshStart);
    playing = true;
}

void VoiceModule::startNote (int note, int velocity, bool freshStart)
{
    applyPendingSettings ();
    released = false;

    // A glide needs a nonzero time and a voice already shown. glideStep is the progress per
    // control period, so the glide lasts glideTime seconds: with controlPeriod 100 at 48000 Hz and
    // 0.5 s, each step adds about 0.0042, about 240 steps.
    int start = note;
    const auto glideTime = portamento.load (std::memory_order_relaxed);
    if (!freshStart && std::abs (glideTime) >= 1.0e-9f)
    {
        start = synth.lastNote;
        glideStart = (float)start;
        glideDistance = (float)(note - start);
        glideStep = (float)controlPeriod / (float)getSampleRate () / glideTime;
        glideProgress = 0.0f;
    }
    else
    {
        glideProgress = 1.0f;
    }
    // Updated with or without a glide, so the next note glides from this one.
    synth.lastNote = note;

    modulators.noteOn (start, velocity, modSources.data ());
    // A forced control step fills the sources and modulation before the first sample is rendered.
    updateControl (true);
    controlCountdown = controlPeriod;

    for (size_t k = 0; k < 2; ++k)
    {
        if (!playing && filters[k].isEnabled ())
            filters[k].resetForNote ();
        sources[k].noteOn (start, freshStart);
    }

    gate.noteOn ();
    entangler.entangleAtNoteStart (wave (0), sources[0].active, wave (1), sources[1].active);
}

void VoiceModule::noteStopped (bool allowTailOff)
{
    applyPendingSettings ();
    modulators.noteOff ();

    for (auto& source : sources)
        source.noteOff (allowTailOff);

    // With a tail, the gate releases and finishChunk ends the note once the gate falls silent;
    // without one, the gate is reset and the note ends now.
    if (allowTailOff)
    {
        released = true;
        gate.noteOff ();
        return;
    }

    gate.reset ();
    endNote ();
}

void VoiceModule::noteTimbreChanged ()
{
    modulators.setTimbre ((float)currentlyPlayingNote.timbre.as14BitInt () / 16383.0f);
}

void VoiceModule::reportInactive ()
{
    if (inactiveReported)
        return;
    inactiveReported = true;
    if (activeCallback)
        activeCallback (voiceIndex, false);
}

void VoiceModule::endNote ()
{
    released = false;
    reportInactive ();
    clearCurrentNote ();
    playing = false;
}

//==============================================================================
void VoiceModule::updateControl (bool force)
{
    ++controlSteps;

    const auto bend = (float)currentlyPlayingNote.totalPitchbendInSemitones;
    // Both sources take the bend only when it moved past the tolerance from either one's value,
    // then recompute their pitch.
    if (differs (bend, sources[0].noteBend) || differs (bend, sources[1].noteBend))
        for (auto& source : sources)
        {
            source.noteBend = bend;
            source.updatePitch ();
        }

    modulators.updateNotePressure ((float)currentlyPlayingNote.pressure.as14BitInt () / 16383.0f);
    modulators.getValues (modSources.data ());

    // One table serves every modulation user in this step.
    const auto table = modulatorParams.getCompiledRoutes ();
    for (size_t k = 0; k < 2; ++k)
    {
        // Rate modulation is applied after getValues has advanced the LFOs, so this step's values
        // were taken at the earlier rate.
        modulators.lfo[k].applyRateModulation (modSources.data (), table.get ());
        sources[k].applyModulation (modSources.data (), force);
        if (filters[k].isEnabled ())
            filters[k].applyModulation (modSources.data (), table.get ());
    }

    entangler.applyModulation (modSources.data (), table.get (), sources[0].timeStep, sources[1].timeStep);
}

//==============================================================================
void VoiceModule::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    // A host block longer than the prepared size is rendered in pieces that fit the buffers.
    while (numSamples > 0 && isActive ())
    {
        const int piece = beginPiece (numSamples);
        if (piece <= 0)
            return;

        // renderChunkSources returns 0 at the piece's end or once the note ended mid-piece; the
        // unrendered rest keeps beginPiece's cleared zeros, so endPiece still adds the whole
        // piece.
        while (const int n = renderChunkSources ())
        {
            for (const auto& chunk : chunkFilters ())
                chunk.filter->process (chunk.left, chunk.right, n);
            finishChunk ();
        }

        endPiece (output, startSample);
        startSample += piece;
        numSamples -= piece;
    }
}

int VoiceModule::beginPiece (int numSamples) noexcept
{
    // A 1024-sample host block with a prepared size of 512 is rendered as two pieces of 512.
    pieceLength = isActive () ? std::min (numSamples, preparedBlockSize) : 0;
    pieceDone = 0;
    chunkLength = 0;
    for (int ch = 0; ch < mixBuffer.getNumChannels (); ++ch)
        mixBuffer.clear (ch, 0, std::max (0, pieceLength));
    return pieceLength;
}

int VoiceModule::renderChunkSources () noexcept
{
    if (pieceDone >= pieceLength || !isActive ())
        return chunkLength = 0;

    // When a chunk completes the control period, the step runs before its samples are rendered:
    // countdown 30 with 100 left gives a chunk of 30 after updateControl, and the next chunk is at
    // most one period of the remaining 70.
    const int n = std::min (controlCountdown, pieceLength - pieceDone);
    controlCountdown -= n;
    if (controlCountdown == 0)
    {
        updateControl (false);
        controlCountdown = controlPeriod;
    }

    chunkLength = n;
    renderSources (n);
    // The route is read once per chunk, so chunkFilters and finishChunk see the same one.
    chunkRoute = filterRoute.load (std::memory_order_relaxed);
    return n;
}

std::array<VoiceFilter::Chunk, 2> VoiceModule::chunkFilters () noexcept
{
    // Serial routing runs filter B on pair A, after filter A.
    auto* const pairB = chunkRoute == 0 ? sends.data () + 2 : sends.data ();
    // Any route other than 0 is handled as serial.
    return { VoiceFilter::Chunk { &filters[0], sends[0], sends[1], chunkLength },
        VoiceFilter::Chunk { &filters[1], pairB[0], pairB[1], chunkLength } };
}

void VoiceModule::finishChunk () noexcept
{
    const int numSamples = chunkLength;
    juce::dsp::AudioBlock<float> mixChunk (mixBuffer);
    mixChunk = mixChunk.getSubBlock ((size_t)pieceDone, (size_t)numSamples);

    // With a mono output only the first channel of each pair reaches the mix.
    const auto mixChannels = std::min<size_t> (mixChunk.getNumChannels (), 2);
    // With a non-parallel route only pair A is summed, since it carries both filters' output.
    const auto pairs = chunkRoute == 0 ? 2 : 1;
    for (int pair = 0; pair < pairs; ++pair)
        for (size_t c = 0; c < mixChannels; ++c)
            juce::FloatVectorOperations::add (mixChunk.getChannelPointer (c), sends[(size_t)(2 * pair) + c], numSamples);

    // The gate runs first into a local array, so that the products below vectorise.
    std::array<float, controlPeriod> gains;
    // The gate runs in slices no longer than the gains array.
    for (int done = 0; done < numSamples; done += controlPeriod)
    {
        const auto n = std::min (numSamples - done, controlPeriod);
        for (int i = 0; i < n; ++i)
            gains[(size_t)i] = gate.getNextSample ();
        for (size_t c = 0; c < mixChunk.getNumChannels (); ++c)
            juce::FloatVectorOperations::multiply (mixChunk.getChannelPointer (c) + done, gains.data (), n);
    }

    pieceDone += numSamples;
    chunkLength = 0;
    // Once the released or reset gate is inactive, the note ends and the rest of the piece stays
    // silent.
    if (!gate.isActive ())
        endNote ();
}

void VoiceModule::endPiece (juce::AudioBuffer<float>& output, int startSample) noexcept
{
    // Output channels beyond the mix buffer's receive nothing.
    const int channels = std::min (output.getNumChannels (), mixBuffer.getNumChannels ());
    for (int ch = 0; ch < channels; ++ch)
        output.addFrom (ch, startSample, mixBuffer, ch, 0, pieceLength);
}

void VoiceModule::renderSources (int numSamples) noexcept
{
    // Gate times posted from another thread are taken at a chunk boundary.
    if (gateChanged.load (std::memory_order_relaxed))
        applyPendingSettings ();

    for (int c = 0; c < numSendChannels; ++c)
    {
        sends[(size_t)c] = sendBuffer.getWritePointer (c);
        // Cleared per chunk so no earlier chunk's samples remain in the sends.
        juce::FloatVectorOperations::clear (sends[(size_t)c], numSamples);
    }

    if (glideProgress < 1.0f)
    {
        // A glide whose time was set to zero while it ran ends at once.
        float pitch = glideStart + glideDistance;
        if (portamento.load (std::memory_order_relaxed) > 0.0f)
        {
            // Pitch uses the progress before this chunk, and progress then grows by the chunk's
            // share of a period: a 50-sample chunk with controlPeriod 100 adds half of glideStep.
            pitch = glideStart + glideDistance * glideProgress;
            glideProgress += glideStep * (float)numSamples / (float)controlPeriod;
            // The last glide chunk lands exactly on the target note.
            if (glideProgress >= 1.0f)
                pitch = glideStart + glideDistance;
        }
        else
        {
            glideProgress = 1.0f;
        }

        for (auto& source : sources)
        {
            source.note = pitch;
            source.updatePitch ();
        }
    }

    for (auto& source : sources)
        OscillatorLoops::render (source, sends.data (), numSamples);

    entangler.entangleAfterChunk (
        sources[0].sliceIndex, sources[1].sliceIndex, wave (0), sources[0].active, wave (1), sources[1].active);
}

//==============================================================================
void VoiceModule::updateGateEnvelope ()
{
    const bool enabledI = sources[0].enabled, enabledII = sources[1].enabled;
    float attack, release;
    if (enabledI && enabledII)
    {
        attack = std::min ((float)sources[0].envAttack, (float)sources[1].envAttack);
        release = std::max ((float)sources[0].envRelease, (float)sources[1].envRelease);
    }
    else
    {
        const auto& source = enabledI ? sources[0] : sources[1];
        attack = source.envAttack;
        release = source.envRelease;
    }
    gateAttack.store (attack, std::memory_order_relaxed);
    gateRelease.store (release, std::memory_order_relaxed);
    // The release store publishes both times before the flag; the acquire exchange in
    // applyPendingSettings sees them.
    gateChanged.store (true, std::memory_order_release);
}

void VoiceModule::applyPendingSettings () noexcept
{
    if (gateChanged.exchange (false, std::memory_order_acquire))
        gate.setParameters (
            { gateAttack.load (std::memory_order_relaxed), 0.0f, 1.0f, gateRelease.load (std::memory_order_relaxed) });
    for (auto& source : sources)
        source.applyPendingSettings ();
}

void VoiceModule::setDisplayed (bool shown)
{
    displayed = shown;
    for (auto& source : sources)
        source.displayed = shown;
}

//==============================================================================
ComplexWave VoiceModule::wave (int source) noexcept
{
    auto& s = sources[(size_t)source];
    // The wave is a view of the source's real and imaginary arrays.
    return { s.real.data (), s.imag.data () };
}

void VoiceModule::entangleSources () noexcept
{
    entangler.entangle (wave (0), sources[0].active, wave (1), sources[1].active);
}
