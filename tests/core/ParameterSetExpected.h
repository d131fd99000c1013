/*
 * A hand-written table of every host parameter that the plug-in must expose, kept apart from the
 * code under test so the tests can compare against it. Each `Row` holds one parameter's identifier
 * base, display name base, class, raw range, step, raw default and default text, and a choice
 * parameter also points to one of the item lists. The global block appears once. Each source,
 * filter and modulator block is written once and appears twice. `instance` turns a block row into
 * a concrete parameter by appending the instance suffix and, for the second instance, applying any
 * differing default. `allParameters` joins everything in the host's order and ends with the
 * revision parameter.
 */
#pragma once

// The host parameters as the user and the host must see them, written out by hand: identifiers,
// display names, classes, ranges, steps, defaults, default texts and item texts. Shared by the unit
// tests and the test host, which compare the built plug-in against it. Nothing here is taken from the
// code under test.

#include <cmath>
#include <string>
#include <vector>

namespace Expected
{
    // The class of a parameter with its flags (list flag, converter flag); `plainInt` is the
    // framework's own integer parameter.
    enum class Kind
    {
        // The first digit is the list flag, which makes DeliveryRecorder::attach use addCallback
        // instead of setCallback. The second digit is the converter flag. kindOf maps each name to
        // the CallbackParameterFloat template arguments with the same digits.
        float00, float01, float10, float11,
        // Only the 00 and 11 integer combinations exist, matching CallbackParameterInt<0, 0> and
        // <1, 1> in kindOf.
        int00, int11,
        // Choices and booleans carry only the list flag, since their classes take a single
        // template argument.
        choice0, choice1,
        bool0, bool1,
        // kindOf matches this to juce::AudioParameterInt; in these tables only editRevisionRow
        // uses it.
        plainInt
    };

    using Items = std::vector<std::string>;

    // Index 0 is "Mono". activeVoices_ defaults to index 4, so its default text is "8", and
    // OptionLists::voiceCountForIndex (4) must give 8.
    inline const Items voiceCounts { "Mono", "2", "4", "6", "8", "12", "16" };
    inline const Items filterRoutes { "P", "S" };
    inline const Items entangleModes { "Off", "Beam", "Cross" };
    // There are 11 items, so shapeMode_ has a range of 0 to 10; index 10 shows "Bell".
    inline const Items filterTypes { "LP", "HP", "BP", "KN", "Res", "LP24", "HP12", "BP12", "LP12", "KN2", "Bell" };
    inline const Items valueModes { "Combine", "Single" };
    // Item texts are compared exactly, so the trailing space in "logi r " and the escaped
    // characters must stay as written.
    inline const Items combineModes { "r\u00b2 + i\u00b2", "r - i", "r / i", "r\u2071", "logi r ", "r % i",
                                      "Mean", "Angle", "Max", "HM", "Softmax" };
    inline const Items collapseModes { "Off", "Position", "Momentum" };
    // Shared by particleMode_ and collapseShape_. With 11 items, both have a range of 0 to 10.
    inline const Items waveShapes { "Sine", "Ramp", "Tri", "Square", "Noise", "Chirp",
                                    "Phase Jump", "Alt Lobes", "Phase Flip", "Logistic", "Skew Saw" };
    inline const Items resolutions { "H", "M", "L" };
    inline const Items clipModes { "Hard Clip", "Soft Clip", "Fold", "Normalize", "Compress" };
    inline const Items edgeModes { "Wrap", "Mirror", "Scroll" };
    // There are 23 divisions, so the sync choices span 0 to 22. Default index 8 is "1b", and the
    // ends are "16b" and "128n".
    inline const Items syncDivisions { "16b", "12b", "8b", "6b", "4b", "3b", "2b", "1.5b", "1b", "1.5n", "2n", "3n",
                                       "4n", "6n", "8n", "12n", "16n", "24n", "32n", "48n", "64n", "96n", "128n" };
    // There are 12 kinds, in the same order as the strength slots of potentialStrengths() and the
    // OptionLists short names, which are the abbreviations in parentheses.
    inline const Items potentials { "Spike Barrier (SB)", "Harmonic Trap (HT)", "Lattice (L)", "Double Well (DW)",
                                    "Thin Lens (TL)", "Diffraction Grating (DG)", "Phase Plate (PP)",
                                    "Linear Slope (LS)", "Prism (P)", "Axicon (A)", "Cubic Plate (CP)",
                                    "Chirped Grating (CG)" };
    // There are 24 tables, so waveFile_ spans 0 to 23. Its default index 17 shows "Sine".
    inline const Items wavetables { "Choir", "FMy", "Harmonic", "Harmony", "Harsh", "Line and Bump", "Multi Cycle",
                                    "Noisy", "Ocean", "Organ", "Piano", "Round Teeth", "Saw Line", "Saw Nasty",
                                    "Saw Soft", "Sine Chipped", "Sine Wavy", "Sine", "Square", "Steppy", "Strings",
                                    "Toothy", "Tuba", "Wavy Ramp" };
    // There are 9 shapes, so lfoMode_ spans 0 to 8, with "Perlin" last.
    inline const Items lfoShapes { "Sine", "Ramp", "Tri", "Rect", "Noise", "AWF1", "AWF2", "AWF3", "Perlin" };

