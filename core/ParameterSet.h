#pragma once

#include "core/CallbackParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

// Where the parameter set leaves a non-owning pointer to each parameter it creates. The framework's
// parameter state owns the parameters; these slots live as long as `Params`.

// The 73 parameters of one source ("I" or "II"): first its editing and tool parameters, then its
// sound parameters.
struct SourceParameterHandles
{
    CallbackParameterBool<0>* editInitOnly_ = nullptr;
    CallbackParameterBool<1>* autoSaveEdits_ = nullptr;
    CallbackParameterChoice<0>* particleMode_ = nullptr;
    CallbackParameterFloat<0, 0>* velocityParticle_ = nullptr;
    CallbackParameterFloat<0, 1>* widthParticle_ = nullptr;
    CallbackParameterFloat<0, 0>* iPhaseParticle_ = nullptr;
    CallbackParameterChoice<1>* potentialMode_ = nullptr;
    CallbackParameterFloat<0, 0>* potBarrierStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potTrapStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potLatticeFreq_ = nullptr;
    CallbackParameterFloat<0, 0>* potWellDepth_ = nullptr;
    CallbackParameterFloat<0, 0>* potLensStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potGratingDepth_ = nullptr;
    CallbackParameterFloat<0, 0>* potPlateHeight_ = nullptr;
    CallbackParameterFloat<0, 0>* potSlopeStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potPrismStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potAxiconStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potCubicStrength_ = nullptr;
    CallbackParameterFloat<0, 0>* potChirpRate_ = nullptr;
    CallbackParameterBool<0>* eraseMode_ = nullptr;
    CallbackParameterFloat<0, 0>* iPhaseDraw_ = nullptr;
    CallbackParameterBool<0>* extDraw_ = nullptr;
    CallbackParameterFloat<0, 0>* extDrawX_ = nullptr;
    CallbackParameterFloat<0, 0>* extDrawY_ = nullptr;
    CallbackParameterChoice<0>* waveFile_ = nullptr;
    CallbackParameterFloat<0, 0>* widthWave_ = nullptr;
    CallbackParameterFloat<0, 0>* iPhaseWave_ = nullptr;

    CallbackParameterBool<1>* enabledSource_ = nullptr;
    CallbackParameterInt<0, 0>* transpose_ = nullptr;
    CallbackParameterFloat<0, 0>* fineTuning_ = nullptr;
    CallbackParameterChoice<1>* valueMode_ = nullptr;
    CallbackParameterChoice<1>* combinedMode_ = nullptr;
    CallbackParameterBool<1>* absValues_ = nullptr;
    CallbackParameterBool<0>* bandlimit_ = nullptr;
    CallbackParameterChoice<1>* collapseMode_ = nullptr;
    CallbackParameterChoice<0>* collapseShape_ = nullptr;
    CallbackParameterBool<1>* useImaginary_ = nullptr;
    CallbackParameterBool<1>* stereoPlanes_ = nullptr;
    CallbackParameterFloat<0, 0>* simSpeed_ = nullptr;
    CallbackParameterBool<0>* linkSpeed_ = nullptr;
    CallbackParameterBool<0>* simReverse_ = nullptr;
    CallbackParameterChoice<0>* simFramerate_ = nullptr;
    CallbackParameterFloat<0, 1>* kineticStrength_ = nullptr;
    CallbackParameterFloat<0, 1>* potentialStrength_ = nullptr;
    CallbackParameterChoice<1>* ampMode_ = nullptr;
    CallbackParameterFloat<1, 0>* compressThreshold_ = nullptr;
    CallbackParameterFloat<1, 0>* preGain_ = nullptr;
    CallbackParameterFloat<1, 1>* postGain_ = nullptr;
    CallbackParameterFloat<1, 0>* waveSmooth_ = nullptr;
    CallbackParameterFloat<0, 0>* waveDamp_ = nullptr;
    CallbackParameterFloat<1, 0>* waveStretch_ = nullptr;
    CallbackParameterFloat<1, 0>* waveWarp_ = nullptr;
    CallbackParameterFloat<1, 0>* fmDepth_ = nullptr;
    CallbackParameterFloat<1, 0>* fmRatio_ = nullptr;
    CallbackParameterFloat<1, 0>* peakWidth_ = nullptr;
    CallbackParameterInt<1, 1>* waveStep_ = nullptr;
    CallbackParameterChoice<0>* edgeMode_ = nullptr;
    CallbackParameterFloat<1, 1>* edgeFade_ = nullptr;
    CallbackParameterBool<0>* flipEdges_ = nullptr;
    CallbackParameterBool<0>* dirtyEdges_ = nullptr;
    CallbackParameterBool<0>* legatoReinit_ = nullptr;
    CallbackParameterBool<1>* autoReinit_ = nullptr;
    CallbackParameterBool<1>* autoReinitSync_ = nullptr;
    CallbackParameterFloat<0, 0>* autoReinitTimeMs_ = nullptr;
    CallbackParameterChoice<0>* autoReinitTimeSync_ = nullptr;
    CallbackParameterFloat<0, 0>* gain_ = nullptr;
    CallbackParameterFloat<0, 0>* pan_ = nullptr;
    CallbackParameterFloat<0, 1>* toFilterA_ = nullptr;
    CallbackParameterFloat<0, 1>* toFilterB_ = nullptr;
    CallbackParameterFloat<0, 1>* ampEnvA_ = nullptr;
    CallbackParameterFloat<0, 1>* ampEnvD_ = nullptr;
    CallbackParameterFloat<0, 0>* ampEnvS_ = nullptr;
    CallbackParameterFloat<0, 1>* ampEnvR_ = nullptr;

