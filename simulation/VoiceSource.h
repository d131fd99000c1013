#pragma once

#include "simulation/BandLimiter.h"
#include "simulation/Fft.h"
#include "simulation/WaveTables.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

class Params;
class SourceParams;
class ModulatorParams;

// A value that one thread writes whole and another reads whole, without ordering: the engine's
// settings, written by parameter callbacks on whatever thread sets a parameter and read by the slices
// on the audio thread.
template <typename T> class RelaxedAtomic
{
public:
    constexpr RelaxedAtomic (T initial = T {}) noexcept
        : value (initial)
    {
    }

    RelaxedAtomic (const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator= (const RelaxedAtomic&) = delete;

    operator T () const noexcept { return value.load (std::memory_order_relaxed); }
    T get () const noexcept { return value.load (std::memory_order_relaxed); }

    RelaxedAtomic& operator= (T v) noexcept
    {
        value.store (v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value;
};

// The per-voice engine of one source: the voice's own copy of the source's complex wave, the split-step
// simulation that evolves it in twenty slices per frame, the value extraction and shaping that turn it
// into single-cycle oscillator frames, and the modulated values of the source's sixteen targets.
//
// Everything but the setters of the settings runs on the audio thread and neither allocates, locks nor
// waits. Settings (switches, modes, base values and what the update operations derive from them) are
// relaxed atomics that parameter callbacks may write from any thread.
class alignas (64) VoiceSource
{
public:
    static constexpr int numSlices = 20;
    static constexpr int numTargets = 16;

    VoiceSource (Params& params, int sourceIndex);
    VoiceSource (SourceParams& model, ModulatorParams& modulation, int sourceIndex);

    VoiceSource (const VoiceSource&) = delete;
    VoiceSource& operator= (const VoiceSource&) = delete;

    //==========================================================================
    // Control operations.
    void setSampleRate (double newSampleRate);
    void setTempo (float bpm);
    void updatePitch () noexcept;
    void updateTimeStep () noexcept;
    void updateDamping () noexcept;
    // Resolution 0 (H), 1 (M) or 2 (L).
    void setSliceRate (int resolution) noexcept;
    void updateAutoReinitRate () noexcept;
    // Asks for two planes or one; the audio thread changes over at its next `applyPendingSettings`.
    void updateStereoPlanes () noexcept;
    void updateUnipolar () noexcept;
    // Stores the envelope settings; the audio thread hands them to the envelope at its next
    // `applyPendingSettings`.
    void setEnvelope (float attack, float decay, float sustain, float release) noexcept;

    // Audio thread: takes over the settings that change state the audio thread itself uses (the
    // envelope's rates; turning the second plane on, which starts it from the left frames). Slices,
    // note starts and stops and frame hand-offs call it; a render loop calls it before it reads the
    // frames.
    void applyPendingSettings () noexcept;

    // Loads the initial wave (forced, legato re-initialisation or a fresh start) or continues from the
    // shown voice's live wave.
    void reinitialise (bool force) noexcept;

    // The source's part of a note start: an idle source loads its wave and computes a whole frame at
    // once; a sounding one re-initialises at its next frame wrap.
    void noteOn (int noteNumber, bool startsFresh) noexcept;
    void noteOff (bool allowTail) noexcept;

    // Recomputes the modulated values from the twelve modulation-source values.
    void applyModulation (const float* sourceValues, bool force) noexcept;

    // Takes a pending wave edit handed over by the synthesizer (1 merge, 2 add). The edit buffer is
    // copied now, so that a later edit published before slice 19 neither replaces nor repeats this one;
    // edits handed over before slice 19 serves them are composed in order.
    void handOverEdit (int32_t mode) noexcept;

    //==========================================================================
    // Simulation: one slice 0..19 (other values do nothing), or all twenty in order. The render loops
    // run one slice each time `samplesPerSlice` samples have passed.
    void runSlice (int slice) noexcept;
    void runAllSlices () noexcept;

    // Called after every slice with the slice number, for programs that record the engine's work (the
    // frame dump, tests); none by default.
    using SliceObserver = void (*) (void* context, const VoiceSource& source, int slice);
    void setSliceObserver (SliceObserver observer, void* context) noexcept
    {
        sliceObserver = observer;
        sliceObserverContext = context;
    }

    // The frame hand-off at a wrap of the read phase: serves a pending re-initialisation, then swaps in
    // the finished frame. Returns true when a new frame was taken.
    bool takeNextFrame () noexcept;

    // The source model this engine reads its tables from and, as the shown voice, publishes to.
    SourceParams& sourceModel () noexcept { return model; }

    const float* currentFrameL () const noexcept { return currentL; }
    const float* currentFrameR () const noexcept { return currentR; }
    const float* nextFrameL () const noexcept { return nextL; }
    const float* nextFrameR () const noexcept { return nextR; }

    //==========================================================================
    // Settings, written by the parameter connections.
    RelaxedAtomic<bool> displayed { false };
    RelaxedAtomic<bool> enabled { false };
    bool active = false;
    bool freshStart = false;
    RelaxedAtomic<float> sampleRate { 0.0f };
    RelaxedAtomic<float> tempo { 120.0f };
    RelaxedAtomic<float> note { 60.0f };
    RelaxedAtomic<float> pitchBase { 0.5f };
    RelaxedAtomic<float> fineTune { 0.0f };
    RelaxedAtomic<float> pitchWheel { 0.0f };
    RelaxedAtomic<float> noteBend { 0.0f };
    RelaxedAtomic<int32_t> valueMode { 0 };
    RelaxedAtomic<int32_t> combinedMode { 0 };
    RelaxedAtomic<int32_t> collapseMode { 0 };
    RelaxedAtomic<int32_t> collapseShape { 0 };
    RelaxedAtomic<bool> bandlimit { true };
    RelaxedAtomic<bool> absValues { false };
    RelaxedAtomic<bool> useImaginary { false };
    RelaxedAtomic<bool> stereoPlanes { false };
    RelaxedAtomic<float> speedBase { 0.0f };
    RelaxedAtomic<bool> linkSpeed { false };
    RelaxedAtomic<bool> simReverse { false };
    RelaxedAtomic<float> timeStep { 0.05f };
    RelaxedAtomic<float> resolutionScale { 1.0f };
    RelaxedAtomic<int32_t> resolution { 1 }; // 0 H, 1 M, 2 L
    RelaxedAtomic<float> kineticBase { 1.0f };
    RelaxedAtomic<float> potentialBase { 1.0f };
    RelaxedAtomic<int32_t> clipMode { 1 };
    RelaxedAtomic<float> compressThreshold { 0.0f };
    RelaxedAtomic<float> compressMakeup { 1.0f };
    RelaxedAtomic<float> preGainBase { 0.0f };
    RelaxedAtomic<float> postGain { 1.0f };
    RelaxedAtomic<float> smoothBase { 0.0f };
    RelaxedAtomic<float> waveDamp { 0.0f };
    RelaxedAtomic<float> stretchBase { 0.0f };
    RelaxedAtomic<float> warpBase { 0.0f };
    RelaxedAtomic<float> fmDepthBase { 0.0f };
    RelaxedAtomic<float> fmRatioBase { 0.0f };
    RelaxedAtomic<float> widthBase { 0.0f };
    RelaxedAtomic<float> stepsBase { 0.0f };
    RelaxedAtomic<int32_t> edgeMode { 0 };
    RelaxedAtomic<bool> noisyEdges { false };
    RelaxedAtomic<bool> flipEdges { false };
    RelaxedAtomic<int32_t> edgeFade { 0 };
    RelaxedAtomic<bool> legatoReinit { true };
    RelaxedAtomic<bool> autoReinit { false };
    RelaxedAtomic<bool> autoReinitSync { true };
    RelaxedAtomic<float> autoReinitTimeBase { 0.2f };
    RelaxedAtomic<float> autoReinitSyncBase { 0.2f };
    RelaxedAtomic<float> gainBase { 1.0f };
    RelaxedAtomic<float> panBase { 0.5f };
    RelaxedAtomic<float> sendA { 1.0f };
    RelaxedAtomic<float> sendB { 0.0f };
    RelaxedAtomic<bool> sendBActive { true };
    RelaxedAtomic<float> envAttack { 0.005f };
    RelaxedAtomic<float> envDecay { 0.2f };
    RelaxedAtomic<float> envSustain { 1.0f };
    RelaxedAtomic<float> envRelease { 0.05f };

    //==========================================================================
    // Clocks and frame state (audio thread, apart from the slice timing the resolution sets).
    int32_t sliceIndex = 0;
    RelaxedAtomic<int32_t> samplesPerSlice { 10 };
    RelaxedAtomic<int32_t> sliceCountdown { 0 };
    int32_t pendingEdit = 0; // bit 0 merge, bit 1 add; merge is applied first
    float phase = 0.0f;
    RelaxedAtomic<float> phaseIncrement { 0.0f };
    RelaxedAtomic<float> frequency { 0.0f };
    float bandLimitFrequency = -1.0f;
    bool nextFrameReady = false;
    RelaxedAtomic<bool> unipolar { true };
    bool twoPlanes = false; // audio thread; follows `wantTwoPlanes`
    RelaxedAtomic<bool> wantTwoPlanes { false };
    RelaxedAtomic<bool> envelopeChanged { false };
    static constexpr float compressRatio = 4.0f;
    RelaxedAtomic<float> damping { 1.0f };
    static constexpr int mirrorWidth = 20;
    static constexpr int taperWidth = 20;
    float autoReinitPhase = 0.0f;
    RelaxedAtomic<float> autoReinitIncrement { 0.0f };
    bool autoReinitDue = false;
    bool reinitPending = false;
    float level = 0.0f;
    static constexpr float collapseMinWidth = 2.0f;
    static constexpr float collapseMaxWidth = 512.0f;

    // Modulated values, each converted only when its input moved.
    float gain = 1.0f, pan = 0.5f;
    RelaxedAtomic<float> pitchOffset { 0.0f }; // read by pitch updates on the parameter threads
    RelaxedAtomic<float> speed { 0.1f };
    float kinetic = 1.0f, potential = 1.0f;
    RelaxedAtomic<int32_t> direction { 1 };
    RelaxedAtomic<float> autoRate { 0.5f };
    float preGain = 1.0f, fmDepth = 0.0f, fmRatio = 1.0f, stretch = 0.0f, warp = 0.0f;
    int32_t steps = 25;
    float width = 1.0f, smooth = 0.0f;
    std::array<float, numTargets> lastModulationInput {};

    // The per-sample ramps of the render loops: value and largest step per sample.
    float smoothGain = 0.0f, smoothGainStep = 0.0f, smoothPan = 0.5f, smoothPanStep = 0.0f;
    float smoothSendA = 0.0f, smoothSendAStep = 0.0f, smoothSendB = 0.0f, smoothSendBStep = 0.0f;

    juce::ADSR ampEnv;

    // The simulated wave and the work of the slices.
    WaveFrame real, imag;
    WaveFrame collapseReal, collapseImag;
    bool collapseActive = false;
    WaveFrame valueL, valueR;
    WaveFrame scratch, scratch2;
    alignas (64) std::array<int32_t, waveSize> scratchIndex {};
    WaveFrame kSquared;
    WaveFrame potentialCos, potentialSin, kineticCos, kineticSin;

    // Simulation state of the phase steps.
    bool frozen = false;
    float potentialFactor = 0.0f, kineticFactor = 0.0f;
    bool potentialFactorChanged = true, kineticFactorChanged = true;
    float cachedPotentialPhase, cachedKineticPhase;
    float storedPotentialFactor, storedKineticFactor;

    const int sourceIndex;

private:
    void setFrameDefaults () noexcept;
    void loadWave (const Utilities::WFTables* table) noexcept;
    void publishLiveView (const float* values) noexcept;
    void updateSliceClock () noexcept;
    static bool isTouched (float editReal) noexcept;

    // The slices.
    void computeTimeFactors () noexcept;
    void potentialHalfStep () noexcept;
    void forwardTransform () noexcept;
    void kineticStep () noexcept;
    void inverseTransform () noexcept;
    void applyEdges () noexcept;
    void applyDamping () noexcept;
    void collapseCopy () noexcept;
    void extractValues () noexcept;
    void shapeStep (int slice) noexcept;
    void finishFrame () noexcept;
    void serveReinitialisationAndEdits () noexcept;

    template <typename Operation> void onPlanes (Operation&& operation) noexcept;

    SourceParams& model;
    ModulatorParams& modulation;
    SliceObserver sliceObserver = nullptr;
    void* sliceObserverContext = nullptr;
    BandLimiter bandLimiter;
    juce::Random random;
    Fft fft { waveSize };

    // The edit handed over and not yet applied: the merge points (real -999 where untouched) and the
    // sum of the added edits.
    WaveFrame editMergeReal, editMergeImag, editAddReal, editAddImag;

    // Keeps the field the potential table was built from; compared by address only.
    const PotentialField* cachedField = nullptr;
    Utilities::PotentialFieldPtr cachedFieldHold;

    std::array<WaveFrame, 4> frames;
    float* currentL;
    float* currentR;
    float* nextL;
    float* nextR;
};