    // One parameter as the host must see it. The aggregate initialisers in the tables fill the
    // fields in declaration order, so reordering fields silently changes every row.
    struct Row
    {
        std::string id;   // base of the identifier (the whole identifier for global parameters)
        std::string name; // base of the display name
        Kind kind;
        // All four values are in raw (unnormalised) units. The first three are compared as floats
        // against the range's start, end and interval; a step of 0 means continuous. defaultValue
        // is compared with convertFrom0to1 of the normalised default.
        double minimum, maximum, step, defaultValue;
        // Must equal the parameter's text at its default value exactly, including spacing and
        // units, as in "1298.7 Ms".
        std::string defaultText;
        const Items* items = nullptr; // choices only
        // Where the second instance of a block differs (source II, filter B).
        double secondDefault = NAN;
        // Only read together with a non-NaN secondDefault.
        std::string secondText {};
    };

    using K = Kind;

    // Global parameters, in the host's order.
    inline const std::vector<Row> globalRows {
        { "activeVoices_", "# Voices", K::choice0, 0, 6, 1, 4, "8", &voiceCounts },
        { "portamento_", "Portamento", K::float01, 0, 1, 0, 0, "0.0 ms" },
        { "mainGain_", "Main Gain", K::float01, -70, 10, 0, -12, "-12.0 dB" },
        { "mainPan_", "Main Pan", K::float00, 0, 1, 0, 0.5, "0.0 C" },
        { "stereoSpread_", "Spread", K::float00, 0, 1, 0, 0, "0.0%" },
        { "distortion_", "Drive", K::float00, 0, 1, 0, 0, "0.0%" },
        { "filterRoute_", "Filter Routing", K::choice1, 0, 1, 1, 0, "P", &filterRoutes },
        { "entangleMode_", "Entangle Mode ", K::choice1, 0, 2, 1, 0, "Off", &entangleModes },
        { "entangleContinuous_", "Entangle Continuous ", K::bool0, 0, 1, 1, 1, "On" },
        { "entangleAngle_", "Velocity ", K::float00, 0, 1, 0, 0.125, "1.0\u00b0" },
        { "entangleAB_", "Entangle I>II ", K::float00, 0, 1, 0, 0.75, "12.5%" },
        { "entangleBA_", "Entangle II>I ", K::float00, 0, 1, 0, 0.75, "12.5%" },
    };

