/*
 * Runs one voice's copy of a source's complex wave through a split-step simulation and turns it
 * into single-cycle oscillator frames, one slice at a time. Control setters on parameter threads
 * store relaxed settings and derive the pitch, time step, damping, slice clock and auto
 * re-initialisation rate. On the audio thread, runSlice steps through twenty slices: potential
 * half step, forward transform, kinetic step, inverse transform, edges, a second potential half
 * step, damping, collapse, value extraction, nine shaping slices, frame finishing, and
 * re-initialisation and edits. Slice 18 writes the next frame and marks it ready, and
 * takeNextFrame swaps it in at a read-phase wrap. Settings that alter audio-thread state are taken
 * over in applyPendingSettings, which slices, note events and hand-offs call first.
 */
#include "simulation/VoiceSource.h"

#include "core/ModulatorParams.h"
#include "core/Params.h"
#include "simulation/Collapse.h"
#include "simulation/SourceParams.h"
#include "simulation/VectorMath.h"
#include "simulation/WaveShaping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    // Real value that marks a merge-edit point as untouched; isTouched compares against it with a
    // relative tolerance, so an edit can never store exactly this value as data.
    constexpr float untouchedMarker = -999.0f;

    // Slices per second of the resolutions H, M and L, and their simulated time per frame.
    constexpr std::array<float, 3> slicesPerSecond { 11250.0f, 4500.0f, 1500.0f };
    // Multiplies the time step for H, M and L, so a coarser resolution advances more simulated
    // time per frame.
    constexpr std::array<float, 3> resolutionScales { 0.4f, 1.0f, 3.0f };

    // Beats of the synced re-initialisation divisions.
    constexpr std::array<float, 23> divisionBeats { 64.0f, 48.0f, 32.0f, 24.0f, 16.0f, 12.0f, 8.0f, 6.0f, 4.0f, 3.0f,
        2.0f, 1.5f, 1.0f, 2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 0.25f, 1.0f / 6.0f, 0.125f, 1.0f / 9.0f, 0.0625f,
        1.0f / 12.0f, 0.03125f };

    // The simulation's change test: NaN always counts as a change.
    bool changed (float a, float b, float tolerance) noexcept
    {
        // Cached phases start as NaN, so this makes the first comparison always report a change
        // and forces the first table build.
        if (std::isnan (a) || std::isnan (b))
            return true;
        // The tolerance is relative, with a floor of 1: for a = 1000, b = 1000.05 and tolerance
        // 1e-4 the limit is 0.1, so this is no change; near zero the limit is the tolerance
        // itself.
        return std::abs (a - b) > std::max ({ 1.0f, std::abs (a), std::abs (b) }) * tolerance;
    }

    float finiteOrZero (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    float decibelsToGain (float db) noexcept
    {
        // Treats -100 dB and below as silence rather than a tiny gain; 0 dB gives 1 and +10 dB
        // about 3.16.
        return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
    }

    void copyFrame (float* destination, const float* source) noexcept
    {
        std::memcpy (destination, source, sizeof (float) * waveSize);
    }

    void scale (float* values, float factor) noexcept
    {
        for (int i = 0; i < waveSize; ++i)
            values[i] *= factor;
    }

    // Multiplies every point of the wave by cos φ + i sin φ.
    void rotate (float* real, float* imag, const float* c, const float* s) noexcept
    {
        VectorMath::rotate (real, imag, c, s, waveSize);
    }

    // Clamps to ±limit, with a non-finite value (NaN) becoming 0.
    void clampFinite (float* values, float limit) noexcept
    {
        VectorMath::clampFinite (values, limit, waveSize);
    }
} // namespace

//==============================================================================
VoiceSource::VoiceSource (Params& params, int index)
    : VoiceSource (params.source (index), params.modulatorParams, index)
{
}

VoiceSource::VoiceSource (SourceParams& sourceModel, ModulatorParams& modulatorParams, int index)
    : sourceIndex (index)
    , model (sourceModel)
    , modulation (modulatorParams)
{
    for (int j = 0; j < waveSize; ++j)
    {
        // Maps FFT bin j to its signed wave number: bins above the middle stand for negative
        // frequencies, so bin waveSize/2 + 1 becomes -(waveSize/2 - 1). Only k² is stored, because
        // the kinetic phase depends only on it.
        const auto k = (float)(j > waveSize / 2 ? j - waveSize : j) * 2.0f * pi / (float)waveSize;
        kSquared[(size_t)j] = k * k;
    }

    // NaN makes the first check of both caches report a change, so the cos/sin tables are built
    // before their first use.
    cachedPotentialPhase = std::numeric_limits<float>::quiet_NaN ();
    cachedKineticPhase = std::numeric_limits<float>::quiet_NaN ();
    storedPotentialFactor = 0.0f;
    storedKineticFactor = 0.0f;
    // -1 lies outside the normal modulation range, so each target's first input counts as moved
    // and is converted once.
    lastModulationInput.fill (-1.0f);

    ampEnv.setSampleRate (44100.0);
    ampEnv.setParameters ({ envAttack, envDecay, envSustain, envRelease });
    setFrameDefaults ();
}

