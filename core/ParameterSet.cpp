#include "core/ParameterSet.h"

#include "core/OptionLists.h"
#include "core/ParameterTexts.h"

namespace ParameterSet
{
    // Index 0 gives "I" and every other index gives "II", so source identifiers read like "gain_I"
    // and "gain_II".
    juce::String sourceSuffix (int sourceIndex) { return sourceIndex == 0 ? "I" : "II"; }
    // Index 0 gives "A" and any other index gives "B", so "cutoff_" becomes "cutoff_A" or
    // "cutoff_B".
    juce::String filterSuffix (int filterIndex) { return filterIndex == 0 ? "A" : "B"; }
    // One-based: modulator index 0 gives "1" and index 1 gives "2", as in "lfoMode_1".
    juce::String modulatorSuffix (int modulatorIndex) { return juce::String (modulatorIndex + 1); }

    namespace
    {
        using namespace ParameterTexts;
        using namespace ParameterConverters;
        using namespace OptionLists;

        using FloatText = juce::String (*) (float);
        using IntText = juce::String (*) (int);
        using BoolText = juce::String (*) (bool);
        using FloatConverter = float (*) (float);
        using IntConverter = int (*) (int);

        // The creation routines. Each appends one parameter of the slot's class to the list and leaves
        // its pointer in the slot. The identifier and the display name are a base followed by the
        // builder's instance suffix (none for the global parameters). Single-callback parameters start
        // with a callback that does nothing (a choice starts with none), and a parameter without a
        // converter gets the identity.
        class Builder
        {
        public:
            // Holds a reference to the list, not a copy. Every copy of a Builder (they are passed
            // by value below) therefore appends to the same caller-owned list, which must outlive
            // them.
            Builder (ParameterList& listToFill, juce::String instanceSuffix)
                : parameters (listToFill), suffix (std::move (instanceSuffix))
            {
            }

            // Float parameters: the display text calls the given function with the value and
            // ignores the length limit that JUCE passes as the second argument. The range is
            // linear between minimum and maximum with no step, and defaultValue is expected to lie
            // inside it.
            template <int useList, int useConverter>
            void add (CallbackParameterFloat<useList, useConverter>*& slot, const char* idBase, const char* nameBase,
                      float minimum, float maximum, float defaultValue, FloatText text,
                      FloatConverter converter = nullptr)
            {
                // Debug builds stop when a converter is given for a class instantiated with
                // useConverter 0, or is missing for useConverter 1. In other builds the nullptr
                // check below still falls back to the identity.
                jassert ((converter != nullptr) == (useConverter == 1));
                auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                    [text] (float value, int) { return text (value); });
                // Without a converter, convert is the identity and returns its argument unchanged.
                std::function<float (float)> convert = CallbackParameterDetail::identity<float>;
                if (converter != nullptr)
                    convert = converter;
                // Left empty unless useList is 0; only then does the parameter receive a callback
                // that does nothing.
                std::function<void (float)> doNothing;
                if constexpr (useList == 0)
                    doNothing = [] (float) {};

                // Passes the identifier and name built with the suffix: the base "gain_" with
                // suffix "II" gives identifier "gain_II", and the name base "Gain " gives "Gain
                // II".
                append (slot, std::make_unique<CallbackParameterFloat<useList, useConverter>> (
                                  id (idBase), name (nameBase), juce::NormalisableRange<float> (minimum, maximum),
                                  defaultValue, attributes, std::move (convert), std::move (doNothing)));
            }

            template <int useList, int useConverter>
            void add (CallbackParameterInt<useList, useConverter>*& slot, const char* idBase, const char* nameBase,
                      int minimum, int maximum, int defaultValue, IntText text, IntConverter converter = nullptr)
            {
                // Follows the same pattern as the float overload. The integer bounds are passed
                // directly, so every integer in minimum..maximum is a value, for example -48..48
                // for transpose_.
                jassert ((converter != nullptr) == (useConverter == 1));
                auto attributes = juce::AudioParameterIntAttributes().withStringFromValueFunction (
                    [text] (int value, int) { return text (value); });
                std::function<int (int)> convert = CallbackParameterDetail::identity<int>;
                if (converter != nullptr)
                    convert = converter;
                std::function<void (int)> doNothing;
                if constexpr (useList == 0)
                    doNothing = [] (int) {};

                append (slot, std::make_unique<CallbackParameterInt<useList, useConverter>> (
                                  id (idBase), name (nameBase), minimum, maximum, defaultValue, attributes,
                                  std::move (convert), std::move (doNothing)));
            }