    // One source block; the host sees it with the suffix "I", then with "II".
    inline const std::vector<Row> sourceRows {
        // editing and tool parameters
        { "editInitOnly_", "Edit/View Mode ", K::bool0, 0, 1, 1, 0, "All" },
        { "autoSaveEdits_", "Autosave Edits ", K::bool1, 0, 1, 1, 1, "On" },
        { "particleMode_", "Particle Mode ", K::choice0, 0, 10, 1, 0, "Sine", &waveShapes },
        { "velocityParticle_", "Velocity ", K::float00, -1, 1, 0, 0.3, "30%" },
        { "widthParticle_", "Width ", K::float01, 0.1, 1, 0, 0.41, "5%" },
        { "iPhaseParticle_", "i-Phase ", K::float00, 0, 360, 0, 0, "0\u00b0" },
        { "potentialMode_", "Potential Mode ", K::choice1, 0, 11, 1, 0, "Spike Barrier (SB)", &potentials },
        { "potBarrierStrength_", "Barrier Strength ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potTrapStrength_", "Trap Strength ", K::float00, 0, 1, 0, 0.25, "25%" },
        { "potLatticeFreq_", "Lattice Rate ", K::float00, 0, 1, 0, 0.25, "2.0 Hz" },
        { "potWellDepth_", "Well Depth ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potLensStrength_", "Lens Strength ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potGratingDepth_", "Grating Depth ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potPlateHeight_", "Phase Depth ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potSlopeStrength_", "Slope Strength ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potPrismStrength_", "Prism Strength ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potAxiconStrength_", "Axicon Strength ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potCubicStrength_", "Cubic Strength ", K::float00, 0, 1, 0, 0.5, "50%" },
        { "potChirpRate_", "Chirp ", K::float00, 0, 1, 0, 0.2, "20 %" },
        { "eraseMode_", "Erase Mode ", K::bool0, 0, 1, 1, 0, "Off" },
        { "iPhaseDraw_", "i-Phase ", K::float00, 0, 1, 0, 0, "0\u00b0" },
        { "extDraw_", "Ext Draw ", K::bool0, 0, 1, 1, 0, "Off" },
        { "extDrawX_", "Ext Draw X ", K::float00, 0, 1, 0, 0.5, "0.5" },
        { "extDrawY_", "Ext Draw Y ", K::float00, 0, 1, 0, 0.5, "0.5" },
        { "waveFile_", "Wave Type ", K::choice0, 0, 23, 1, 17, "Sine", &wavetables },
        { "widthWave_", "Width ", K::float00, 0.1, 1, 0, 1, "100%" },
        { "iPhaseWave_", "i-Phase ", K::float00, 0, 360, 0, 0, "0\u00b0" },
        // sound parameters
        { "enabledSource_", "Enable ", K::bool1, 0, 1, 1, 1, "On", nullptr, 0, "Off" },
        { "transpose_", "Transpose ", K::int00, -48, 48, 1, 0, "+0 st" },
        { "fineTuning_", "Fine Tune ", K::float00, -1, 1, 0, 0, "0.00" },
        { "valueMode_", "Value Mode ", K::choice1, 0, 1, 1, 0, "Combine", &valueModes },
        { "combinedMode_", "Combined Mode ", K::choice1, 0, 10, 1, 0, "r\u00b2 + i\u00b2", &combineModes },
        { "collapseMode_", "Collapse Mode ", K::choice1, 0, 2, 1, 0, "Off", &collapseModes },
        { "collapseShape_", "Collapse Shape ", K::choice0, 0, 10, 1, 0, "Sine", &waveShapes },
        { "absValues_", "ABS Values ", K::bool1, 0, 1, 1, 0, "Off" },
        { "bandlimit_", "Bandlimit ", K::bool0, 0, 1, 1, 1, "On" },
        { "useImaginary_", "Use Imaginary ", K::bool1, 0, 1, 1, 0, "Off" },
        { "stereoPlanes_", "Stereo Planes ", K::bool1, 0, 1, 1, 0, "Off" },
        { "simSpeed_", "Speed ", K::float00, 0, 1, 0, 0.25, "25.0%" },
        { "linkSpeed_", "Link Speed ", K::bool0, 0, 1, 1, 0, "Off" },
        { "simReverse_", "Reverse ", K::bool0, 0, 1, 1, 0, "Off" },
        { "simFramerate_", "Resolution ", K::choice0, 0, 2, 1, 1, "M", &resolutions },
        { "kineticStrength_", "Kinetic ", K::float01, 0, 1, 0, 0.5, "100%" },
        { "potentialStrength_", "Potential ", K::float01, 0, 1, 0, 0.2, "6%" },
        { "ampMode_", "Clip Mode ", K::choice1, 0, 4, 1, 1, "Soft Clip", &clipModes },
        { "compressThreshold_", "Comp Thresh ", K::float10, -70, 0, 0, 0, "0.0 dB" },
        { "preGain_", "Pre-Gain ", K::float10, 0, 1, 0, 0.7, "0.0 dB" },
        { "postGain_", "Post-Gain ", K::float11, -70, 10, 0, 0, "0.0 dB" },
        { "waveSmooth_", "Wave Smooth ", K::float10, 0, 1, 0, 0, "0.0%" },
        { "waveDamp_", "Wave Damp ", K::float00, 0, 1, 0, 0, "0.0%" },
        { "waveStretch_", "Wave Stretch ", K::float10, 0, 1, 0, 0.5, "0.0%" },
        { "waveWarp_", "Wave Warp ", K::float10, 0, 1, 0, 0.5, "100.0%" },
        { "fmDepth_", "FM Depth ", K::float10, 0, 1, 0, 0, "0.0%" },
        { "fmRatio_", "FM Ratio ", K::float10, 0, 1, 0, 0, "1.0 : 1" },
        { "peakWidth_", "Peak Width ", K::float10, 0, 1, 0, 0.5, "100.0%" },
        { "waveStep_", "Wave Step ", K::int11, 0, 24, 1, 0, "No step(s)" },
        { "edgeMode_", "Edge Mode ", K::choice0, 0, 2, 1, 0, "Wrap", &edgeModes },
        { "edgeFade_", "Edge Fade ", K::float11, 0, 1, 0, 0.2, "2.0%" },
        { "flipEdges_", "Flip Edges ", K::bool0, 0, 1, 1, 0, "Off" },
        { "dirtyEdges_", "Noisy Edges ", K::bool0, 0, 1, 1, 0, "Off" },
        { "legatoReinit_", "Legato Reinit ", K::bool0, 0, 1, 1, 1, "On" },
        { "autoReinit_", "Auto Reinit ", K::bool1, 0, 1, 1, 0, "Off" },
        { "autoReinitSync_", "Auto Sync ", K::bool1, 0, 1, 1, 1, "On" },
        { "autoReinitTimeMs_", "Auto Time ", K::float00, 0, 1, 0, 0.6, "1298.7 Ms" },
        { "autoReinitTimeSync_", "Auto Time ", K::choice0, 0, 22, 1, 8, "1b", &syncDivisions },
        { "gain_", "Gain ", K::float00, 0, 1, 0, 0.725, "-12.0 dB" },
        { "pan_", "Pan ", K::float00, 0, 1, 0, 0.5, "0.0 C" },
        { "toFilterA_", "To Filter A ", K::float01, -70, 0, 0, 0, "0.0 dB" },
        { "toFilterB_", "To Filter B ", K::float01, -70, 0, 0, -70, "-70.0 dB" },
        { "ampEnvA_", "Amp Env A ", K::float01, 0, 1, 0, 0.063, "5.0 ms" },
        { "ampEnvD_", "Amp Env D ", K::float01, 0, 1, 0, 0.23, "243.3 ms" },
        { "ampEnvS_", "Amp Env S ", K::float00, 0, 1, 0, 0.9, "90.0%" },
        { "ampEnvR_", "Amp Env R ", K::float01, 0, 1, 0, 0.13, "43.9 ms" },
    };