void VoiceSource::setFrameDefaults () noexcept
{
    currentL = frames[0].data ();
    nextL = frames[1].data ();
    currentR = frames[2].data ();
    nextR = frames[3].data ();
}

//==============================================================================
void VoiceSource::setSampleRate (double newSampleRate)
{
    sampleRate = (float)newSampleRate;
    if (newSampleRate > 0.0)
    {
        ampEnv.setSampleRate (newSampleRate);
        ampEnv.setParameters (ampEnv.getParameters ());
        // Each ramp covers its full range in 10 ms: at 44100 Hz the step is 1/441 per sample.
        const auto step = 1.0f / ((float)newSampleRate * 0.01f);
        smoothGainStep = smoothPanStep = smoothSendAStep = smoothSendBStep = step;
    }
    updatePitch ();
    updateAutoReinitRate ();
    // The slice clock follows the sample rate as well as the resolution: a state applied before the
    // device is known must not leave the clock at the rate it was computed for.
    updateSliceClock ();
}

void VoiceSource::setTempo (float bpm)
{
    tempo = bpm;
    updateTimeStep ();
    updateAutoReinitRate ();
}

void VoiceSource::updatePitch () noexcept
{
    const float rate = sampleRate;
    // Written as a negated comparison so that both zero and NaN rates leave the pitch as it was.
    if (!(rate > 0.0f))
        return;
    const auto semitones = pitchOffset + note + fineTune + pitchWheel + noteBend - 69.0f;
    // Note 69 with no offsets gives 440 Hz; every 12 semitones double it.
    const auto f = 440.0f * std::exp2 (semitones / 12.0f);
    frequency = f;
    // Frame points to advance per output sample: 440 Hz at 44100 Hz reads about 0.00998 of a frame
    // per sample.
    phaseIncrement = f / rate * (float)waveSize;
    // The band limiter follows the frequency in slice 18, on the audio thread, before every frame it
    // produces; setting it here as well would only race with a frame being limited.
}

void VoiceSource::updateTimeStep () noexcept
{
    // direction is ±1, so a reversed simulation steps backwards in time by the same amount.
    auto step = speed * resolutionScale * (float)direction.get ();
    if (linkSpeed)
        step *= tempo / 120.0f;
    timeStep = step;
    updateDamping ();
}

void VoiceSource::updateDamping () noexcept
{
    const auto amount = std::pow (waveDamp.get (), 8.0f);
    // The eighth power keeps low settings almost undamped: waveDamp 0.5 gives 0.0039, and at
    // timeStep 0.2 the per-frame factor is about 0.996. Large steps with strong damping clamp to
    // 0, which silences the wave.
    damping = std::clamp (1.0f - amount * std::abs (timeStep.get ()) / 0.2f, 0.0f, 1.0f);
}

void VoiceSource::setSliceRate (int newResolution) noexcept
{
    const auto r = std::clamp (newResolution, 0, 2);
    resolution = r;
    resolutionScale = resolutionScales[(size_t)r];
    updateTimeStep ();
    updateSliceClock ();
}

void VoiceSource::updateSliceClock () noexcept
{
    const float rate = sampleRate;
    // Below 2000 Hz, or when the rate is NaN, the slice clock keeps its last values.
    if (!(rate >= 2000.0f))
        return;
    // Whole samples per slice, at least one: 48000 Hz at M (4500 slices/s) gives floor(10.67) =
    // 10.
    const auto perSlice = std::max (1, (int)std::floor (rate / slicesPerSecond[(size_t)resolution.get ()]));
    samplesPerSlice = perSlice;
    // Source II runs half a slice behind source I, so the two slices of a voice fall on different samples.
    sliceCountdown = sourceIndex == 0 ? perSlice : std::clamp (perSlice / 2, 1, perSlice);
}