            // Choices take their item texts and item count from the given array, so defaultIndex
            // is an index into it; for example, 4 in voiceCountNames selects "8".
            template <int useList>
            void add (CallbackParameterChoice<useList>*& slot, const char* idBase, const char* nameBase,
                      const juce::StringArray& items, int defaultIndex)
            {
                append (slot, std::make_unique<CallbackParameterChoice<useList>> (
                                  id (idBase), name (nameBase), items, defaultIndex,
                                  juce::AudioParameterChoiceAttributes()));
            }

            // Boolean parameters show their state through switchText unless another text function
            // is given, as editInitOnly_ does with editModeText.
            template <int useList>
            void add (CallbackParameterBool<useList>*& slot, const char* idBase, const char* nameBase,
                      bool defaultValue, BoolText text = switchText)
            {
                auto attributes = juce::AudioParameterBoolAttributes().withStringFromValueFunction (
                    [text] (bool value, int) { return text (value); });
                // Stays empty unless useList is 0, as in the float and integer overloads.
                std::function<void (bool)> doNothing;
                if constexpr (useList == 0)
                    doNothing = [] (bool) {};

                append (slot, std::make_unique<CallbackParameterBool<useList>> (id (idBase), name (nameBase),
                                                                                defaultValue, attributes,
                                                                                std::move (doNothing)));
            }

        private:
            // Every identifier uses version 1 and is the base with the suffix appended directly. A
            // name base ending in a blank, like "Enable ", reads "Enable I". Global names keep
            // that blank at the end because their suffix is empty.
            juce::ParameterID id (const char* base) const { return { juce::String (base) + suffix, 1 }; }
            juce::String name (const char* base) const { return juce::String (base) + suffix; }

            template <typename Parameter>
            void append (Parameter*& slot, std::unique_ptr<Parameter> parameter)
            {
                // The pointer is read before the move: once the unique_ptr has been moved into the
                // list it is empty, and get() would return null. The object itself does not move,
                // so the slot stays valid as long as the list holds it.
                slot = parameter.get();
                parameters.push_back (std::move (parameter));
            }

            ParameterList& parameters;
            const juce::String suffix;
        };

        // Global parameters take the empty suffix. Traced through the option lists, activeVoices_
        // index 4 is "8", while filterRoute_ and entangleMode_ start at their first items, "P" and
        // "Off".
        void addGlobalParameters (Builder b, ParameterHandles& h)
        {
            b.add (h.activeVoices_, "activeVoices_", "# Voices", voiceCountNames, 4);
            b.add (h.portamento_, "portamento_", "Portamento", 0.0f, 1.0f, 0.0f, portamentoText, portamentoSeconds);
            b.add (h.mainGain_, "mainGain_", "Main Gain", -70.0f, 10.0f, -12.0f, decibelText, decibelsToGain);
            b.add (h.mainPan_, "mainPan_", "Main Pan", 0.0f, 1.0f, 0.5f, panText);
            b.add (h.stereoSpread_, "stereoSpread_", "Spread", 0.0f, 1.0f, 0.0f, percentText);
            b.add (h.distortion_, "distortion_", "Drive", 0.0f, 1.0f, 0.0f, percentText);
            b.add (h.filterRoute_, "filterRoute_", "Filter Routing", filterRouteNames, 0);
            b.add (h.entangleMode_, "entangleMode_", "Entangle Mode ", entangleModeNames, 0);
            b.add (h.entangleContinuous_, "entangleContinuous_", "Entangle Continuous ", true);
            b.add (h.entangleAngle_, "entangleAngle_", "Velocity ", 0.0f, 1.0f, 0.125f, entangleAngleText);
            b.add (h.entangleAB_, "entangleAB_", "Entangle I>II ", 0.0f, 1.0f, 0.75f, signedCubeText);
            b.add (h.entangleBA_, "entangleBA_", "Entangle II>I ", 0.0f, 1.0f, 0.75f, signedCubeText);
        }

