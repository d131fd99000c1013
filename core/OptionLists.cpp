/*
 * Defines, as constant string arrays, the option lists that the header declares, building the few
 * item texts that hold characters beyond ASCII from UTF-8. It also turns an index of the
 * voice-count list into a number of voices.
 */
#include "core/OptionLists.h"

namespace OptionLists
{
    namespace
    {
        // Item texts with characters beyond ASCII are written as UTF-8.
        juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
    }

    // Item 0 has no number in its text, which voiceCountForIndex handles on its own. The
    // voice-count parameter's default index 4 selects "8".
    const juce::StringArray voiceCountNames { "Mono", "2", "4", "6", "8", "12", "16" };
    const juce::StringArray filterRouteNames { "P", "S" };
    const juce::StringArray entangleModeNames { "Off", "Beam", "Cross" };
    const juce::StringArray filterTypeNames { "LP", "HP", "BP", "KN", "Res", "LP24", "HP12", "BP12", "LP12", "KN2",
                                              "Bell" };
    const juce::StringArray valueModeNames { "Combine", "Single" };
    // "logi r " ends with a blank.
    const juce::StringArray combineModeNames { utf8 ("r\u00b2 + i\u00b2"), "r - i", "r / i", utf8 ("r\u2071"),
                                               "logi r ", "r % i", "Mean", "Angle", "Max", "HM", "Softmax" };
    const juce::StringArray collapseModeNames { "Off", "Position", "Momentum" };
    const juce::StringArray waveShapeNames { "Sine", "Ramp", "Tri", "Square", "Noise", "Chirp",
                                             "Phase Jump", "Alt Lobes", "Phase Flip", "Logistic", "Skew Saw" };
    const juce::StringArray resolutionNames { "H", "M", "L" };
    const juce::StringArray clipModeNames { "Hard Clip", "Soft Clip", "Fold", "Normalize", "Compress" };
    const juce::StringArray edgeModeNames { "Wrap", "Mirror", "Scroll" };
    // Index 8 here is "1b", the default of both autoReinitTimeSync_ and lfoFreqSync_.
    const juce::StringArray syncDivisionNames { "16b", "12b", "8b", "6b", "4b", "3b", "2b", "1.5b",
                                                "1b", "1.5n", "2n", "3n", "4n", "6n", "8n", "12n",
                                                "16n", "24n", "32n", "48n", "64n", "96n", "128n" };
    const juce::StringArray potentialNames { "Spike Barrier (SB)", "Harmonic Trap (HT)", "Lattice (L)",
                                             "Double Well (DW)", "Thin Lens (TL)", "Diffraction Grating (DG)",
                                             "Phase Plate (PP)", "Linear Slope (LS)", "Prism (P)",
                                             "Axicon (A)", "Cubic Plate (CP)", "Chirped Grating (CG)" };
    // Alphabetical, except that "Sine" follows "Sine Chipped" and "Sine Wavy".
    const juce::StringArray wavetableNames { "Choir", "FMy", "Harmonic", "Harmony", "Harsh", "Line and Bump",
                                             "Multi Cycle", "Noisy", "Ocean", "Organ", "Piano", "Round Teeth",
                                             "Saw Line", "Saw Nasty", "Saw Soft", "Sine Chipped", "Sine Wavy", "Sine",
                                             "Square", "Steppy", "Strings", "Toothy", "Tuba", "Wavy Ramp" };
    const juce::StringArray lfoShapeNames { "Sine", "Ramp", "Tri", "Rect", "Noise", "AWF1", "AWF2", "AWF3", "Perlin" };

    // Item i is the abbreviation shown in parentheses in potentialNames[i], so both lists keep
    // twelve items in the same order.
    const juce::StringArray potentialShortNames { "SB", "HT", "L", "DW", "TL", "DG", "PP", "LS", "P", "A", "CP", "CG" };
    const juce::StringArray sourceNames { "I", "II" };
    const juce::StringArray filterNames { "A", "B" };
    const juce::StringArray cursorModeNames { "PARTICLE", "POTENTIAL", "DRAW", "WAVE" };
    const juce::StringArray hamiltonianNames { "K", "P" };
    const juce::StringArray settingsPageNames { "Amp", "Warp", "Edge" };

    // The index is clamped into 0..6 first, so 9 reads as index 6 (16 voices) and -3 as index 0
    // (one voice). Any other item is its text read as an integer; for example, index 4 gives 8.
    int voiceCountForIndex (int index)
    {
        const auto clamped = juce::jlimit (0, voiceCountNames.size() - 1, index);
        // "Mono" holds no digits, so reading it as a number would give 0; index 0 is mapped to 1
        // directly instead.
        return clamped == 0 ? 1 : voiceCountNames[clamped].getIntValue();
    }
}