void VoiceSource::updateAutoReinitRate () noexcept
{
    const float rate = sampleRate;
    if (!(rate > 0.0f))
    {
        autoReinitIncrement = 0.0f;
        return;
    }
    if (autoReinitSync)
    {
        // Rounds the normalised rate onto the 23 divisions; autoRate 1 would give 23, which the
        // clamp turns into the last entry of 1/32 beat.
        const auto index = std::clamp ((int)std::nearbyint (autoRate * 23.0f), 0, 22);
        const auto periodSeconds = divisionBeats[(size_t)index] * 60.0f / tempo;
        // For example, autoRate 0.2 picks index 5 (12 beats); at 120 bpm that is 6 s, so the
        // increment is 1/(6 · rate) per sample.
        autoReinitIncrement = 1.0f / (periodSeconds * rate);
    }
    else
    {
        // The cube bends the free period from 20000 ms at autoRate 0 to 20 ms at autoRate 1;
        // autoRate 0.5 gives about 2517.5 ms.
        const auto periodMs = std::pow (1.0f - autoRate, 3.0f) * 19980.0f + 20.0f;
        autoReinitIncrement = 1000.0f / periodMs / rate;
    }
}

void VoiceSource::updateStereoPlanes () noexcept
{
    // Two planes exist only in value mode 1, where extractValues copies the real part to the left
    // plane and the imaginary part to the right.
    wantTwoPlanes = stereoPlanes && valueMode == 1;
}

void VoiceSource::applyPendingSettings () noexcept
{
    if (envelopeChanged)
    {
        envelopeChanged = false;
        ampEnv.setParameters ({ envAttack, envDecay, envSustain, envRelease });
    }

    const bool on = wantTwoPlanes;
    // Nothing to do unless the request differs; turning planes off only clears the flag and leaves
    // the right frames as they are.
    if (on == twoPlanes)
        return;
    twoPlanes = on;
    if (on)
    {
        // The right channel starts from the left frames rather than from whatever it last held.
        copyFrame (currentR, currentL);
        copyFrame (nextR, nextL);
        // -1 differs from any real frequency, so the next finishFrame sets the limiter again.
        bandLimitFrequency = -1.0f;
        // The pending next frame has only a copied right plane, so it is held back until slice 18
        // finishes both planes.
        nextFrameReady = false;
    }
}

void VoiceSource::updateUnipolar () noexcept
{
    const int32_t mode = combinedMode;
    // Unipolar frames, such as absolute values or intensity and softmax results outside value mode
    // 1, are later stretched from 0..1 to -1..1 in finishFrame.
    unipolar = absValues
        || (valueMode != 1 && (mode == (int32_t)CombinedMode::intensity || mode == (int32_t)CombinedMode::softmax));
}

void VoiceSource::setEnvelope (float attack, float decay, float sustain, float release) noexcept
{
    envAttack = attack;
    envDecay = decay;
    envSustain = sustain;
    envRelease = release;
    // Only sets the flag; applyPendingSettings on the audio thread hands the four values to the
    // envelope, so the envelope is never touched from this thread.
    envelopeChanged = true;
}

//==============================================================================
void VoiceSource::loadWave (const Utilities::WFTables* table) noexcept
{
    // A missing table gives a silent zero wave rather than leaving the previous one.
    if (table == nullptr)
    {
        std::fill (real.values.begin (), real.values.end (), 0.0f);
        std::fill (imag.values.begin (), imag.values.end (), 0.0f);
        return;
    }
    // A damaged point stays one point: left in, the first transform would spread it over the wave.
    const auto* re = table->frame (0);
    const auto* im = table->frame (1);
    for (int i = 0; i < waveSize; ++i)
    {
        real[(size_t)i] = finiteOrZero (re[i]);
        imag[(size_t)i] = finiteOrZero (im[i]);
    }
}

void VoiceSource::publishLiveView (const float* values) noexcept
{
    model.liveBuffers.publish (model.liveView, real.data (), imag.data (), values);
}

void VoiceSource::reinitialise (bool force) noexcept
{
    // Without a force, legato re-initialisation or a fresh start, the voice continues from the
    // shown voice's live wave instead of the initial one.
    if (!force && !legatoReinit && !freshStart)
    {
        const auto live = Utilities::loadTable (model.liveView, 2);
        loadWave (live.get ());
        return;
    }

    const auto initial = Utilities::loadTable (model.initialWave, 2);
    loadWave (initial.get ());
    // Only a fresh start reaches this: the live view is reset to the initial wave with no values.
    if (!force && !legatoReinit)
        publishLiveView (nullptr);
}

void VoiceSource::noteOn (int noteNumber, bool startsFresh) noexcept
{
    applyPendingSettings ();
    // Note and fresh-start flag are stored even for a disabled source, so they are in place when
    // it is enabled.
    freshStart = startsFresh;
    note = (float)noteNumber;
    if (!enabled)
        return;

    if (!active)
    {
        level = 0.0f;
        updatePitch ();
        reinitialise (false);
        // Puts the read phase at the end of the frame, so that the first read is a wrap.
        phase = (float)waveSize;
        // Computes a whole frame at once; its slice 18 marks the frame ready for the first
        // takeNextFrame.
        runAllSlices ();
        // An idle source starts at its target gain and pan without ramping up from old values.
        smoothGain = gain;
        smoothPan = pan;
        sliceIndex = 0;
        active = true;
    }
    else
    {
        // A sounding voice is not disturbed mid-frame; takeNextFrame serves the re-initialisation
        // at the next wrap.
        reinitPending = true;
    }

    // Restarts the auto re-initialisation period on every note start, sounding or idle.
    autoReinitPhase = 0.0f;
    ampEnv.noteOn ();
}