        // Editing controls of one source. The caller passes copies of the same Builder here and to
        // addSourceSoundParameters, so both groups carry that source's suffix. waveFile_ starts at
        // index 17 of wavetableNames, "Sine".
        void addSourceEditingParameters (Builder b, SourceParameterHandles& h)
        {
            b.add (h.editInitOnly_, "editInitOnly_", "Edit/View Mode ", false, editModeText);
            b.add (h.autoSaveEdits_, "autoSaveEdits_", "Autosave Edits ", true);
            b.add (h.particleMode_, "particleMode_", "Particle Mode ", waveShapeNames, 0);
            b.add (h.velocityParticle_, "velocityParticle_", "Velocity ", -1.0f, 1.0f, 0.3f, wholePercentText);
            b.add (h.widthParticle_, "widthParticle_", "Width ", 0.1f, 1.0f, 0.41f, particleWidthText, particleWidth);
            b.add (h.iPhaseParticle_, "iPhaseParticle_", "i-Phase ", 0.0f, 360.0f, 0.0f, wholeDegreesText);
            b.add (h.potentialMode_, "potentialMode_", "Potential Mode ", potentialNames, 0);
            // From here through potChirpRate_ come twelve parameters in the same order as the
            // items of potentialNames and potentialShortNames, each spanning 0..1 with its own
            // default.
            b.add (h.potBarrierStrength_, "potBarrierStrength_", "Barrier Strength ", 0.0f, 1.0f, 0.5f,
                   wholePercentText);
            b.add (h.potTrapStrength_, "potTrapStrength_", "Trap Strength ", 0.0f, 1.0f, 0.25f, wholePercentText);
            b.add (h.potLatticeFreq_, "potLatticeFreq_", "Lattice Rate ", 0.0f, 1.0f, 0.25f, latticeRateText);
            b.add (h.potWellDepth_, "potWellDepth_", "Well Depth ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potLensStrength_, "potLensStrength_", "Lens Strength ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potGratingDepth_, "potGratingDepth_", "Grating Depth ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potPlateHeight_, "potPlateHeight_", "Phase Depth ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potSlopeStrength_, "potSlopeStrength_", "Slope Strength ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potPrismStrength_, "potPrismStrength_", "Prism Strength ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potAxiconStrength_, "potAxiconStrength_", "Axicon Strength ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potCubicStrength_, "potCubicStrength_", "Cubic Strength ", 0.0f, 1.0f, 0.5f, wholePercentText);
            b.add (h.potChirpRate_, "potChirpRate_", "Chirp ", 0.0f, 1.0f, 0.2f, wholeSpacedPercentText);
            b.add (h.eraseMode_, "eraseMode_", "Erase Mode ", false);
            b.add (h.iPhaseDraw_, "iPhaseDraw_", "i-Phase ", 0.0f, 1.0f, 0.0f, unitDegreesText);
            b.add (h.extDraw_, "extDraw_", "Ext Draw ", false);
            b.add (h.extDrawX_, "extDrawX_", "Ext Draw X ", 0.0f, 1.0f, 0.5f, penPositionText);
            b.add (h.extDrawY_, "extDrawY_", "Ext Draw Y ", 0.0f, 1.0f, 0.5f, penPositionText);
            b.add (h.waveFile_, "waveFile_", "Wave Type ", wavetableNames, 17);
            b.add (h.widthWave_, "widthWave_", "Width ", 0.1f, 1.0f, 1.0f, wholePercentText);
            b.add (h.iPhaseWave_, "iPhaseWave_", "i-Phase ", 0.0f, 360.0f, 0.0f, wholeDegreesText);
        }

        void addSourceSoundParameters (Builder b, SourceParameterHandles& h, bool enabledByDefault)
        {
            b.add (h.enabledSource_, "enabledSource_", "Enable ", enabledByDefault);
            b.add (h.transpose_, "transpose_", "Transpose ", -48, 48, 0, transposeText);
            b.add (h.fineTuning_, "fineTuning_", "Fine Tune ", -1.0f, 1.0f, 0.0f, fineTuneText);

            b.add (h.valueMode_, "valueMode_", "Value Mode ", valueModeNames, 0);
            b.add (h.combinedMode_, "combinedMode_", "Combined Mode ", combineModeNames, 0);
            b.add (h.collapseMode_, "collapseMode_", "Collapse Mode ", collapseModeNames, 0);
            b.add (h.collapseShape_, "collapseShape_", "Collapse Shape ", waveShapeNames, 0);
            b.add (h.absValues_, "absValues_", "ABS Values ", false);
            b.add (h.bandlimit_, "bandlimit_", "Bandlimit ", true);
            b.add (h.useImaginary_, "useImaginary_", "Use Imaginary ", false);
            b.add (h.stereoPlanes_, "stereoPlanes_", "Stereo Planes ", false);

            b.add (h.simSpeed_, "simSpeed_", "Speed ", 0.0f, 1.0f, 0.25f, percentText);
            b.add (h.linkSpeed_, "linkSpeed_", "Link Speed ", false);
            b.add (h.simReverse_, "simReverse_", "Reverse ", false);
            // Default index 1 of resolutionNames is "M". ampMode_ below likewise starts at index 1
            // of clipModeNames, "Soft Clip".
            b.add (h.simFramerate_, "simFramerate_", "Resolution ", resolutionNames, 1);
            b.add (h.kineticStrength_, "kineticStrength_", "Kinetic ", 0.0f, 1.0f, 0.5f, strengthText, strengthScale);
            b.add (h.potentialStrength_, "potentialStrength_", "Potential ", 0.0f, 1.0f, 0.2f, strengthText,
                   strengthScale);

            b.add (h.ampMode_, "ampMode_", "Clip Mode ", clipModeNames, 1);
            b.add (h.compressThreshold_, "compressThreshold_", "Comp Thresh ", -70.0f, 0.0f, 0.0f, decibelText);
            b.add (h.preGain_, "preGain_", "Pre-Gain ", 0.0f, 1.0f, 0.7f, preGainText);
            b.add (h.postGain_, "postGain_", "Post-Gain ", -70.0f, 10.0f, 0.0f, decibelText, decibelsToGain);
            b.add (h.waveSmooth_, "waveSmooth_", "Wave Smooth ", 0.0f, 1.0f, 0.0f, percentText);
            b.add (h.waveDamp_, "waveDamp_", "Wave Damp ", 0.0f, 1.0f, 0.0f, percentText);

            b.add (h.waveStretch_, "waveStretch_", "Wave Stretch ", 0.0f, 1.0f, 0.5f, stretchText);
            b.add (h.waveWarp_, "waveWarp_", "Wave Warp ", 0.0f, 1.0f, 0.5f, doublePercentText);
            b.add (h.fmDepth_, "fmDepth_", "FM Depth ", 0.0f, 1.0f, 0.0f, percentText);
            b.add (h.fmRatio_, "fmRatio_", "FM Ratio ", 0.0f, 1.0f, 0.0f, fmRatioText);
            b.add (h.peakWidth_, "peakWidth_", "Peak Width ", 0.0f, 1.0f, 0.5f, doublePercentText);
            // The only integer here with a converter, so it instantiates the class with
            // useConverter 1. transpose_ above has none and uses the identity.
            b.add (h.waveStep_, "waveStep_", "Wave Step ", 0, 24, 0, waveStepText, waveStepCount);

            b.add (h.edgeMode_, "edgeMode_", "Edge Mode ", edgeModeNames, 0);
            b.add (h.edgeFade_, "edgeFade_", "Edge Fade ", 0.0f, 1.0f, 0.2f, edgeFadeText, edgeFadePoints);
            b.add (h.flipEdges_, "flipEdges_", "Flip Edges ", false);
            b.add (h.dirtyEdges_, "dirtyEdges_", "Noisy Edges ", false);

            b.add (h.legatoReinit_, "legatoReinit_", "Legato Reinit ", true);
            b.add (h.autoReinit_, "autoReinit_", "Auto Reinit ", false);
            b.add (h.autoReinitSync_, "autoReinitSync_", "Auto Sync ", true);
            b.add (h.autoReinitTimeMs_, "autoReinitTimeMs_", "Auto Time ", 0.0f, 1.0f, 0.6f, autoReinitTimeText);
            // Index 8 of syncDivisionNames is "1b"; lfoFreqSync_ uses the same default.
            b.add (h.autoReinitTimeSync_, "autoReinitTimeSync_", "Auto Time ", syncDivisionNames, 8);

            b.add (h.gain_, "gain_", "Gain ", 0.0f, 1.0f, 0.725f, sourceGainText);
            b.add (h.pan_, "pan_", "Pan ", 0.0f, 1.0f, 0.5f, panText);
            // Both sends span -70..0 and pass through decibelsToGain. A starts at the top of its
            // range (0) and B at the bottom (-70).
            b.add (h.toFilterA_, "toFilterA_", "To Filter A ", -70.0f, 0.0f, 0.0f, decibelText, decibelsToGain);
            b.add (h.toFilterB_, "toFilterB_", "To Filter B ", -70.0f, 0.0f, -70.0f, decibelText, decibelsToGain);
            b.add (h.ampEnvA_, "ampEnvA_", "Amp Env A ", 0.0f, 1.0f, 0.063f, envelopeTimeText, envelopeSeconds);
            b.add (h.ampEnvD_, "ampEnvD_", "Amp Env D ", 0.0f, 1.0f, 0.23f, envelopeTimeText, envelopeSeconds);
            b.add (h.ampEnvS_, "ampEnvS_", "Amp Env S ", 0.0f, 1.0f, 0.9f, percentText);
            b.add (h.ampEnvR_, "ampEnvR_", "Amp Env R ", 0.0f, 1.0f, 0.13f, envelopeTimeText, envelopeSeconds);
        }

        // Four parameters per filter, suffixed A or B; enabledByDefault is true only for filter A.
        void addFilterParameters (Builder b, FilterParameterHandles& h, bool enabledByDefault)
        {
            b.add (h.filterEnabled_, "filterEnabled_", "Enabled ", enabledByDefault);
            b.add (h.shapeMode_, "shapeMode_", "Filter Type ", filterTypeNames, 0);
            b.add (h.cutoff_, "cutoff_", "Cutoff ", 0.0f, 1.0f, 1.0f, cutoffText);
            b.add (h.q_, "q_", "Q ", 0.0f, 1.0f, 0.3148f, qText);
        }

        // lfoRetrig_ shares the display name "Sync " with lfoSync_; stored states and the editor go by
        // the identifiers, which differ.
        void addModulatorParameters (Builder b, LfoParameterHandles& lfo, EnvelopeParameterHandles& env)
        {
            // Modulator identifiers carry the number suffix, so the first LFO's shape is
            // "lfoMode_1" and the second envelope's attack is "envAttack_2".
            b.add (lfo.mode, "lfoMode_", "Shape ", lfoShapeNames, 0);
            b.add (lfo.sync, "lfoSync_", "Sync ", false);
            b.add (lfo.freqHz, "lfoFreqHz_", "Freq Hz ", 0.0f, 1.0f, 0.08f, lfoFrequencyText);
            b.add (lfo.freqSync, "lfoFreqSync_", "Freq Sync ", syncDivisionNames, 8);
            b.add (lfo.retrig, "lfoRetrig_", "Sync ", true);
            b.add (lfo.phaseOffset, "lfoPhaseOffset_", "Offset ", 0.0f, 1.0f, 0.0f, percentText);
            b.add (env.legato, "envLegato_", "Legato ", false);
            b.add (env.attack, "envAttack_", "Env A ", 0.0f, 1.0f, 0.4f, envelopeTimeText, envelopeSeconds);
            b.add (env.decay, "envDecay_", "Env D ", 0.0f, 1.0f, 0.5f, envelopeTimeText, envelopeSeconds);
            b.add (env.sustain, "envSustain_", "Env S ", 0.0f, 1.0f, 0.0f, percentText);
            b.add (env.release, "envRelease_", "Env R ", 0.0f, 1.0f, 0.6f, envelopeTimeText, envelopeSeconds);
            // An integer without a converter: reps range over 0..17 with default 0 and are shown
            // through envelopeRepeatsText.
            b.add (env.reps, "envReps_", "Env Reps ", 0, 17, 0, envelopeRepeatsText);
        }

        // Calls notifyCurrentValue on the four filter parameters in the order they were created;
        // each slot must already have been filled by addFilterParameters.
        void pushFilterParameters (const FilterParameterHandles& h)
        {
            h.filterEnabled_->notifyCurrentValue();
            h.shapeMode_->notifyCurrentValue();
            h.cutoff_->notifyCurrentValue();
            h.q_->notifyCurrentValue();
        }
    }

