#pragma once

#include "core/ModulatorParams.h"
#include "simulation/VoiceSource.h"
#include "synth/Entangler.h"
#include "synth/VoiceFilter.h"
#include "synth/VoiceModulators.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class Params;
class SourceParams;
class Synth;

// One voice of the synthesizer: an MPE note played through two simulated sources, two filters and a
// gate envelope. It runs a control step every 100 samples of its own rendering (modulation sources,
// the compiled modulation table, pitch bend, entangling coefficients) and renders in chunks that end
// on those steps.
//
// Rendering, note starts and stops run on the audio thread (hard stops also on the thread that changes
// the voice count or stops all notes, under the synthesizer's voice lock). Parameter callbacks write
// the settings below from whatever thread sets a parameter; each is one relaxed atomic.
class alignas (64) VoiceModule : public juce::MPESynthesiserVoice
{
public:
    static constexpr int controlPeriod = 100;
    static constexpr int numSendChannels = 4;

    VoiceModule (Params& params, Synth& owner);
    ~VoiceModule () override;

    VoiceModule (const VoiceModule&) = delete;
    VoiceModule& operator= (const VoiceModule&) = delete;

    // Before audio runs: sample rates, buffers for blocks of up to blockSize samples.
    void prepare (double sampleRate, int blockSize, int numOutputChannels);

    // The framework's note callbacks.
    void noteStarted () override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged () override { }
    void notePitchbendChanged () override { }
    void noteTimbreChanged () override;
    void noteKeyStateChanged () override { }

    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override { }

    // Starts (or, on a sounding voice, restarts legato) a note: glide, modulators, a forced control
    // step, the sources and the gate.
    void startNote (int note, int velocity, bool freshStart);

    // Replaces the current note and nothing else.
    void setCurrentNote (const juce::MPENote& note) { currentlyPlayingNote = note; }

    // The control step; forced at note start so that every target is converted.
    void updateControl (bool force);

    // The steps of renderNextBlock, for a synth that filters several voices' chunks together. A
    // piece (at most the prepared block size; returns its length, 0 when the voice is idle) is
    // rendered chunk by chunk, a chunk being at most one control period: its sources render into the
    // send pairs (returns its length, 0 once the piece is done or the note has ended), the two
    // filters' work on it is handed out, and once that is done the chunk is mixed and gated. The
    // piece is then added to the output.
    int beginPiece (int numSamples) noexcept;
    int renderChunkSources () noexcept;
    std::array<VoiceFilter::Chunk, 2> chunkFilters () noexcept; // filter A's, then filter B's
    void finishChunk () noexcept;
    void endPiece (juce::AudioBuffer<float>& output, int startSample) noexcept;

    // Attack and release of the gate from the enabled sources' envelopes. Any thread: the audio
    // thread hands them to the gate at its next note start, stop or chunk.
    void updateGateEnvelope ();

    // Audio thread (or while audio is stopped): hands settings changed on other threads to the gate
    // and the sources' envelopes.
    void applyPendingSettings () noexcept;

    // This voice is the shown one (set by the synthesizer).
    void setDisplayed (bool shown);

    // Couples the two sources' waves by the entangling mode.
    void entangleSources () noexcept;

    // The two sources' complex waves, as the entangling sees them.
    ComplexWave wave (int source) noexcept;

    //==========================================================================
    // Settings written by the parameter connections.
    std::atomic<float> portamento { 0.0f };
    std::atomic<int> filterRoute { 0 }; // 0 parallel, 1 serial

    // Written once by the synthesizer after construction.
    int voiceIndex = -1;
    std::function<void (int, bool)> activeCallback;

    // Parts of the voice.
    std::array<SourceParams*, 2> sourceParams;
    std::array<VoiceSource, 2> sources;
    VoiceModulators modulators;
    std::array<VoiceFilter, 2> filters;
    Entangler entangler; // mode, continuous switch and the bases of the three entangling targets
    alignas (64) std::array<float, ModulatorParams::numSources> modSources {};

    // State the synthesizer reads (audio thread, or under its voice lock).
    bool isPlaying () const noexcept { return playing; }
    bool isReleased () const noexcept { return released; }
    bool isDisplayed () const noexcept { return displayed; }
    float getGlideProgress () const noexcept { return glideProgress; }
    int getControlCountdown () const noexcept { return controlCountdown; }
    const juce::ADSR& getGate () const noexcept { return gate; }

    // Counts control steps, for tests of the chunking.
    uint32_t controlSteps = 0; // wraps after some 100 days of one note

private:
    void reportInactive ();
    void endNote ();
    void renderSources (int numSamples) noexcept;

    Synth& synth;
    ModulatorParams& modulatorParams;

    juce::AudioBuffer<float> mixBuffer;
    juce::AudioBuffer<float> sendBuffer;
    int preparedBlockSize = 0;
    std::array<float*, numSendChannels> sends {};
    int pieceLength = 0, pieceDone = 0, chunkLength = 0;
    int chunkRoute = 0;

    juce::ADSR gate;
    std::atomic<float> gateAttack { 0.1f }, gateRelease { 0.1f };
    std::atomic<bool> gateChanged { false };
    int controlCountdown = controlPeriod;
    bool playing = false;
    bool released = false;
    bool displayed = false;
    bool inactiveReported = false;

    float glideStart = 0.0f;
    float glideDistance = 0.0f;
    float glideProgress = 1.0f;
    float glideStep = 0.0f;
};