void VoiceSource::noteOff (bool allowTail) noexcept
{
    applyPendingSettings ();
    if (allowTail)
    {
        ampEnv.noteOff ();
        return;
    }
    // A hard stop without a tail also clears the level meter of the shown voice, since no later
    // sample will.
    ampEnv.reset ();
    if (displayed)
        model.outputLevel.store (0.0f, std::memory_order_relaxed);
}

//==============================================================================
void VoiceSource::applyModulation (const float* sourceValues, bool force) noexcept
{
    if (!active && !force)
        return;

    const auto table = modulation.getCompiledRoutes ();
    // Each source owns a block of 16 route targets, so source II's gain is route target 16.
    const auto firstTarget = numTargets * sourceIndex;
    auto modulated = [&] (int target, float base) {
        return ModulatorParams::applyModulation (
            table.get (), (std::uint8_t) (firstTarget + target), base, sourceValues);
    };
    // True, after storing the input, when the target's input moved enough to convert it again.
    auto moved = [this] (int target, float m)
    {
        auto& last = lastModulationInput[(size_t)target];
        // A NaN input fails this comparison and is ignored, so the last converted value stays.
        if (!(std::abs (m - last) > 1.0e-4f))
            return false;
        last = m;
        return true;
    };
    const bool shown = displayed;

    if (auto m = modulated (0, gainBase); moved (0, m))
        gain = decibelsToGain (80.0f * m - 70.0f);
    if (auto m = modulated (1, panBase); moved (1, m))
        pan = m;
    if (auto m = modulated (2, pitchBase); moved (2, m))
    {
        // ±48 semitones around the note; 0.5 means no offset.
        pitchOffset = 96.0f * m - 48.0f;
        updatePitch ();
    }
    if (auto m = modulated (3, speedBase); moved (3, m))
    {
        // The exponent 2.2 gives fine control at low speeds: 0.5 gives about 8.7, and 1 gives 40.
        speed = 40.0f * std::pow (m, 2.2f);
        updateTimeStep ();
    }
    if (auto m = modulated (4, kineticBase); moved (4, m))
        kinetic = m;
    if (auto m = modulated (5, potentialBase); moved (5, m))
        potential = m;
    {
        // Direction is evaluated every call without the moved test. Its base is 0.25 for reverse
        // and 0.75 for forward, and modulation can push it across the middle.
        const auto m = modulated (6, simReverse ? 0.25f : 0.75f);
        const int32_t previous = direction;
        // The dead band from 0.49 to 0.51 keeps the previous direction, so an input hovering at
        // 0.5 does not flip the time step back and forth.
        const int32_t next = m < 0.49f ? -1 : (m > 0.51f ? 1 : previous);
        if (next != previous)
        {
            direction = next;
            updateTimeStep ();
        }
    }
    if (auto m = modulated (7, preGainBase); moved (7, m))
    {
        preGain = ShapingConversions::preGain (m);
        if (shown)
            model.shownPreGain.store (preGain, std::memory_order_relaxed);
    }
    if (auto m = modulated (8, fmDepthBase); moved (8, m))
    {
        fmDepth = ShapingConversions::fmDepth (m);
        if (shown)
            model.shownFmDepth.store (fmDepth, std::memory_order_relaxed);
    }
    if (auto m = modulated (9, fmRatioBase); moved (9, m))
    {
        fmRatio = ShapingConversions::fmRatio (m);
        if (shown)
            model.shownFmRatio.store (fmRatio, std::memory_order_relaxed);
    }
    if (auto m = modulated (10, stretchBase); moved (10, m))
    {
        stretch = ShapingConversions::stretch (m);
        if (shown)
            model.shownStretch.store (stretch, std::memory_order_relaxed);
    }
    if (auto m = modulated (11, warpBase); moved (11, m))
    {
        warp = ShapingConversions::warp (m);
        if (shown)
            model.shownWarp.store (warp, std::memory_order_relaxed);
    }
    // Target indices follow the route layout rather than the order of these blocks: width is 13
    // and steps is 12.
    if (auto m = modulated (13, widthBase); moved (13, m))
    {
        width = ShapingConversions::peakWidth (m);
        if (shown)
            model.shownPeakWidth.store (width, std::memory_order_relaxed);
    }
    if (auto m = modulated (12, stepsBase); moved (12, m))
    {
        // Maps 0..1 to 1..25 steps; 25 counts as off in shapeStep slice 13.
        steps = (int32_t)std::nearbyint (24.0f * m) + 1;
        if (shown)
            model.shownSteps.store (steps, std::memory_order_relaxed);
    }
    if (auto m = modulated (14, smoothBase); moved (14, m))
    {
        smooth = m;
        if (shown)
            model.shownSmooth.store (smooth, std::memory_order_relaxed);
    }
    // The same target drives either the synced or the free rate, depending on which base is in
    // use.
    if (auto m = modulated (15, autoReinitSync ? autoReinitSyncBase : autoReinitTimeBase); moved (15, m))
    {
        autoRate = m;
        updateAutoReinitRate ();
    }
}