    // Appends the globals, then source I (editing, then sound), source II, filter A and filter B,
    // so the list follows this sequence. handles.sources and handles.filters are indexed 0 and 1
    // and need those two entries.
    void createParameters (ParameterHandles& handles, ParameterList& parameters)
    {
        addGlobalParameters ({ parameters, {} }, handles);

        for (int s = 0; s < 2; ++s)
        {
            // One named Builder per source, so the editing and sound groups share its suffix. It
            // is const but is copied into each call, since both take Builder by value.
            const Builder source { parameters, sourceSuffix (s) };
            addSourceEditingParameters (source, handles.sources[(size_t) s]);
            addSourceSoundParameters (source, handles.sources[(size_t) s], s == 0);
        }

        for (int f = 0; f < 2; ++f)
            addFilterParameters ({ parameters, filterSuffix (f) }, handles.filters[(size_t) f], f == 0);
    }

    // Fills the given list with one LFO set followed by one envelope set for modulator 1, then the
    // same for modulator 2.
    void createModulatorParameters (ModulatorParameterHandles& handles, ParameterList& parameters)
    {
        for (int m = 0; m < 2; ++m)
            addModulatorParameters ({ parameters, modulatorSuffix (m) }, handles.lfos[(size_t) m],
                                    handles.envelopes[(size_t) m]);
    }

