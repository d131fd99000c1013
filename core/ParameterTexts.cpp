#include "core/ParameterTexts.h"

#include <cmath>

namespace ParameterTexts
{
    namespace
    {
        double cube (double x) { return x * x * x; }
        double square (double x) { return x * x; }

        // The degree sign is beyond ASCII, so it goes through the UTF-8 constructor.
        const juce::String degrees { juce::CharPointer_UTF8 ("\u00b0") };
    }

    juce::String oneDecimal (double number, const juce::String& unit) { return juce::String (number, 1) + unit; }
    juce::String twoDecimals (double number, const juce::String& unit) { return juce::String (number, 2) + unit; }

    juce::String whole (double number, const juce::String& unit)
    {
        return juce::String ((int) std::nearbyint (number)) + unit;
    }

    juce::String switchText (bool on) { return on ? "On" : "Off"; }
    juce::String editModeText (bool initOnly) { return initOnly ? "Init" : "All"; }

    //==============================================================================
    juce::String portamentoText (float v)
    {
        const auto milliseconds = cube (v) * 5000.0;
        return milliseconds >= 1000.0 ? oneDecimal (milliseconds / 1000.0, " s") : oneDecimal (milliseconds, " ms");
    }

    juce::String decibelText (float v) { return oneDecimal (v, " dB"); }

    juce::String panText (float v)
    {
        const auto side = v < 0.5f ? " L" : (v > 0.5f ? " R" : " C");
        return oneDecimal (std::abs ((double) v * 200.0 - 100.0), side);
    }

    juce::String percentText (float v) { return oneDecimal ((double) v * 100.0, "%"); }

    juce::String entangleAngleText (float v)
    {
        const auto rising = cube (v);
        const auto falling = cube (1.0 - v);
        return oneDecimal (360.0 * rising / (rising + falling), degrees);
    }

    juce::String signedCubeText (float v)
    {
        const auto y = 2.0 * v - 1.0;
        const auto sign = y > 0.0 ? 1.0 : (y < 0.0 ? -1.0 : 0.0);
        return oneDecimal (sign * cube (std::abs (y)) * 100.0, "%");
    }

    juce::String cutoffText (float v)
    {
        const auto note = (double) v * 119.58623 + 15.49;
        return oneDecimal (440.0 * std::pow (2.0, (note - 69.0) / 12.0), " Hz");
    }

    juce::String qText (float v) { return oneDecimal (cube (v) * 24.99 + 0.01, {}); }

    //==============================================================================
    juce::String transposeText (int semitones)
    {
        return (semitones >= 0 ? "+" : "") + juce::String (semitones) + " st";
    }

    juce::String fineTuneText (float v) { return twoDecimals (v, {}); }
    juce::String strengthText (float v) { return whole (cube (v) * 800.0, "%"); }
    juce::String preGainText (float v) { return oneDecimal ((double) v * 100.0 - 70.0, " dB"); }
    juce::String stretchText (float v) { return oneDecimal ((double) v * 200.0 - 100.0, "%"); }
    juce::String doublePercentText (float v) { return oneDecimal ((double) v * 200.0, "%"); }
    juce::String fmRatioText (float v) { return oneDecimal (cube (v) * 7.0 + 1.0, " : 1"); }

    juce::String waveStepText (int v)
    {
        return (v == 0 ? juce::String ("No") : juce::String (ParameterConverters::waveStepCount (v))) + " step(s)";
    }

    juce::String edgeFadeText (float v) { return oneDecimal (square (v) * 50.0, "%"); }
    juce::String autoReinitTimeText (float v) { return oneDecimal (cube (1.0 - v) * 19980.0 + 20.0, " Ms"); }
    juce::String sourceGainText (float v) { return oneDecimal ((double) v * 80.0 - 70.0, " dB"); }
    juce::String envelopeTimeText (float v) { return oneDecimal (cube (v) * 20000.0, " ms"); }

    //==============================================================================
    juce::String wholePercentText (float v) { return whole ((double) v * 100.0, "%"); }
    juce::String wholeSpacedPercentText (float v) { return whole ((double) v * 100.0, " %"); }
    juce::String particleWidthText (float v) { return whole (square (v) * 30.0, "%"); }
    juce::String wholeDegreesText (float v) { return whole (v, degrees); }
    juce::String unitDegreesText (float v) { return whole ((double) v * 360.0, degrees); }
    juce::String latticeRateText (float v) { return oneDecimal (square (v) * 10.0 * juce::MathConstants<double>::pi, " Hz"); }
    juce::String penPositionText (float v) { return oneDecimal (v, {}); }

    //==============================================================================
    juce::String lfoFrequencyText (float v) { return twoDecimals (square (v) * 20.0, " Hz"); }
    juce::String envelopeRepeatsText (int repeats) { return repeats == 17 ? juce::String ("inf") : juce::String (repeats); }
}

namespace ParameterConverters
{
    float portamentoSeconds (float v) { return v * v * v * 5.0f; }
    float decibelsToGain (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
    float envelopeSeconds (float v) { return v * v * v * 20.0f; }
    float strengthScale (float v) { return v * v * v * 8.0f; }
    float edgeFadePoints (float v) { return v * v * 0.5f * 512.0f; }
    float particleWidth (float v) { return 0.3f * v * v; }
    int waveStepCount (int v) { return 25 - v; }
}