//==============================================================================
void VoiceSource::handOverEdit (int32_t mode) noexcept
{
    // Only merge (1) and add (2) are edits; other modes are ignored.
    if (mode != 1 && mode != 2)
        return;
    const auto edit = Utilities::loadTable (model.editBuffer, 2);
    if (edit == nullptr)
        return;
    const auto* re = edit->frame (0);
    const auto* im = edit->frame (1);

    if (mode == 1)
    {
        // The first merge since slice 19 last served edits starts from an all-untouched buffer;
        // later merges overlay it point by point.
        if ((pendingEdit & 1) == 0)
            std::fill (editMergeReal.values.begin (), editMergeReal.values.end (), untouchedMarker);
        for (int i = 0; i < waveSize; ++i)
        {
            // Untouched points of this edit keep whatever an earlier merge wrote there.
            if (!isTouched (re[i]))
                continue;
            editMergeReal[(size_t)i] = finiteOrZero (re[i]);
            editMergeImag[(size_t)i] = finiteOrZero (im[i]);
            // A point written after an earlier add no longer takes that add.
            editAddReal[(size_t)i] = 0.0f;
            editAddImag[(size_t)i] = 0.0f;
        }
        pendingEdit |= 1;
        return;
    }

    // The first add since the last serve starts from zero; later adds accumulate, so two adds of
    // 0.1 give 0.2.
    if ((pendingEdit & 2) == 0)
    {
        std::fill (editAddReal.values.begin (), editAddReal.values.end (), 0.0f);
        std::fill (editAddImag.values.begin (), editAddImag.values.end (), 0.0f);
    }
    for (int i = 0; i < waveSize; ++i)
    {
        editAddReal[(size_t)i] += finiteOrZero (re[i]);
        editAddImag[(size_t)i] += finiteOrZero (im[i]);
    }
    pendingEdit |= 2;
}

bool VoiceSource::isTouched (float editReal) noexcept
{
    // Near -999 the limit is about 0.01, so any value within 0.01 of the marker counts as
    // untouched.
    return std::abs (editReal - untouchedMarker) > std::max ({ 1.0f, std::abs (editReal), 999.0f }) * 1.0e-5f;
}

//==============================================================================
void VoiceSource::runAllSlices () noexcept
{
    for (int slice = 0; slice < numSlices; ++slice)
        runSlice (slice);
}

bool VoiceSource::takeNextFrame () noexcept
{
    applyPendingSettings ();
    // Without a finished frame there is nothing to swap; the caller keeps reading the current
    // frame.
    if (!nextFrameReady)
        return false;
    if (reinitPending)
    {
        reinitPending = false;
        // Re-initialisation is served here and not at noteOn, so the new note's first frame comes
        // from the reloaded wave: all twenty slices run at once, and their slice 18 makes the
        // frame ready again before the swap.
        updatePitch ();
        reinitialise (false);
        runAllSlices ();
        // The slice sequence restarts, because the frame just computed has consumed a whole cycle.
        sliceIndex = 0;
    }
    std::swap (currentL, nextL);
    // The right plane is swapped only with two planes, so turning planes off leaves the right
    // pointers where they were.
    if (twoPlanes)
        std::swap (currentR, nextR);
    nextFrameReady = false;
    return true;
}