    // Calls notifyCurrentValue on one source's parameters, editing group first and then sound
    // group, in creation order. The potential strengths are reached through h.potentialStrengths()
    // rather than by name.
    void pushSourceParameters (const SourceParameterHandles& h)
    {
        h.editInitOnly_->notifyCurrentValue();
        h.autoSaveEdits_->notifyCurrentValue();
        h.particleMode_->notifyCurrentValue();
        h.velocityParticle_->notifyCurrentValue();
        h.widthParticle_->notifyCurrentValue();
        h.iPhaseParticle_->notifyCurrentValue();
        h.potentialMode_->notifyCurrentValue();
        for (auto* strength : h.potentialStrengths())
            strength->notifyCurrentValue();
        h.eraseMode_->notifyCurrentValue();
        h.iPhaseDraw_->notifyCurrentValue();
        h.extDraw_->notifyCurrentValue();
        h.waveFile_->notifyCurrentValue();
        h.widthWave_->notifyCurrentValue();
        h.iPhaseWave_->notifyCurrentValue();

        h.enabledSource_->notifyCurrentValue();
        h.transpose_->notifyCurrentValue();
        h.fineTuning_->notifyCurrentValue();
        h.valueMode_->notifyCurrentValue();
        h.combinedMode_->notifyCurrentValue();
        h.collapseMode_->notifyCurrentValue();
        h.collapseShape_->notifyCurrentValue();
        h.absValues_->notifyCurrentValue();
        h.bandlimit_->notifyCurrentValue();
        h.useImaginary_->notifyCurrentValue();
        h.stereoPlanes_->notifyCurrentValue();
        h.simSpeed_->notifyCurrentValue();
        h.linkSpeed_->notifyCurrentValue();
        h.simReverse_->notifyCurrentValue();
        h.simFramerate_->notifyCurrentValue();
        h.kineticStrength_->notifyCurrentValue();
        h.potentialStrength_->notifyCurrentValue();
        h.ampMode_->notifyCurrentValue();
        h.compressThreshold_->notifyCurrentValue();
        h.preGain_->notifyCurrentValue();
        h.postGain_->notifyCurrentValue();
        h.waveSmooth_->notifyCurrentValue();
        h.waveDamp_->notifyCurrentValue();
        h.waveStretch_->notifyCurrentValue();
        h.waveWarp_->notifyCurrentValue();
        h.fmDepth_->notifyCurrentValue();
        h.fmRatio_->notifyCurrentValue();
        h.peakWidth_->notifyCurrentValue();
        h.waveStep_->notifyCurrentValue();
        h.edgeMode_->notifyCurrentValue();
        h.edgeFade_->notifyCurrentValue();
        h.flipEdges_->notifyCurrentValue();
        h.dirtyEdges_->notifyCurrentValue();
        h.legatoReinit_->notifyCurrentValue();
        h.autoReinit_->notifyCurrentValue();
        h.autoReinitSync_->notifyCurrentValue();
        h.autoReinitTimeMs_->notifyCurrentValue();
        h.autoReinitTimeSync_->notifyCurrentValue();
        h.gain_->notifyCurrentValue();
        h.pan_->notifyCurrentValue();
        h.toFilterA_->notifyCurrentValue();
        h.toFilterB_->notifyCurrentValue();
        h.ampEnvA_->notifyCurrentValue();
        h.ampEnvD_->notifyCurrentValue();
        h.ampEnvS_->notifyCurrentValue();
        h.ampEnvR_->notifyCurrentValue();
    }

