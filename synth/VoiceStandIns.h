/*
 * Supplies the voice with a source, two filters, modulators and entangling coefficients under the
 * names VoiceModule uses. For each of them, __has_include picks the class from its own header when
 * that header can be included, and otherwise picks the small class defined here together with a
 * QV_..._STAND_IN marker macro. Settings that other threads write are held in Relaxed fields and
 * read back as plain values. The local source keeps a current frame pair and a next frame pair,
 * and exchanges them once a frame has been marked ready. Note start, note end and the control
 * values drive it through noteOn, noteOff and applyModulation.
 */
#pragma once

// The voice's parts that are being built elsewhere: the per-voice source engine, the filters, the
// modulators and the entangling coefficients. Each real header replaces its stand-in here as soon as
// it exists in the tree; until then the stand-ins keep the voice compiling and sounding in the
// simplest way that keeps the voice's own behaviour testable: the source plays a sine frame under its
// amplitude envelope, the filters pass the signal through, the modulators hold zero and entangling
// does nothing.
//
// Nothing outside this header depends on a stand-in's internals, only on the names the real classes
// offer.

#include "core/ModulatorParams.h"
#include "simulation/WaveTables.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

class Params;

//==============================================================================
#if __has_include("simulation/VoiceSource.h")
    #include "simulation/VoiceSource.h"
#else
    #define QV_VOICE_SOURCE_STAND_IN 1

