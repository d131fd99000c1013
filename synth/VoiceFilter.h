#pragma once

#include "core/ModulatorParams.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>

// One of a voice's two filters (A, B). It filters one stereo send pair in place, as one of eleven
// types: five RBJ biquads ("LP", "HP", "BP", "KN", "Res") and six outputs of a nonlinear four-stage
// ladder that runs two half steps per sample ("LP24", "HP12", "BP12", "LP12", "KN2", "Bell").
//
// Cutoff and Q are modulation targets, taken once per control step; the working cutoff glides to its
// target at 5000 semitones per second and the coefficients follow it. The setters may run on any
// thread: they store relaxed atomics, and the audio thread computes every coefficient itself from
// what it reads, so a coefficient set is never seen half-written.
class VoiceFilter
{
public:
    enum Type
    {
        lowPass = 0,
        highPass,
        bandPass,
        notch,
        resonance,
        ladderLowPass24,
        ladderHighPass12,
        ladderBandPass12,
        ladderLowPass12,
        ladderNotch,
        ladderBell,
        numTypes
    };

    // The parameters' defaults: "cutoff_" 1.0 is the top of the range (about 20 kHz).
    static constexpr float defaultCutoff = 1.0f;
    static constexpr float cutoffNoteRange = 119.58623f;
    static constexpr float lowestCutoffNote = 15.49f;
    static constexpr int firstCutoffTarget = 32; // "Filter Cut A"; Q follows, then filter B's pair

    // filterIndex 0 is A, 1 is B; it selects the modulation targets.
    explicit VoiceFilter (int filterIndex, const ModulatorParams* modulation = nullptr);

    // Parameter connections.
    void setEnabled (bool on) noexcept { enabled.store (on, std::memory_order_relaxed); }
    void setType (int newType) noexcept { type.store (newType, std::memory_order_relaxed); }
    void setCutoffBase (float normalised) noexcept { cutoffBase.store (normalised, std::memory_order_relaxed); }
    void setQBase (float normalised) noexcept { qBase.store (normalised, std::memory_order_relaxed); }

    // Before audio starts.
    void setSampleRate (double sampleRate) noexcept;

    // Control step (does nothing while disabled): takes the modulated cutoff as the glide's target
    // and the modulated Q, which recomputes the coefficients at once. The overload without a table
    // reads the compiled table of the ModulatorParams given at construction.
    void applyModulation (const float* modSources, const ModulatorParams::CompiledRoutesDense* table) noexcept;
    void applyModulation (const float* modSources) noexcept;

    // Note start on a voice that was not playing (after its control step): the cutoff snaps to its
    // target and the filter state is cleared.
    void resetForNote () noexcept;

    // Filters numSamples of the pair in place; a disabled filter leaves it untouched.
    void process (float* left, float* right, int numSamples) noexcept;
    void process (const juce::dsp::AudioBlock<float>& block, size_t startSample, size_t numSamples) noexcept;

    // One filter's work on one chunk of a voice: a stereo pair filtered in place.
    struct Chunk
    {
        VoiceFilter* filter;
        float* left;
        float* right;
        int numSamples;
    };
    static constexpr int maxGroup = 4;

    // Filters the chunks of up to `maxGroup` different filters, each exactly as its own `process`
    // call would (the same samples, the same state after). Ladder chunks whose cutoff has settled run
    // together, so that their long dependency chains overlap; the others run one after another.
    static void processGroup (const Chunk* chunks, int numChunks) noexcept;

    bool isEnabled () const noexcept { return enabled.load (std::memory_order_relaxed); }
    int getType () const noexcept { return type.load (std::memory_order_relaxed); }
    float getCutoffBase () const noexcept { return cutoffBase.load (std::memory_order_relaxed); }
    float getQBase () const noexcept { return qBase.load (std::memory_order_relaxed); }
    int getActiveType () const noexcept { return activeType; }
    float getCutoffNote () const noexcept { return cutoffNote; }
    float getCutoffTarget () const noexcept { return cutoffTarget; }
    float getQ () const noexcept { return q; }

