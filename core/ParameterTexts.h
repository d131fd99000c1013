#pragma once

#include <juce_core/juce_core.h>

// How the host parameters show their values, and what their callbacks receive in place of the raw
// value where the consumers want another unit. Every function takes the parameter's raw value (in the
// parameter's own range), keeps no state and may run on any thread.
namespace ParameterTexts
{
    // Number formats: the framework's fixed-point text, or the nearest integer (halves to even); the
    // unit text follows the number directly. The numbers are computed in single precision, like the
    // values the parameters hold, so that for example 0.7 × 100 - 70 shows "0.0" and not "-0.0".
    juce::String oneDecimal (float number, const juce::String& unit);
    juce::String twoDecimals (float number, const juce::String& unit);
    juce::String whole (float number, const juce::String& unit);

    juce::String switchText (bool on);
    juce::String editModeText (bool initOnly);

    // Global, entangle and filter parameters.
    juce::String portamentoText (float v);
    juce::String decibelText (float v);
    juce::String panText (float v);
    juce::String percentText (float v);
    juce::String entangleAngleText (float v);
    juce::String signedCubeText (float v);
    juce::String cutoffText (float v);
    juce::String qText (float v);

    // Source sound parameters.
    juce::String transposeText (int semitones);
    juce::String fineTuneText (float v);
    juce::String strengthText (float v);
    juce::String preGainText (float v);
    juce::String stretchText (float v);
    juce::String doublePercentText (float v);
    juce::String fmRatioText (float v);
    juce::String waveStepText (int v);
    juce::String edgeFadeText (float v);
    juce::String autoReinitTimeText (float v);
    juce::String sourceGainText (float v);
    juce::String envelopeTimeText (float v);

    // Source editing and tool parameters.
    juce::String wholePercentText (float v);
    juce::String wholeSpacedPercentText (float v);
    juce::String particleWidthText (float v);
    juce::String wholeDegreesText (float v);
    juce::String unitDegreesText (float v);
    juce::String latticeRateText (float v);
    juce::String penPositionText (float v);

    // Modulator parameters.
    juce::String lfoFrequencyText (float v);
    juce::String envelopeRepeatsText (int repeats);
}

// What the callbacks of a parameter with a converter receive.
namespace ParameterConverters
{
    float portamentoSeconds (float v);    // v³ × 5
    float decibelsToGain (float decibels); // 10^(dB / 20); -70 dB is not silence
    float envelopeSeconds (float v);      // v³ × 20
    float strengthScale (float v);        // v³ × 8: 100% on the text is a scale of 1
    float edgeFadePoints (float v);       // v² × 256, a share of the 512-point frame
    float particleWidth (float v);        // 0.3 v²
    int waveStepCount (int v);            // 25 - v: the parameter at 0 means 25 steps, that is none
}