// Holds a T in a std::atomic and reads and writes it only with memory_order_relaxed. A setting
// written on one thread can therefore be read on another without a lock, but with no ordering
// against other memory. Copying is deleted because std::atomic cannot be copied. Assignment from a
// T is a store and the implicit conversion is a load, so Relaxed<float> fields take part in
// arithmetic as plain floats.
template <typename T>
class Relaxed
{
public:
    constexpr Relaxed (T initial = T {}) noexcept : value (initial) {}
    Relaxed (const Relaxed&) = delete;
    Relaxed& operator= (const Relaxed&) = delete;
    operator T() const noexcept { return value.load (std::memory_order_relaxed); }
    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    Relaxed& operator= (T v) noexcept
    {
        value.store (v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value;
};

// Plays one cycle of a sine; a "frame" is ready after slice 18 like the real engine's.
class alignas (64) VoiceSource
{
public:
    static constexpr int numSlices = 20;

    // All four frames receive the same sine, sample i being sin(2π·i/waveSize). The current pair
    // starts on frames 0 and 1 and the next pair on frames 2 and 3, so a later exchange moves
    // pointers and never copies samples. The envelope starts from the default fields: attack
    // 0.005, decay 0.2, sustain 1, release 0.05.
    VoiceSource (Params&, int index) : sourceIndex (index)
    {
        for (int i = 0; i < waveSize; ++i)
            for (auto& frame : frames)
                frame[(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) waveSize);
        currentL = frames[0].data();
        currentR = frames[1].data();
        nextL = frames[2].data();
        nextR = frames[3].data();
        setEnvelope (envAttack, envDecay, envSustain, envRelease);
    }

    void setSampleRate (double newRate)
    {
        sampleRate = (float) newRate;
        ampEnv.setSampleRate (newRate);
        // The envelope's parameters are set again after its rate changes, so its rates are worked
        // out at the new sample rate.
        ampEnv.setParameters (ampEnv.getParameters());
        // Each smoothing step crosses the whole range in 10 ms: at 44100 Hz the step is 1 / 441 ≈
        // 0.00227 per sample.
        const auto step = 1.0f / ((float) newRate * 0.01f);
        smoothGainStep = smoothPanStep = smoothSendAStep = smoothSendBStep = step;
        updatePitch();
    }
    void setTempo (float bpm) { tempo = bpm; }
    void updatePitch() noexcept
    {
        // With no sample rate the increment below would divide by zero, so pitch stays unset until
        // setSampleRate has run.
        if (sampleRate <= 0.0f)
            return;
        // Equal temperament from 440 Hz at note 69, with every semitone offset summed first: note
        // 60 with no offsets gives 440 · 2^(−9/12) ≈ 261.6 Hz.
        frequency = 440.0f * std::exp2 ((pitchOffset + note + fineTune + pitchWheel + noteBend - 69.0f) / 12.0f);
        // The increment is measured in wave samples per output sample, so the phase crosses
        // waveSize once per cycle of the frequency.
        phaseIncrement = frequency / sampleRate * (float) waveSize;
    }
    void updateTimeStep() noexcept {}
    void updateDamping() noexcept {}
    void setSliceRate (int) noexcept {}
    void updateAutoReinitRate() noexcept {}
    // Right frames are exchanged only when stereo planes are on and valueMode is 1; otherwise the
    // right pointer stays on frame 1.
    void updateStereoPlanes() noexcept { twoPlanes = stereoPlanes && valueMode == 1; }
    void updateUnipolar() noexcept {}
    void setEnvelope (float a, float d, float s, float r)
    {
        envAttack = a;
        envDecay = d;
        envSustain = s;
        envRelease = r;
        ampEnv.setParameters ({ a, d, s, r });
    }
    void reinitialise (bool) noexcept {}
    // Note and fresh-start flag are stored even when the source is disabled, but nothing else
    // happens then. An idle source is set up at once: level and phase are reset, every slice runs
    // so a frame is ready, and smoothing jumps straight to the target gain and pan. On a source
    // that is already active, only a reinit is marked, and takeNextFrame carries it out.
    void noteOn (int noteNumber, bool startsFresh) noexcept
    {
        freshStart = startsFresh;
        note = (float) noteNumber;
        if (! enabled)
            return;
        if (! active)
        {
            level = 0.0f;
            updatePitch();
            phase = (float) waveSize;
            runAllSlices();
            smoothGain = gain;
            smoothPan = pan;
            sliceIndex = 0;
            active = true;
        }
        else
        {
            reinitPending = true;
        }
        autoReinitPhase = 0.0f;
        ampEnv.noteOn();
    }
    void noteOff (bool allowTail) noexcept
    {
        // Without a tail the envelope is reset to silence at once instead of entering its release.
        if (allowTail)
            ampEnv.noteOff();
        else
            ampEnv.reset();
    }
    // The modulation table and flag are ignored; only the base values count. pitchBase maps 0…1 to
    // −48…+48 semitones, so 0.5 gives 0, and the pitch is recomputed only when that offset
    // changes. gainBase maps 0…1 to −70…+10 dB, so the default 1 gives 10^(10/20) ≈ 3.16.
    void applyModulation (const float*, bool) noexcept
    {
        const auto m = pitchBase.get();
        const auto offset = 96.0f * m - 48.0f;
        if (offset != pitchOffset)
        {
            pitchOffset = offset;
            updatePitch();
        }
        gain = std::pow (10.0f, (80.0f * gainBase - 70.0f) / 20.0f);
        pan = panBase;
    }
    void handOverEdit (int32_t mode) noexcept { pendingEdit |= mode; }
    // Only slice 18 has an effect, marking the next frame ready, so one pass of runAllSlices
    // always leaves a frame waiting.
    void runSlice (int slice) noexcept
    {
        if (slice == 18)
            nextFrameReady = true;
    }
    void runAllSlices() noexcept
    {
        for (int slice = 0; slice < numSlices; ++slice)
            runSlice (slice);
    }
    // Returns false until a frame is ready. A pending reinit is applied first: pitch is
    // recomputed, the slices rerun and the slice index returns to 0. The exchange swaps pointers,
    // so the frame just played becomes the buffer for the next one.
    bool takeNextFrame() noexcept
    {
        if (! nextFrameReady)
            return false;
        if (reinitPending)
        {
            reinitPending = false;
            updatePitch();
            runAllSlices();
            sliceIndex = 0;
        }
        std::swap (currentL, nextL);
        if (twoPlanes)
            std::swap (currentR, nextR);
        nextFrameReady = false;
        return true;
    }
    const float* currentFrameL() const noexcept { return currentL; }
    const float* currentFrameR() const noexcept { return currentR; }

    Relaxed<bool> displayed { false };
    Relaxed<bool> enabled { false };
    bool active = false;
    bool freshStart = false;
    Relaxed<float> sampleRate { 0.0f };
    Relaxed<float> tempo { 120.0f };
    Relaxed<float> note { 60.0f };
    Relaxed<float> pitchBase { 0.5f };
    Relaxed<float> fineTune { 0.0f };
    Relaxed<float> pitchWheel { 0.0f };
    Relaxed<float> noteBend { 0.0f };
    Relaxed<int32_t> valueMode { 0 };
    Relaxed<int32_t> combinedMode { 0 };
    Relaxed<int32_t> collapseMode { 0 };
    Relaxed<int32_t> collapseShape { 0 };
    Relaxed<bool> bandlimit { true };
    Relaxed<bool> absValues { false };
    Relaxed<bool> useImaginary { false };
    Relaxed<bool> stereoPlanes { false };
    Relaxed<float> speedBase { 0.0f };
    Relaxed<bool> linkSpeed { false };
    Relaxed<bool> simReverse { false };
    Relaxed<float> timeStep { 0.05f };
    Relaxed<float> kineticBase { 1.0f };
    Relaxed<float> potentialBase { 1.0f };
    Relaxed<int32_t> clipMode { 1 };
    Relaxed<float> compressThreshold { 0.0f };
    Relaxed<float> compressMakeup { 1.0f };
    Relaxed<float> preGainBase { 0.0f };
    Relaxed<float> postGain { 1.0f };
    Relaxed<float> smoothBase { 0.0f };
    Relaxed<float> waveDamp { 0.0f };
    Relaxed<float> stretchBase { 0.0f };
    Relaxed<float> warpBase { 0.0f };
    Relaxed<float> fmDepthBase { 0.0f };
    Relaxed<float> fmRatioBase { 0.0f };
    Relaxed<float> widthBase { 0.0f };
    Relaxed<float> stepsBase { 0.0f };
    Relaxed<int32_t> edgeMode { 0 };
    Relaxed<bool> noisyEdges { false };
    Relaxed<bool> flipEdges { false };
    Relaxed<int32_t> edgeFade { 0 };
    Relaxed<bool> legatoReinit { true };
    Relaxed<bool> autoReinit { false };
    Relaxed<bool> autoReinitSync { true };
    Relaxed<float> autoReinitTimeBase { 0.2f };
    Relaxed<float> autoReinitSyncBase { 0.2f };
    Relaxed<float> gainBase { 1.0f };
    Relaxed<float> panBase { 0.5f };
    Relaxed<float> sendA { 1.0f };
    Relaxed<float> sendB { 0.0f };
    Relaxed<bool> sendBActive { true };
    Relaxed<float> envAttack { 0.005f };
    Relaxed<float> envDecay { 0.2f };
    Relaxed<float> envSustain { 1.0f };
    Relaxed<float> envRelease { 0.05f };

    int32_t sliceIndex = 0;
    Relaxed<int32_t> samplesPerSlice { 10 };
    Relaxed<int32_t> sliceCountdown { 0 };
    int32_t pendingEdit = 0;
    float phase = 0.0f;
    Relaxed<float> phaseIncrement { 0.0f };
    Relaxed<float> frequency { 0.0f };
    bool nextFrameReady = false;
    Relaxed<bool> twoPlanes { false };
    float autoReinitPhase = 0.0f;
    Relaxed<float> autoReinitIncrement { 0.0f };
    bool autoReinitDue = false;
    bool reinitPending = false;
    float level = 0.0f;
    float gain = 1.0f, pan = 0.5f, pitchOffset = 0.0f;
    float smoothGain = 0.0f, smoothGainStep = 0.0f, smoothPan = 0.5f, smoothPanStep = 0.0f;
    float smoothSendA = 0.0f, smoothSendAStep = 0.0f, smoothSendB = 0.0f, smoothSendBStep = 0.0f;
    juce::ADSR ampEnv;
    WaveFrame real, imag;

    const int sourceIndex;

private:
    std::array<WaveFrame, 4> frames;
    float* currentL;
    float* currentR;
    float* nextL;
    float* nextR;
};
#endif

//==============================================================================
#if __has_include("synth/VoiceFilter.h")
    #include "synth/VoiceFilter.h"
#else
    #define QV_VOICE_FILTER_STAND_IN 1

// Passes its pair through unchanged.
class VoiceFilter
{
public:
    VoiceFilter (const ModulatorParams*, int index) : filterIndex (index) {}

    void setSampleRate (float) noexcept {}
    void setEnabled (bool on) noexcept { enabled = on; }
    void setType (int newType) noexcept { type = newType; }
    void setCutoffBase (float v) noexcept { cutoffBase = v; }
    void setQBase (float v) noexcept { qBase = v; }
    void applyModulation (const float*) noexcept {}
    void resetForNote() noexcept {}
    void process (juce::dsp::AudioBlock<float>, int, int) noexcept {}

    Relaxed<bool> enabled { false };
    Relaxed<int> type { 0 };
    Relaxed<float> cutoffBase { 1.0f };
    Relaxed<float> qBase { 0.1f };
    const int filterIndex;
};
#endif

//==============================================================================
#if __has_include("synth/VoiceModulators.h")
    #include "synth/VoiceModulators.h"
#else
    #define QV_VOICE_MODULATORS_STAND_IN 1

    #if __has_include("synth/ModLFO.h")
        #include "synth/ModLFO.h"
    #else
// Holds zero.
class ModLFO
{
public:
    explicit ModLFO (int, const ModulatorParams* = nullptr) {}
    void setShape (int) noexcept {}
    void setSynced (bool) noexcept {}
    void setFreeRate (float) noexcept {}
    void setSyncDivision (int) noexcept {}
    void setRetrigger (bool) noexcept {}
    void setPhaseOffset (float) noexcept {}
    void setSampleRate (double) noexcept {}
    void setTempo (double) noexcept {}
    void applyRateModulation (const float*) noexcept {}
    float getNextValue() noexcept { return 0.0f; }
    void retrigger() noexcept {}
    bool isRetriggerOn() const noexcept { return false; }
};
    #endif

    #if __has_include("synth/ModEnv.h")
        #include "synth/ModEnv.h"
    #else
// Holds zero.
class ModEnv
{
public:
    void setAttack (float) noexcept {}
    void setDecay (float) noexcept {}
    void setSustain (float) noexcept {}
    void setRelease (float) noexcept {}
    void setLegato (bool) noexcept {}
    void setRepetitions (int) noexcept {}
    void setSampleRate (double) {}
    void noteOn() noexcept {}
    void noteOff() noexcept {}
    float getNextValue() noexcept { return 0.0f; }
};
    #endif

// The modulation sources of one voice, from its LFOs, envelopes and controllers.
class VoiceModulators
{
public:
    // ModLFO takes its index in its constructor, so the array is built element by element with
    // indices 0 and 1 sharing one modulation pointer.
    explicit VoiceModulators (const ModulatorParams* modulation)
        : lfo { ModLFO { 0, modulation }, ModLFO { 1, modulation } }
    {
    }

    // LFOs are clocked at a hundredth of the audio rate, the same 100 as VoiceModule's
    // controlPeriod; envelopes run at the audio rate.
    void setSampleRate (double sampleRate)
    {
        for (auto& l : lfo)
            l.setSampleRate (sampleRate / 100.0);
        for (auto& e : env)
            e.setSampleRate (sampleRate);
    }

    // Fills the per-note slots of modSources, which must hold at least 8 values. Slots 4 and 5 get
    // a random value in [−1, 1); slot 6 gets the note and slot 7 the velocity, each mapped from
    // 0…127 to −1…+1, so velocity 100 gives 100/127·2−1 ≈ 0.575. LFOs restart only when their
    // retrigger is on, while envelopes always restart.
    void noteOn (int startNote, int velocity, float* modSources) noexcept
    {
        for (int k = 0; k < 2; ++k)
        {
            modSources[4 + k] = sprayRandom[(size_t) k].nextFloat() * 2.0f - 1.0f;
            if (lfo[(size_t) k].isRetriggerOn())
                lfo[(size_t) k].retrigger();
            env[(size_t) k].noteOn();
        }
        modSources[6] = (float) startNote / 127.0f * 2.0f - 1.0f;
        modSources[7] = (float) velocity / 127.0f * 2.0f - 1.0f;
    }

    void noteOff() noexcept
    {
        for (auto& e : env)
            e.noteOff();
    }

    // Writes the continuous slots 0–3 and 8–11 and leaves slots 4–7 as noteOn set them, so
    // modSources needs at least 12 entries.
    void getValues (float* modSources) noexcept
    {
        modSources[0] = lfo[0].getNextValue();
        modSources[1] = lfo[1].getNextValue();
        modSources[2] = env[0].getNextValue();
        modSources[3] = env[1].getNextValue();
        modSources[8] = channelPressure;
        modSources[9] = modWheel;
        modSources[10] = timbre;
        modSources[11] = notePressure;
    }

    std::array<ModLFO, 2> lfo;
    std::array<ModEnv, 2> env;
    Relaxed<float> modWheel { 0.0f };
    Relaxed<float> channelPressure { 0.0f };
    float timbre = 0.0f;
    float notePressure = 0.0f;
    std::array<juce::Random, 2> sprayRandom;
};
#endif

//==============================================================================
#if __has_include("synth/EntangleCoefficients.h")
    #include "synth/EntangleCoefficients.h"
#else
    #define QV_ENTANGLE_STAND_IN 1

// Stays at the identity and no cross gain.
struct EntangleCoefficients
{
    void setAngle (float) noexcept {}
    bool updateCrossGains (float, float, float, float) noexcept { return false; }

    float cosAngle = 1.0f;
    float sinAngle = 0.0f;
    uint8_t kind = 0;
    float crossGainI = 0.0f, crossGainII = 0.0f;
    bool crossActiveI = false, crossActiveII = false;
};
#endif