void VoiceSource::runSlice (int slice) noexcept
{
    applyPendingSettings ();
    switch (slice)
    {
    case 0:
        // Slice 0 decides frozen and the factors for the whole frame; slices 1 to 5 rely on them.
        computeTimeFactors ();
        potentialHalfStep ();
        break;
    // The spectrum stays in the transform's own buffer from slice 1 to slice 3 (whether the frame is
    // frozen is settled in slice 0 and holds until the next frame).
    case 1:
        if (!frozen)
            fft.forwardToSpectrum (real.data (), imag.data ());
        break;
    case 2:
        kineticStep ();
        break;
    case 3:
        if (!frozen)
            fft.inverseFromSpectrum (real.data (), imag.data ());
        break;
    case 4:
        applyEdges ();
        break;
    case 5:
        // The second half of the potential step around the kinetic step: the same factor and
        // tables as slice 0 give a symmetric split step.
        potentialHalfStep ();
        break;
    case 6:
        // Damping 1 means none and skips both passes.
        if (const float d = damping; d < 1.0f)
        {
            scale (real.data (), d);
            scale (imag.data (), d);
        }
        break;
    case 7:
        collapseCopy ();
        break;
    case 8:
        extractValues ();
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        shapeStep (slice);
        break;
    case 18:
        finishFrame ();
        break;
    case 19:
        serveReinitialisationAndEdits ();
        break;
    default:
        // Out-of-range slices do nothing and do not call the observer.
        return;
    }
    if (sliceObserver != nullptr)
        sliceObserver (sliceObserverContext, *this, slice);
}

//==============================================================================
void VoiceSource::computeTimeFactors () noexcept
{
    const float step = timeStep;
    const auto newKinetic = step * kinetic;
    // The change test compares with last frame's factor, so a changing factor evaluates sin/cos
    // directly instead of rebuilding the cached table every frame.
    kineticFactorChanged = changed (newKinetic, storedKineticFactor, 1.0e-4f);
    storedKineticFactor = newKinetic;
    kineticFactor = newKinetic;

    // Zero kinetic factor freezes the frame: the phase steps and both transforms are skipped, and
    // the potential factors keep their last values.
    if (newKinetic == 0.0f)
    {
        frozen = true;
        return;
    }
    frozen = false;
    const auto newPotential = step * potential;
    potentialFactorChanged = changed (newPotential, storedPotentialFactor, 1.0e-4f);
    storedPotentialFactor = newPotential;
    potentialFactor = newPotential;
}

void VoiceSource::potentialHalfStep () noexcept
{
    // Skipped when frozen, when the source has no potential, or when the potential factor is zero.
    if (frozen || model.potentialCount.load (std::memory_order_relaxed) == 0 || potentialFactor == 0.0f)
        return;
    const auto field = model.potentialField.load (std::memory_order_acquire);
    if (field == nullptr)
        return;

    // Half the step's phase, because the potential is applied twice per frame in slices 0 and 5.
    const auto coefficient = 0.5f * potentialFactor;
    if (potentialFactorChanged)
    {
        // A moving factor: evaluate directly rather than rebuild a table every frame.
        VectorMath::sincosScaled (field->data (), coefficient, scratch.data (), scratch2.data (), waveSize);
        rotate (real.data (), imag.data (), scratch.data (), scratch2.data ());
        return;
    }
    // The cached table is rebuilt only for a new field or a factor that moved from the one it was
    // built for.
    if (field.get () != cachedField || changed (potentialFactor, cachedPotentialPhase, 1.0e-4f))
    {
        VectorMath::sincosScaled (field->data (), coefficient, potentialCos.data (), potentialSin.data (), waveSize);
        // The field is held as well as its address, so the compared address stays that of a live
        // field.
        cachedFieldHold = field;
        cachedField = field.get ();
        cachedPotentialPhase = potentialFactor;
    }
    rotate (real.data (), imag.data (), potentialCos.data (), potentialSin.data ());
}

void VoiceSource::kineticStep () noexcept
{
    if (frozen)
        return;
    // Free-particle phase -½·k²·Δt per bin, applied to the spectrum that slice 1 left in the
    // transform's buffer.
    const auto coefficient = -0.5f * kineticFactor;
    auto* spectrum = fft.spectrum ();
    if (kineticFactorChanged)
    {
        VectorMath::sincosScaled (kSquared.data (), coefficient, scratch.data (), scratch2.data (), waveSize);
        // The spectrum is stored as interleaved pairs, so the pair rotation is used here.
        VectorMath::rotatePairs (spectrum, scratch.data (), scratch2.data (), waveSize);
        return;
    }
    // k² never changes, so the coefficient alone decides whether the cached table still fits.
    if (changed (coefficient, cachedKineticPhase, 1.0e-4f))
    {
        VectorMath::sincosScaled (kSquared.data (), coefficient, kineticCos.data (), kineticSin.data (), waveSize);
        cachedKineticPhase = coefficient;
    }
    VectorMath::rotatePairs (spectrum, kineticCos.data (), kineticSin.data (), waveSize);
}

