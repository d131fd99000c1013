/*
 * Turns raw parameter values into display text and into the units their callbacks receive. Most
 * texts bend the raw 0..1 value with a cube or a square before scaling. The converters at the end
 * use the same curves as the matching texts (portamento, envelope times, strength, particle width,
 * edge fade), so a change to one curve has to be made in both places.
 */
#include "core/ParameterTexts.h"

#include <cmath>

namespace ParameterTexts
{
    namespace
    {
        float cube (float x) { return x * x * x; }
        float square (float x) { return x * x; }

        // The degree sign is beyond ASCII, so it goes through the UTF-8 constructor.
        const juce::String degrees { juce::CharPointer_UTF8 ("\u00b0") };
    }

    juce::String oneDecimal (float number, const juce::String& unit) { return juce::String (number, 1) + unit; }
    juce::String twoDecimals (float number, const juce::String& unit) { return juce::String (number, 2) + unit; }

    // Rounds with the current floating-point rounding mode, which by default sends halves to even:
    // 2.5 shows "2" and 3.5 shows "4".
    juce::String whole (float number, const juce::String& unit)
    {
        return juce::String ((int) std::nearbyint (number)) + unit;
    }

    juce::String switchText (bool on) { return on ? "On" : "Off"; }
    juce::String editModeText (bool initOnly) { return initOnly ? "Init" : "All"; }

    //==============================================================================
    juce::String portamentoText (float v)
    {
        // The cube spreads out the short times. v = 0.5 gives 625 ms and shows "625.0 ms", while v
        // = 0.6 gives 1080 ms, which switches to seconds and shows "1.1 s".
        const auto milliseconds = cube (v) * 5000.0f;
        return milliseconds >= 1000.0f ? oneDecimal (milliseconds / 1000.0f, " s") : oneDecimal (milliseconds, " ms");
    }

    juce::String decibelText (float v) { return oneDecimal (v, " dB"); }

    juce::String panText (float v)
    {
        // Exactly 0.5 is the centre. Otherwise the distance from the centre is scaled to 0..100,
        // so v = 0.25 shows "50.0 L" and v = 1 shows "100.0 R".
        const auto side = v < 0.5f ? " L" : (v > 0.5f ? " R" : " C");
        return oneDecimal (std::abs (v * 200.0f - 100.0f), side);
    }

    juce::String percentText (float v) { return oneDecimal (v * 100.0f, "%"); }

    juce::String entangleAngleText (float v)
    {
        // On 0..1 the two cubes never sum to zero (their smallest sum is 0.25, at v = 0.5). Their
        // ratio runs from 0° at v = 0, through 180° at v = 0.5 where the cubes are equal, to 360°
        // at v = 1.
        const auto rising = cube (v);
        const auto falling = cube (1.0f - v);
        return oneDecimal (360.0f * rising / (rising + falling), degrees);
    }

    juce::String signedCubeText (float v)
    {
        // Maps 0..1 onto -1..1 and cubes the magnitude while keeping the sign: v = 0.75 gives y =
        // 0.5 and shows "12.5%", and v = 0.25 shows "-12.5%".
        const auto y = 2.0f * v - 1.0f;
        const auto sign = y > 0.0f ? 1.0f : (y < 0.0f ? -1.0f : 0.0f);
        return oneDecimal (sign * cube (std::abs (y)) * 100.0f, "%");
    }

    juce::String cutoffText (float v)
    {
        // The raw value picks a note number, which is converted with 440 Hz at note 69 and twelve
        // notes to the octave: v = 0 gives about 20 Hz and v = 1 about 20000 Hz.
        const auto note = v * 119.58623f + 15.49f;
        return oneDecimal (440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f), " Hz");
    }

    // v = 0 shows "0.0", because the 0.01 floor rounds away, and v = 1 shows "25.0".
    juce::String qText (float v) { return oneDecimal (cube (v) * 24.99f + 0.01f, {}); }

    //==============================================================================
    juce::String transposeText (int semitones)
    {
        return (semitones >= 0 ? "+" : "") + juce::String (semitones) + " st";
    }

    juce::String fineTuneText (float v) { return twoDecimals (v, {}); }
    // v = 0.5 gives 0.125 × 800 = 100%, the same value that strengthScale turns into a scale of 1.
    juce::String strengthText (float v) { return whole (cube (v) * 800.0f, "%"); }
    juce::String preGainText (float v) { return oneDecimal (v * 100.0f - 70.0f, " dB"); }
    juce::String stretchText (float v) { return oneDecimal (v * 200.0f - 100.0f, "%"); }
    juce::String doublePercentText (float v) { return oneDecimal (v * 200.0f, "%"); }
    juce::String fmRatioText (float v) { return oneDecimal (cube (v) * 7.0f + 1.0f, " : 1"); }

    juce::String waveStepText (int v)
    {
        // 0 reads as "No step(s)". Any other value shows the count that waveStepCount gives, so 5
        // shows "20 step(s)".
        return (v == 0 ? juce::String ("No") : juce::String (ParameterConverters::waveStepCount (v))) + " step(s)";
    }

    juce::String edgeFadeText (float v) { return oneDecimal (square (v) * 50.0f, "%"); }
    // The scale runs backwards: v = 0 shows the longest time, 20000, and v = 1 the shortest, 20.
    juce::String autoReinitTimeText (float v) { return oneDecimal (cube (1.0f - v) * 19980.0f + 20.0f, " Ms"); }
    juce::String sourceGainText (float v) { return oneDecimal (v * 80.0f - 70.0f, " dB"); }
    juce::String envelopeTimeText (float v) { return oneDecimal (cube (v) * 20000.0f, " ms"); }

    //==============================================================================
    juce::String wholePercentText (float v) { return whole (v * 100.0f, "%"); }
    juce::String wholeSpacedPercentText (float v) { return whole (v * 100.0f, " %"); }
    juce::String particleWidthText (float v) { return whole (square (v) * 30.0f, "%"); }
    juce::String wholeDegreesText (float v) { return whole (v, degrees); }
    juce::String unitDegreesText (float v) { return whole (v * 360.0f, degrees); }
    juce::String latticeRateText (float v)
    {
        return oneDecimal (square (v) * 10.0f * juce::MathConstants<float>::pi, " Hz");
    }
    juce::String penPositionText (float v) { return oneDecimal (v, {}); }

    //==============================================================================
    juce::String lfoFrequencyText (float v) { return twoDecimals (square (v) * 20.0f, " Hz"); }
    // The highest setting repeats without end.
    juce::String envelopeRepeatsText (int repeats)
    {
        return repeats == 17 ? juce::String ("inf") : juce::String (repeats);
    }
}

namespace ParameterConverters
{
    float portamentoSeconds (float v) { return v * v * v * 5.0f; }
    float decibelsToGain (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
    float envelopeSeconds (float v) { return v * v * v * 20.0f; }
    float strengthScale (float v) { return v * v * v * 8.0f; }
    // v = 1 gives 256 points, half of the 512-point frame, which matches the 50% that edgeFadeText
    // shows.
    float edgeFadePoints (float v) { return v * v * 0.5f * 512.0f; }
    float particleWidth (float v) { return 0.3f * v * v; }
    int waveStepCount (int v) { return 25 - v; }
}