    // The twelve potential strengths in the order of the potential kinds ("Spike Barrier (SB)" first).
    std::array<CallbackParameterFloat<0, 0>*, 12> potentialStrengths() const
    {
        return { potBarrierStrength_, potTrapStrength_,  potLatticeFreq_,    potWellDepth_,
                 potLensStrength_,    potGratingDepth_,  potPlateHeight_,    potSlopeStrength_,
                 potPrismStrength_,   potAxiconStrength_, potCubicStrength_, potChirpRate_ };
    }
};

// The four parameters of one voice filter ("A" or "B").
struct FilterParameterHandles
{
    CallbackParameterBool<0>* filterEnabled_ = nullptr;
    CallbackParameterChoice<0>* shapeMode_ = nullptr;
    CallbackParameterFloat<0, 0>* cutoff_ = nullptr;
    CallbackParameterFloat<0, 0>* q_ = nullptr;
};

// The settings of one LFO and one modulation envelope, shared by all voices.
struct LfoParameterHandles
{
    CallbackParameterChoice<0>* mode = nullptr;
    CallbackParameterBool<1>* sync = nullptr;
    CallbackParameterBool<0>* retrig = nullptr;
    CallbackParameterFloat<0, 0>* freqHz = nullptr;
    CallbackParameterChoice<0>* freqSync = nullptr;
    CallbackParameterFloat<0, 0>* phaseOffset = nullptr;
};

struct EnvelopeParameterHandles
{
    CallbackParameterBool<0>* legato = nullptr;
    CallbackParameterFloat<0, 1>* attack = nullptr;
    CallbackParameterFloat<0, 1>* decay = nullptr;
    CallbackParameterFloat<0, 0>* sustain = nullptr;
    CallbackParameterFloat<0, 1>* release = nullptr;
    CallbackParameterInt<0, 0>* reps = nullptr;
};

// The 24 modulator parameters: LFO and envelope of modulator 1 (index 0) and modulator 2 (index 1).
struct ModulatorParameterHandles
{
    std::array<LfoParameterHandles, 2> lfos;
    std::array<EnvelopeParameterHandles, 2> envelopes;
};

struct ParameterHandles
{
    CallbackParameterChoice<0>* activeVoices_ = nullptr;
    CallbackParameterFloat<0, 1>* portamento_ = nullptr;
    CallbackParameterFloat<0, 1>* mainGain_ = nullptr;
    CallbackParameterFloat<0, 0>* mainPan_ = nullptr;
    CallbackParameterFloat<0, 0>* stereoSpread_ = nullptr;
    CallbackParameterFloat<0, 0>* distortion_ = nullptr;
    CallbackParameterChoice<1>* filterRoute_ = nullptr;
    CallbackParameterChoice<1>* entangleMode_ = nullptr;
    CallbackParameterBool<0>* entangleContinuous_ = nullptr;
    CallbackParameterFloat<0, 0>* entangleAngle_ = nullptr;
    CallbackParameterFloat<0, 0>* entangleAB_ = nullptr;
    CallbackParameterFloat<0, 0>* entangleBA_ = nullptr;

    std::array<SourceParameterHandles, 2> sources;
    std::array<FilterParameterHandles, 2> filters;
    ModulatorParameterHandles modulators;
};

namespace ParameterSet
{
    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    // Instance suffixes of the identifier and display-name scheme.
    juce::String sourceSuffix (int sourceIndex);
    juce::String filterSuffix (int filterIndex);
    juce::String modulatorSuffix (int modulatorIndex);

    // Appends the global, source and filter parameters in the host's order and fills their slots.
    void createParameters (ParameterHandles& handles, ParameterList& parameters);

    // Appends the LFO and envelope parameters of both modulators and fills their slots.
    void createModulatorParameters (ModulatorParameterHandles& handles, ParameterList& parameters);

    // Sends the current value of one source's parameters through their callbacks again: the tool
    // parameters (but not the external pen position, which would draw) and then the sound parameters.
    void pushSourceParameters (const SourceParameterHandles& source);

    // Sends the current value of every parameter of the set through its callbacks again, after a
    // state load: the globals, then source I and filter A, then source II and filter B. Each source
    // is pushed by `pushSource` (its source model's own refresh), or directly when none is given.
    using SourcePush = std::function<void (int sourceIndex)>;
    void refreshParameterCallbacks (const ParameterHandles& handles, const SourcePush& pushSource = {});

    // The same for the modulator parameters, modulator 1 first.
    void refreshModulatorParameterCallbacks (const ModulatorParameterHandles& handles);
}