void VoiceSource::applyEdges () noexcept
{
    auto* re = real.data ();
    auto* im = imag.data ();
    const int32_t mode = edgeMode;
    const bool noisy = noisyEdges;
    constexpr int last = waveSize - 1;

    if (noisy && (mode == 0 || mode == 1))
    {
        // Random gains between 0.9 and 1.0, crossed between the parts: the real start shares a
        // gain with the imaginary end, and the reverse.
        const auto a = 0.9f + 0.1f * random.nextFloat ();
        const auto b = 0.9f + 0.1f * random.nextFloat ();
        re[0] *= a;
        im[last] *= a;
        im[0] *= b;
        re[last] *= b;
    }
    else if (mode == 1)
    {
        constexpr int p = mirrorWidth;
        constexpr int q = std::min (p + 1, 510);
        for (auto* x : { re, im })
        {
            for (int i = 0; i < p; ++i)
            {
                // With p = 20 the edge is mirrored from the inside: x[0] takes x[39] and x[19]
                // takes x[20]; at the right end x[last] takes x[waveSize - 40].
                x[i] = x[2 * p - 1 - i];
                x[last - i] = x[waveSize - 2 * p + i];
            }
            // Averages each seam of the mirror with its neighbour to soften the join.
            x[p] = (x[p] + x[p + 1]) / 2.0f;
            x[q] = (x[q] + x[q + 1]) / 2.0f;
            x[last - p] = (x[last - 1 - p] + x[last - p]) / 2.0f;
            x[last - q] = (x[last - 1 - q] + x[last - q]) / 2.0f;
        }
    }
    else if (mode == 2 && noisy)
    {
        // Noisy taper: only the two end points of each part are zeroed.
        re[0] = re[last] = im[0] = im[last] = 0.0f;
    }
    else if (mode == 2)
    {
        constexpr int p = taperWidth;
        // Steps t from 0 at the edge to 1 at point p - 1; a width under 2 would divide by zero, so
        // g becomes 0.
        constexpr float g = p < 2 ? 0.0f : 1.0f / (float)(p - 1);
        for (int i = 0; i < p; ++i)
        {
            const auto t = (float)i * g;
            // Smoothstep 3t² - 2t³: 0 at the edge, 0.5 halfway and 1 at the inner end, with zero
            // slope at both ends.
            const auto w = (3.0f - 2.0f * t) * t * t;
            re[i] *= w;
            im[i] *= w;
            re[last - i] *= w;
            im[last - i] *= w;
        }
    }

    // Runs after any edge mode, so the imaginary end points always end up equal to the real ones.
    if (flipEdges)
    {
        im[0] = re[0];
        im[last] = re[last];
    }
}

void VoiceSource::collapseCopy () noexcept
{
    const int32_t mode = collapseMode;
    // Recorded for extractValues, which reads the collapsed copy only when collapse was active in
    // this frame.
    collapseActive = mode != 0;
    if (!collapseActive)
        return;
    // The collapse works on a copy, so the simulated wave keeps evolving from its own state.
    copyFrame (collapseReal.data (), real.data ());
    copyFrame (collapseImag.data (), imag.data ());
    if (mode == 1)
        Collapse::byPosition (collapseReal.data (), collapseImag.data (), scratch.data (), collapseShape);
    else if (mode == 2)
        Collapse::byMomentum (collapseReal.data (), collapseImag.data (), scratch.data (), collapseShape, fft);
    Collapse::rescaleToPeak (collapseReal.data (), collapseImag.data (), real.data (), imag.data ());
}

void VoiceSource::extractValues () noexcept
{
    // Keeps a diverging simulation finite, and a NaN from anywhere out of the frames.
    clampFinite (real.data (), 1.0e9f);
    clampFinite (imag.data (), 1.0e9f);

    const auto* re = collapseActive ? collapseReal.data () : real.data ();
    const auto* im = collapseActive ? collapseImag.data () : imag.data ();
    const bool planes = twoPlanes;

    // Value mode 0 combines both parts into one plane; with two planes, real goes left and
    // imaginary right; otherwise one part is chosen.
    if (valueMode == 0)
        combineValues (valueL.data (), re, im, combinedMode);
    else if (planes)
    {
        copyFrame (valueL.data (), re);
        copyFrame (valueR.data (), im);
    }
    else
        copyFrame (valueL.data (), useImaginary ? im : re);

    if (absValues)
        onPlanes (
            [] (float* v)
            {
                for (int i = 0; i < waveSize; ++i)
                    v[i] = std::abs (v[i]);
            });
}

template <typename Operation> void VoiceSource::onPlanes (Operation&& operation) noexcept
{
    operation (valueL.data ());
    if (twoPlanes)
        operation (valueR.data ());
}