    static float noteForCutoff (float normalised) noexcept { return normalised * cutoffNoteRange + lowestCutoffNote; }
    static float hzForNote (float note) noexcept;
    static float biquadQ (float q) noexcept;
    static float ladderResonance (float q) noexcept { return 1.1f * q * q + 0.002f; }
    static bool isLadder (int filterType) noexcept { return filterType >= ladderLowPass24 && filterType <= ladderBell; }

private:
    struct LadderState
    {
        float prevIn = 0.0f, level = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f;
        float feedback = 0.0f, lowpass = 0.0f, prevOut2 = 0.0f, prevOut1 = 0.0f;
    };

    void setLadderTune () noexcept;
    void takeType () noexcept;
    void glide () noexcept;
    void updateCoefficients () noexcept;
    void updateBiquadCoefficients () noexcept;
    void updateLadderCoefficients () noexcept;
    void processBiquad (float* left, float* right, int numSamples) noexcept;
    // Filters samples while the cutoff glides; returns how many it filtered before the glide settled.
    int processLadderGliding (float* samples, int numSamples, LadderState& s) noexcept;
    void processLadderPair (float* left, float* right, int numSamples) noexcept;

    // A ladder chunk after its gliding start: the part that both channels run at the settled
    // coefficients, side by side, and each channel's last samples, which run on their own after it.
    struct LadderSplit
    {
        Chunk paired;
        float* leftRest;
        int leftRestCount;
        float* rightRest;
        int rightRestCount;
    };
    LadderSplit glideLadderStart (float* left, float* right, int numSamples) noexcept;
    void finishLadderRest (const LadderSplit& split) noexcept;
    // Settled ladder chunks of one type, of different filters, together.
    static void processLadderGroup (const Chunk* chunks, int numChunks) noexcept;
    template <int type, int numChunks> static void processLadderGroup (const Chunk* chunks) noexcept;
    bool glideSettled () const noexcept;
    // The gain on the ladder's input, from its feedback amount.
    float ladderInputGain () const noexcept { return 0.25f * k2 + 0.18f; }

    const int filterIndex;
    const ModulatorParams* const modulation;

    // Written by the parameter connections.
    std::atomic<bool> enabled { false };
    std::atomic<int> type { lowPass };
    std::atomic<float> cutoffBase { defaultCutoff };
    std::atomic<float> qBase { 0.1f };

    // Audio thread only.
    int activeType = lowPass;
    bool ladder = false;
    float sampleRate = 44100.0f;
    float lastCutoffInput = -1.0f;
    float cutoffTarget = noteForCutoff (defaultCutoff);
    float lastQInput = -1.0f;
    float q = 0.79f;
    float cutoffNote = cutoffTarget;
    float cutoffMaxStep = 1.0f / (44100.0f * 0.0002f);
    float coeffNote = cutoffTarget;

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1L = 0.0f, z2L = 0.0f, z1R = 0.0f, z2R = 0.0f;

    float ladderTune = 0.0f;
    float ladderLogTune = 0.0f; // -ln (ladderTune)
    float g = 0.0f, oneMinusG = 1.0f, k = 0.0f, k2 = 0.0f;
    LadderState ladderState[2];
};

// How a voice routes its two send pairs through its filters: channels 0-1 are pair A, 2-3 pair B.
namespace FilterRouting
{
    enum Route
    {
        parallel = 0, // A filters pair A, B filters pair B, both reach the mix
        serial = 1 // A then B filter pair A, which alone reaches the mix
    };

    void filterSends (
        VoiceFilter& filterA, VoiceFilter& filterB, int route, float* const* sendChannels, int numSamples) noexcept;

    // Mix channel c receives channel c of each pair that reaches the mix (with a mono mix, only the
    // left of each pair).
    void addSendsToMix (int route, const float* const* sendChannels, float* const* mixChannels, int numMixChannels,
        int numSamples) noexcept;
}