    // One filter block; "A", then "B".
    inline const std::vector<Row> filterRows {
        { "filterEnabled_", "Enabled ", K::bool0, 0, 1, 1, 1, "On", nullptr, 0, "Off" },
        { "shapeMode_", "Filter Type ", K::choice0, 0, 10, 1, 0, "LP", &filterTypes },
        { "cutoff_", "Cutoff ", K::float00, 0, 1, 0, 1, "20000.0 Hz" },
        { "q_", "Q ", K::float00, 0, 1, 0, 0.3148, "0.8" },
    };

    // One modulator; "1", then "2".
    inline const std::vector<Row> modulatorRows {
        { "lfoMode_", "Shape ", K::choice0, 0, 8, 1, 0, "Sine", &lfoShapes },
        { "lfoSync_", "Sync ", K::bool1, 0, 1, 1, 0, "Off" },
        { "lfoFreqHz_", "Freq Hz ", K::float00, 0, 1, 0, 0.08, "0.13 Hz" },
        { "lfoFreqSync_", "Freq Sync ", K::choice0, 0, 22, 1, 8, "1b", &syncDivisions },
        { "lfoRetrig_", "Sync ", K::bool0, 0, 1, 1, 1, "On" },
        { "lfoPhaseOffset_", "Offset ", K::float00, 0, 1, 0, 0, "0.0%" },
        { "envLegato_", "Legato ", K::bool0, 0, 1, 1, 0, "Off" },
        { "envAttack_", "Env A ", K::float01, 0, 1, 0, 0.4, "1280.0 ms" },
        { "envDecay_", "Env D ", K::float01, 0, 1, 0, 0.5, "2500.0 ms" },
        { "envSustain_", "Env S ", K::float00, 0, 1, 0, 0, "0.0%" },
        { "envRelease_", "Env R ", K::float01, 0, 1, 0, 0.6, "4320.0 ms" },
        { "envReps_", "Env Reps ", K::int00, 0, 17, 1, 0, "0" },
    };