void VoiceSource::shapeStep (int slice) noexcept
{
    switch (slice)
    {
    case 9:
        if (fmDepth > 0.0f)
            onPlanes ([this] (float* v) { applyWaveFM (v, fmDepth, fmRatio, scratch.data ()); });
        break;
    case 10:
        if (smooth > 0.0f)
            onPlanes ([this] (float* v) { applyWaveSmooth (v, smooth); });
        break;
    case 11:
    {
        // Pre-gain within 1e-6 of unity is skipped.
        const bool gained = std::abs (preGain - 1.0f) > 1.0e-6f;
        const int32_t mode = clipMode;
        const bool isUnipolar = unipolar;
        const float threshold = compressThreshold, makeup = compressMakeup;
        onPlanes (
            [&] (float* v)
            {
                if (gained)
                    scale (v, preGain);
                // Soft clip goes straight to the vector tanh; every other clip mode goes through
                // applyClipMode with the fixed 4:1 ratio.
                if (mode == (int32_t)ClipMode::softClip)
                    VectorMath::fastTanh (v, v, waveSize);
                else
                    applyClipMode (v, mode, isUnipolar, threshold, compressRatio, makeup);
            });
        break;
    }
    case 12:
        if (std::abs (width - 1.0f) > 1.0e-6f)
            onPlanes ([this] (float* v)
                { applyPeakWidth (v, width, scratch.data (), scratch2.data (), scratchIndex.data ()); });
        break;
    case 13:
        // Steps 25 is the off value set by modulation, so only 1 to 24 quantise.
        if (steps < 25)
            onPlanes ([this] (float* v) { applySteps (v, steps); });
        break;
    case 14:
        if (std::abs (warp) > 1.0e-6f)
            onPlanes ([this] (float* v) { applyWaveWarp (v, warp, scratch.data ()); });
        break;
    case 15:
        if (std::abs (stretch) > 1.0e-6f)
            onPlanes ([this] (float* v) { applyWaveStretch (v, stretch, scratch.data ()); });
        break;
    case 16:
        if (const float g = postGain; std::abs (g - 1.0f) > 1.0e-6f)
            onPlanes ([g] (float* v) { scale (v, g); });
        break;
    case 17:
        // A fade of zero points or fewer leaves the edges as they are.
        if (const int32_t n = edgeFade; n >= 1)
            onPlanes ([n] (float* v) { applyEdgeFade (v, n); });
        break;
    default:
        break;
    }
}

void VoiceSource::finishFrame () noexcept
{
    const bool isUnipolar = unipolar;
    onPlanes (
        [isUnipolar] (float* v)
        {
            // Stretches unipolar values to bipolar: 0 becomes -1, 0.25 becomes -0.5 and 1 becomes
            // 1.
            if (isUnipolar)
                for (int i = 0; i < waveSize; ++i)
                    v[i] = 2.0f * v[i] - 1.0f;
            // The last guard: no NaN from any step reaches a frame.
            clampFinite (v, 2.0f);
        });

    if (bandlimit)
    {
        const float f = frequency;
        const float rate = sampleRate;
        // Before a sample rate is known there is no cutoff to compute; the limiter only removes the mean.
        if (rate > 0.0f && changed (f, bandLimitFrequency, 1.0e-5f))
        {
            bandLimitFrequency = f;
            bandLimiter.setFrequency (rate, f);
        }
        // Writes the finished frame straight into the next-frame buffer; takeNextFrame swaps it
        // in.
        bandLimiter.process (valueL.data (), nextL);
        if (twoPlanes)
            bandLimiter.process (valueR.data (), nextR);
    }
    else
    {
        removeDC (valueL.data (), nextL);
        if (twoPlanes)
            removeDC (valueR.data (), nextR);
    }
    // From here, takeNextFrame may swap this frame in at the next wrap.
    nextFrameReady = true;

    if (displayed)
        publishLiveView (valueL.data ());
}

void VoiceSource::serveReinitialisationAndEdits () noexcept
{
    // The forced re-initialisation runs before the edits, so edits handed over in this frame land
    // on the reloaded wave.
    if (autoReinitDue)
    {
        autoReinitDue = false;
        reinitialise (true);
    }
    // Merge runs before add, so added values build on the merged points.
    if ((pendingEdit & 1) != 0)
    {
        for (int i = 0; i < waveSize; ++i)
        {
            if (!isTouched (editMergeReal[(size_t)i]))
                continue;
            real[(size_t)i] = editMergeReal[(size_t)i];
            imag[(size_t)i] = editMergeImag[(size_t)i];
        }
    }
    if ((pendingEdit & 2) != 0)
    {
        for (int i = 0; i < waveSize; ++i)
        {
            real[(size_t)i] += editAddReal[(size_t)i];
            imag[(size_t)i] += editAddImag[(size_t)i];
        }
    }
    // Clearing both bits makes the next handed-over edit start a fresh merge and add buffer.
    pendingEdit = 0;
}
