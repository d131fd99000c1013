#pragma once

#include "simulation/WaveTables.h"

#include <cstdint>

// The wave-shaping chain: a complex wave becomes one real value per point (value extraction), and that
// value frame is shaped by a fixed series of steps. Every function works in place on 512 floats, takes
// its settings as arguments, allocates nothing and is safe on the audio thread; the scratch arrays it
// needs belong to the caller. The display path runs the steps in the order of `shapeWave`; the voice
// engine calls the same steps one slice at a time.

enum class CombinedMode : int32_t
{
    intensity = 0, // "r² + i²"
    difference, // "r - i"
    quotient, // "r / i"
    power, // "rⁱ"
    logRatio, // "logi r "
    symmetricMod, // "r % i"
    mean, // "Mean"
    angle, // "Angle"
    maximum, // "Max"
    harmonicMean, // "HM"
    softmax // "Softmax"
};

enum class ClipMode : int32_t
{
    hardClip = 0,
    softClip,
    fold,
    normalize,
    compress
};

// How the complex wave becomes a value frame.
struct ValueSettings
{
    int32_t valueMode = 0; // 0 "Combine", 1 "Single"
    int32_t combinedMode = 0;
    bool absValues = false;
    bool useImaginary = false;
};

// The clip step, which always runs.
struct ClipSettings
{
    int32_t mode = (int32_t)ClipMode::softClip;
    bool unipolar = true;
    float threshold = 0.0f; // dB, -70..0
    float ratio = 4.0f;
    float makeup = 1.0f; // linear
};

// Every value of the chain; each step is skipped at its neutral value.
struct ShapingSettings
{
    float preGain = 1.0f;
    float fmDepth = 0.0f; // points, 0..100
    float fmRatio = 1.0f; // cycles per frame, 1..8
    float smooth = 0.0f;
    ClipSettings clip;
    float peakWidth = 1.0f; // exponent, 1/64..64
    int32_t steps = 25; // 25 or more: off
    float warp = 0.0f;
    float stretch = 0.0f;
    float postGain = 1.0f;
    int32_t edgeFade = 0; // points
};

// Caller-owned scratch for the resampling and peak-width steps.
struct alignas (64) ShapingScratch
{
    WaveFrame values;
    WaveFrame magnitudes;
    alignas (64) int32_t minima[waveSize] {};
};

// True when the value frame counts as unipolar and is mapped to bipolar after the chain.
bool isUnipolar (const ValueSettings& settings) noexcept;

// Value extraction: combined values, or the real (imaginary with "Use Imaginary") part, then ABS.
void extractValues (float* out, const float* real, const float* imag, const ValueSettings& settings) noexcept;

void combineValues (float* out, const float* real, const float* imag, int32_t combinedMode) noexcept;

// x minus the nearest multiple of |m|, moved into (-|m|/2, |m|/2] and scaled to (-1, 1]; x itself when
// |m| is below eps.
float wrapSymmetric (float x, float m, float eps) noexcept;

// Pre- and post-gain: multiplies every value, skipped within 1e-6 of 1.
void applyGain (float* values, float gain) noexcept;
// Each step below is skipped at its neutral value, so callers need not test for it.
void applyWaveFM (float* values, float depth, float ratio, float* scratch) noexcept;
void applyWaveSmooth (float* values, float smoothing) noexcept;
void applyClipMode (
    float* values, int32_t clipMode, bool unipolar, float threshold, float ratio, float makeup) noexcept;
void applyClipMode (float* values, const ClipSettings& clip) noexcept;
void applyPeakWidth (float* values, float width, float* out, float* magnitudes, int32_t* minima) noexcept;
void applySteps (float* values, int32_t steps) noexcept;
void applyWaveWarp (float* values, float warp, float* scratch) noexcept;
void applyWaveStretch (float* values, float stretch, float* scratch) noexcept;
void applyEdgeFade (float* values, int32_t points) noexcept;

// x -> 2x - 1, for a unipolar frame after the chain.
void mapUnipolarToBipolar (float* values) noexcept;

// The display order: pre-gain, FM, smoothing, clip, peak width, steps, warp, stretch, post-gain, edge
// fade, each only away from its neutral value.
void shapeWave (float* values, const ShapingSettings& settings, ShapingScratch& scratch) noexcept;

// Parameter conversions shared by the source model and the voice engine (v is the normalised 0..1
// value unless said).
namespace ShapingConversions
{
    float preGain (float v) noexcept; // 10^((100 v - 70) / 20), 0 at or below -100 dB
    float fmDepth (float v) noexcept; // 100 v²
    float fmRatio (float v) noexcept; // 7 v³ + 1
    float peakWidth (float v) noexcept; // 2^(-12 (v - 0.5))
    float warp (float v) noexcept; // 2^(-7 (v - 0.5)) - 1
    float stretch (float v) noexcept; // (2 v - 1) × 0.98
    float compressMakeup (float thresholdDb) noexcept; // 10^(-0.75 thr / 20), 0 at or below -100 dB
} // namespace ShapingConversions