    // Its identifier has no trailing underscore and no suffix. allParameters appends it directly,
    // without passing it through instance.
    inline const Row editRevisionRow { "editRevision", "Edit Revision", K::plainInt, 0, 255, 1, 0, "0" };

    // A row of the host's list with its identifier and display name complete.
    inline Row instance (Row row, const std::string& suffix, bool second)
    {
        // The suffix is appended directly: "transpose_" with "II" becomes "transpose_II", and
        // "Transpose " becomes "Transpose II". This is why block names end in a space.
        row.id += suffix;
        row.name += suffix;
        // Only the second instance of a row with an override changes. For example, filterEnabled_
        // with suffix "B" gets 0 and "Off", while suffix "A" keeps 1 and "On".
        if (second && ! std::isnan (row.secondDefault))
        {
            row.defaultValue = row.secondDefault;
            row.defaultText = row.secondText;
        }
        // The row is taken by value, so the shared block tables stay unchanged between calls.
        return row;
    }

    // Every parameter in the host's order: 12 global, 73 for source I, 73 for source II, 4 for filter
    // A, 4 for filter B, 12 for modulator 1, 12 for modulator 2 and "editRevision": 191.
    inline std::vector<Row> allParameters()
    {
        // Starts with a copy of the global rows, which keep their table order.
        std::vector<Row> rows (globalRows);
        // Appends the whole block for the first instance, then the whole block again for the
        // second. The two copies sit one after the other rather than interleaved row by row.
        auto appendBlock = [&rows] (const std::vector<Row>& block, const std::string& first,
                                    const std::string& second) {
            for (const auto& row : block)
                rows.push_back (instance (row, first, false));
            for (const auto& row : block)
                rows.push_back (instance (row, second, true));
        };
        // Source I's 73 rows come before source II's. The host order therefore puts both sources
        // before either filter.
        appendBlock (sourceRows, "I", "II");
        appendBlock (filterRows, "A", "B");
        appendBlock (modulatorRows, "1", "2");
        // The last position in the list, after modulator 2.
        rows.push_back (editRevisionRow);
        return rows;
    }
}