    // Globals are notified first, in creation order. Then, for indices 0 and 1, the source comes
    // before the filter of the same index, giving source I, filter A, source II, filter B.
    void refreshParameterCallbacks (const ParameterHandles& h, const SourcePush& pushSource)
    {
        h.activeVoices_->notifyCurrentValue();
        h.portamento_->notifyCurrentValue();
        h.mainGain_->notifyCurrentValue();
        h.mainPan_->notifyCurrentValue();
        h.stereoSpread_->notifyCurrentValue();
        h.distortion_->notifyCurrentValue();
        h.filterRoute_->notifyCurrentValue();
        h.entangleMode_->notifyCurrentValue();
        h.entangleContinuous_->notifyCurrentValue();
        h.entangleAngle_->notifyCurrentValue();
        h.entangleAB_->notifyCurrentValue();
        h.entangleBA_->notifyCurrentValue();

        for (int i = 0; i < 2; ++i)
        {
            // When the caller supplies pushSource, it replaces pushSourceParameters for that
            // source and receives the index 0 or 1. The filters are notified here either way.
            if (pushSource)
                pushSource (i);
            else
                pushSourceParameters (h.sources[(size_t) i]);

            pushFilterParameters (h.filters[(size_t) i]);
        }
    }

    // For each modulator, its six LFO parameters come before its six envelope parameters, so the
    // order is LFO 1, envelope 1, LFO 2, envelope 2.
    void refreshModulatorParameterCallbacks (const ModulatorParameterHandles& h)
    {
        for (size_t m = 0; m < 2; ++m)
        {
            const auto& lfo = h.lfos[m];
            lfo.mode->notifyCurrentValue();
            lfo.sync->notifyCurrentValue();
            lfo.freqHz->notifyCurrentValue();
            lfo.freqSync->notifyCurrentValue();
            lfo.retrig->notifyCurrentValue();
            lfo.phaseOffset->notifyCurrentValue();

            const auto& env = h.envelopes[m];
            env.legato->notifyCurrentValue();
            env.attack->notifyCurrentValue();
            env.decay->notifyCurrentValue();
            env.sustain->notifyCurrentValue();
            env.release->notifyCurrentValue();
            env.reps->notifyCurrentValue();
        }
    }
}
