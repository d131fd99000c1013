/*
 * Turns a complex frame of waveSize points into one real wave and reshapes it in place.
 * extractValues either copies one part or merges both through combineValues, then optionally takes
 * magnitudes; isUnipolar reports when that result is treated as non-negative. shapeWave runs the
 * stages in a fixed order: pre-gain, FM, smoothing, clipping, peak width, steps, warp, stretch,
 * post-gain and edge fade. The stages that resample share one scratch array, and each copies its
 * result back before the next begins. ShapingConversions turns 0..1 parameter values into the
 * units these stages take.
 */
#include "simulation/WaveShaping.h"

#include "simulation/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    constexpr int lastIndex = waveSize - 1;
    constexpr float pi = std::numbers::pi_v<float>;

    bool isNeutralFactor (float factor) noexcept
    {
        // Written as !(difference > tolerance), so NaN also counts as neutral and the stage is
        // skipped; the same holds for offsets.
        return !(std::abs (factor - 1.0f) > 1.0e-6f);
    }
    bool isNeutralOffset (float value) noexcept
    {
        return !(std::abs (value) > 1.0e-6f);
    }

    // a[j] + f (a[j'] - a[j]) as one fused multiply-add.
    float lerp (const float* a, int j, int jNext, float f) noexcept
    {
        return std::fma (f, a[jNext] - a[j], a[j]);
    }

    // A read position clamped into 0..511; NaN lands on 0 instead of an undefined conversion.
    float clampPosition (float p) noexcept
    {
        return p >= 0.0f ? std::min (p, (float)lastIndex) : 0.0f;
    }

    void scaleValues (float* values, float factor) noexcept
    {
        for (int k = 0; k < waveSize; ++k)
            values[k] *= factor;
    }

    void copyBack (float* values, const float* scratch) noexcept
    {
        std::memcpy (values, scratch, sizeof (float) * waveSize);
    }

    // r to the integer power n by repeated squaring; (1/r)^|n| for negative n, 1 for n = 0.
    float integerPower (float r, float n) noexcept
    {
        // Beyond 2^62 every float is even and the result has long since left the float range.
        auto exponent = (uint64_t)std::min (std::abs (n), 4.0e18f);
        // A negative exponent inverts the base first: r = -2 with n = -3 gives base -0.5, and the
        // two set bits yield -0.125.
        double base = n < 0.0f ? 1.0 / (double)r : (double)r;
        double result = 1.0;
        // Square-and-multiply: one multiply per set bit of the exponent and one squaring per bit,
        // done in double.
        while (exponent != 0)
        {
            if ((exponent & 1u) != 0)
                result *= base;
            base *= base;
            exponent >>= 1;
        }
        return (float)result;
    }

    float combinePower (float r, float i) noexcept
    {
        // A zero exponent gives 1 before anything else, and a near-zero base gives 0 even for
        // negative exponents, so no infinity appears.
        if (std::abs (i) < 1.0e-12f)
            return 1.0f;
        if (std::abs (r) < 1.0e-20f)
            return 0.0f;
        const auto n = std::nearbyint (i);
        // A negative base with a near-integer exponent keeps its real, signed result and is not
        // clamped: r = -2 with i = 3 gives -8.
        if (r < 0.0f && std::abs (i - n) <= 1.0e-4f)
            return integerPower (r, n);
        // Every other case uses |r|^i clamped to 2^±3 and keeps the sign of r: r = -2 with i = 0.5
        // gives -1.414, while r = 2 with i = 10 gives 8.
        const auto l = std::clamp (std::log2 (std::max (std::abs (r), 1.0e-6f)) * i, -3.0f, 3.0f);
        return std::copysign (std::exp2 (l), r);
    }

    float combineLogRatio (float r, float i) noexcept
    {
        // Computes ln|r| - ln|i|, negated when the signs differ: r = e with i = 1 gives 1, and r =
        // -e gives -1. Zeros are floored at 1e-20, so neither logarithm is infinite.
        const auto s = r * i >= 0.0f ? 1.0f : -1.0f;
        return (std::log (std::max (std::abs (r), 1.0e-20f)) - std::log (std::max (std::abs (i), 1.0e-20f))) * s;
    }

    float combineQuotient (float r, float i) noexcept
    {
        // A negative zero counts as positive here: i < 0 is false for it.
        const auto divisor = std::abs (i) < 1.0e-20f ? (i < 0.0f ? -1.0e-20f : 1.0e-20f) : i;
        // A divisor below 1e-20 in magnitude is replaced by ±1e-20, so 1 divided by zero gives
        // 1e20.
        return r / divisor;
    }

    float combineHarmonicMean (float r, float i) noexcept
    {
        const auto sum = r + i;
        // Computes 2ri / (r + i): r = 1 with i = 3 gives 1.5; opposite values that cancel give 0.
        return std::abs (sum) < 1.0e-20f ? 0.0f : 2.0f * r * i / sum;
    }

    float combineSoftmax (float r, float i) noexcept
    {
        const auto m = std::max (r, i);
        // Computes log(e^r + e^i) with the larger value factored out, so exp never overflows. r =
        // i = 0 gives ln 2 ≈ 0.693, and the result never falls below max(r, i).
        return m + std::log (std::exp (i - m) + std::exp (r - m));
    }

    template <typename Combine>
    void combineEach (float* out, const float* real, const float* imag, Combine combine) noexcept
    {
        for (int k = 0; k < waveSize; ++k)
            out[k] = combine (real[k], imag[k]);
    }

    float foldUnipolar (float x) noexcept
    {
        const auto a = std::abs (std::fmod (x, 2.0f));
        // Folds back at 0 and 1: 1.5 gives 0.5, -0.3 gives 0.3 and 2.5 gives 0.5.
        return a <= 1.0f ? a : 2.0f - a;
    }

    float foldBipolar (float x) noexcept
    {
        const auto a = std::abs (std::fmod (x + 1.0f, 4.0f));
        // Folds back at ±1: 1.5 gives 0.5, -1.5 gives -0.5, and 0.3 passes unchanged.
        return a <= 2.0f ? a - 1.0f : 3.0f - a;
    }

    // Above the threshold the level in dB is divided by the ratio: 10^(v/20) with
    // v = (20 log10 t - thr) / ratio + thr, which is t^(1/ratio) × 10^(thr (1 - 1/ratio) / 20). Written
    // that way it costs a power (two square roots at the usual ratio 4) instead of a logarithm and a power.
    template <typename Root>
    void compressAboveThreshold (float* values, float threshold, float ratio, Root root) noexcept
    {
        // Levels are floored at -70 dB; at or below -100 dB the output is silent.
        constexpr float lowestMagnitude = 3.16227766e-4f;
        constexpr float silentMagnitude = 1.0e-5f;
        const auto thresholdMagnitude = std::pow (10.0f, threshold / 20.0f);
        // At a threshold of -20 dB and ratio 4, thresholdMagnitude is 0.1 and scale is 10^-0.75 ≈
        // 0.178, so a full-scale 1.0 leaves at 0.178, which is -15 dB.
        const auto scale = std::pow (10.0f, threshold * (1.0f - 1.0f / ratio) / 20.0f);
        for (int k = 0; k < waveSize; ++k)
        {
            const auto x = values[k];
            const auto t = std::max (std::abs (x), lowestMagnitude);
            // Values at or below the threshold stay as they are; a NaN compares false here and is
            // kept too.
            if (!(t > thresholdMagnitude))
                continue;
            auto magnitude = root (t) * scale;
            // Results at or below -100 dB are zeroed, and the sign of the input is put back.
            magnitude = magnitude <= silentMagnitude ? 0.0f : magnitude;
            values[k] = x < 0.0f ? -magnitude : magnitude;
        }
    }

    void compress (float* values, float threshold, float ratio) noexcept
    {
        // The comparison is exact: only a ratio of exactly 4 takes the two-square-root path, and
        // every other ratio uses pow with 1 / ratio.
        if (ratio == 4.0f)
            compressAboveThreshold (values, threshold, ratio, [] (float t) { return std::sqrt (std::sqrt (t)); });
        else
            compressAboveThreshold (
                values, threshold, ratio, [exponent = 1.0f / ratio] (float t) { return std::pow (t, exponent); });
    }

    void normalize (float* values) noexcept
    {
        auto peak = 0.0f;
        for (int k = 0; k < waveSize; ++k)
            peak = std::max (peak, std::abs (values[k]));
        // An all-zero or non-finite peak leaves the wave unchanged; NaN entries never become the
        // peak, since std::max keeps its first argument when the comparison fails.
        if (peak > 1.0e-12f && std::isfinite (peak))
            scaleValues (values, 1.0f / peak);
    }

    void smoothForward (float* x, float a, float b) noexcept
    {
        // Starts the filter state at the first value, so with a + b = 1 the first output equals
        // the input.
        auto y = x[0];
        for (int k = 0; k < waveSize; ++k)
            x[k] = y = a * y + b * x[k];
    }

    void smoothBackward (float* x, float a, float b) noexcept
    {
        // Runs the same filter from the end, so the lag of the forward pass is offset in the other
        // direction.
        auto y = x[lastIndex];
        for (int k = lastIndex; k >= 0; --k)
            x[k] = y = a * y + b * x[k];
    }

    // Lobe boundaries: 0, every interior local minimum of the magnitudes, 511. Returns their count.
    int findLobeBoundaries (const float* mag, int32_t* boundaries) noexcept
    {
        int count = 0;
        // Writes up to waveSize entries: 0, at most 510 interior points, and 511. With <=, a flat
        // run makes every point in it a boundary.
        boundaries[count++] = 0;
        for (int k = 1; k < lastIndex; ++k)
            if (mag[k] <= mag[k - 1] && mag[k] <= mag[k + 1])
                boundaries[count++] = k;
        boundaries[count++] = lastIndex;
        return count;
    }

    void reshapeLobe (const float* mag, float* out, int s, int e, float width, float b) noexcept
    {
        // d and g are the magnitudes at the lobe's start and end, q is the first index of its
        // highest point, and f is that height.
        const auto d = mag[s];
        const auto g = mag[e];
        auto q = s;
        for (int k = s + 1; k <= e; ++k)
            if (mag[k] > mag[q])
                q = k;
        const auto f = mag[q];

        for (int k = s; k <= e; ++k)
        {
            // Points up to the peak are measured from the start value, and later points from the
            // end value.
            const auto base = k <= q ? d : g;
            const auto range = f - base;
            const auto t = range > 1.0e-20f ? std::clamp ((mag[k] - base) / range, 0.0f, 1.0f) : 0.0f;
            // t^width × range rebuilds the rise, while the base is weighted from b at t = 0 to 1
            // at t = 1, so the peak stays at f. With width 2 and t = 0.5, the result is 0.25 ×
            // range + 0.75 × base.
            out[k] = std::min (f, std::pow (t, width) * range + (b + (1.0f - b) * t) * base);
        }
    }
} // namespace

bool isUnipolar (const ValueSettings& settings) noexcept
{
    const auto combinedIsUnipolar = settings.combinedMode == (int32_t)CombinedMode::intensity
        || settings.combinedMode == (int32_t)CombinedMode::softmax;
    // Taking magnitudes makes any mode non-negative; otherwise the result is treated as
    // non-negative only when both parts are combined through intensity or softmax.
    return settings.absValues || (settings.valueMode != 1 && combinedIsUnipolar);
}

void extractValues (float* out, const float* real, const float* imag, const ValueSettings& settings) noexcept
{
    // memmove is used, so out may be the same array as the chosen part.
    if (settings.valueMode == 1)
        std::memmove (out, settings.useImaginary ? imag : real, sizeof (float) * waveSize);
    else
        combineValues (out, real, imag, settings.combinedMode);

    if (settings.absValues)
        for (int k = 0; k < waveSize; ++k)
            out[k] = std::abs (out[k]);
}

void combineValues (float* out, const float* real, const float* imag, int32_t combinedMode) noexcept
{
    switch ((CombinedMode)combinedMode)
    {
    case CombinedMode::intensity:
        VectorMath::intensity (real, imag, out, waveSize);
        break;
    case CombinedMode::difference:
        combineEach (out, real, imag, [] (float r, float i) { return r - i; });
        break;
    case CombinedMode::quotient:
        combineEach (out, real, imag, combineQuotient);
        break;
    case CombinedMode::power:
        combineEach (out, real, imag, combinePower);
        break;
    case CombinedMode::logRatio:
        combineEach (out, real, imag, combineLogRatio);
        break;
    case CombinedMode::symmetricMod:
        // r is wrapped by the period |i| into (-1, 1]; a period below 1e-6 returns r unscaled.
        combineEach (out, real, imag, [] (float r, float i) { return wrapSymmetric (r, i, 1.0e-6f); });
        break;
    case CombinedMode::mean:
        combineEach (out, real, imag, [] (float r, float i) { return (r + i) * 0.5f; });
        break;
    case CombinedMode::angle:
        combineEach (out, real, imag, [] (float r, float i) { return std::atan2 (i, r) / pi; });
        break;
    case CombinedMode::maximum:
        combineEach (out, real, imag, [] (float r, float i) { return std::max (r, i); });
        break;
    case CombinedMode::harmonicMean:
        combineEach (out, real, imag, combineHarmonicMean);
        break;
    case CombinedMode::softmax:
        combineEach (out, real, imag, combineSoftmax);
        break;
    default:
        // An unknown mode leaves nothing stale behind.
        std::fill (out, out + waveSize, 0.0f);
        break;
    }
}

float wrapSymmetric (float x, float m, float eps) noexcept
{
    const auto a = std::abs (m);
    if (a < eps)
        return x;
    // d lands in [-a/2, a/2], and the two corrections make that interval half-open. With m = 4, x
    // = 2 and x = -2 both give d = 2 and thus 1, while x = 7 gives d = -1 and thus -0.5.
    auto d = x - std::nearbyint (x / a) * a;
    if (d <= -a * 0.5f)
        d += a;
    if (d > a * 0.5f)
        d -= a;
    return d * 2.0f / a;
}

void applyGain (float* values, float gain) noexcept
{
    if (!isNeutralFactor (gain))
        scaleValues (values, gain);
}

void applyWaveFM (float* values, float depth, float ratio, float* scratch) noexcept
{
    // Depth never exceeds 100 points, which keeps every read position within one wrap of the frame.
    if (!(depth > 0.0f) || !std::isfinite (ratio))
        return;
    depth = std::min (depth, 100.0f);

    // s and c hold sin(nθ) and cos(nθ) and advance by one rotation per point instead of calling
    // sin each time; θ places ratio full cycles across the frame.
    const auto theta = 2.0f * pi * ratio / (float)waveSize;
    const auto stepCos = std::cos (theta);
    const auto stepSin = std::sin (theta);
    auto s = 0.0f;
    auto c = 1.0f;
    for (int n = 0; n < waveSize; ++n)
    {
        // The read position swings by up to depth points: with ratio 1 and depth 10, output 128
        // reads from point 138.
        auto p = (float)n + depth * s;
        if (p >= (float)waveSize)
            p -= (float)waveSize;
        else if (p < 0.0f)
            p += (float)waveSize;
        // A p just below zero rounds up to exactly 512 when wrapped; wrap it again.
        if (p >= (float)waveSize)
            p -= (float)waveSize;

        const auto j = (int)p;
        // The frame is read as periodic: past the last point, interpolation continues into point
        // 0.
        scratch[n] = lerp (values, j, j == lastIndex ? 0 : j + 1, p - (float)j);

        const auto nextS = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = nextS;
    }
    // Results go to scratch first because the later reads must still see the unmodified values.
    copyBack (values, scratch);
}

void applyWaveSmooth (float* values, float smoothing) noexcept
{
    if (!(smoothing > 0.0f))
        return;
    // A smoothing of 1 gives a = 0.8 and b = 0.2; two forward-and-backward passes widen the
    // smoothing.
    const auto a = 0.8f * smoothing;
    const auto b = 1.0f - a;
    for (int pass = 0; pass < 2; ++pass)
    {
        smoothForward (values, a, b);
        smoothBackward (values, a, b);
    }
}

void applyClipMode (float* values, int32_t clipMode, bool unipolar, float threshold, float ratio, float makeup) noexcept
{
    switch ((ClipMode)clipMode)
    {
    case ClipMode::hardClip:
        for (int k = 0; k < waveSize; ++k)
            values[k] = std::clamp (values[k], -1.0f, 1.0f);
        break;
    case ClipMode::softClip:
        for (int k = 0; k < waveSize; ++k)
            values[k] = std::tanh (values[k]);
        break;
    case ClipMode::fold:
        // The flag selects folding into [0, 1] or into [-1, 1].
        if (unipolar)
            for (int k = 0; k < waveSize; ++k)
                values[k] = foldUnipolar (values[k]);
        else
            for (int k = 0; k < waveSize; ++k)
                values[k] = foldBipolar (values[k]);
        break;
    case ClipMode::normalize:
        normalize (values);
        break;
    case ClipMode::compress:
        compress (values, threshold, ratio);
        // Makeup is applied only for thresholds below 0 dB, while compression itself runs for any
        // threshold.
        if (threshold < 0.0f)
            scaleValues (values, makeup);
        break;
    default:
        break;
    }
}

void applyClipMode (float* values, const ClipSettings& clip) noexcept
{
    applyClipMode (values, clip.mode, clip.unipolar, clip.threshold, clip.ratio, clip.makeup);
}

void applyPeakWidth (float* values, float width, float* out, float* magnitudes, int32_t* minima) noexcept
{
    // A width of 1, or NaN, leaves the wave untouched.
    if (isNeutralFactor (width))
        return;

    for (int k = 0; k < waveSize; ++k)
        magnitudes[k] = std::abs (values[k]);

    const auto count = findLobeBoundaries (magnitudes, minima);
    // This is the floor factor for lobe bases: width 2 gives 0.5, and width 0.5 gives about 1.41,
    // which reshapeLobe then caps at the peak.
    const auto b = std::pow (0.5f, width - 1.0f);
    // A boundary shared by two lobes keeps the value of the later lobe.
    for (int lobe = 0; lobe + 1 < count; ++lobe)
        reshapeLobe (magnitudes, out, minima[lobe], minima[lobe + 1], width, b);

    // out holds the reshaped magnitudes; each point takes back the sign of its original value.
    for (int k = 0; k < waveSize; ++k)
        values[k] = std::copysign (out[k], values[k]);
}

void applySteps (float* values, int32_t steps) noexcept
{
    // Step counts outside 1..24 leave the wave unchanged.
    if (steps < 1 || steps >= 25)
        return;
    // Quantizes as floor(x × n) / n: n = 4 sends 0.3 to 0.25 and -0.3 to -0.5.
    const auto n = (float)steps;
    const auto inverse = 1.0f / n;
#if defined(__SSE2__)
    // floor through a truncating integer conversion, four values at a time. Magnitudes of 2^23 and more
    // are whole numbers already and pass unchanged, as does NaN.
    const auto scale = _mm_set1_ps (n);
    const auto step = _mm_set1_ps (inverse);
    const auto wholeAbove = _mm_set1_ps (8388608.0f);
    const auto one = _mm_set1_ps (1.0f);
    const auto signBit = _mm_set1_ps (-0.0f);
    // The loop steps by four, so waveSize must be a multiple of four.
    for (int k = 0; k < waveSize; k += 4)
    {
        const auto x = _mm_mul_ps (_mm_loadu_ps (values + k), scale);
        // Clamped to ±2^23 so the truncating conversion stays within the 32-bit integer range.
        const auto bounded = _mm_min_ps (_mm_max_ps (x, _mm_sub_ps (_mm_setzero_ps (), wholeAbove)), wholeAbove);
        const auto truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (bounded));
        // Truncation rounds negatives toward zero; subtracting 1 where the truncated value exceeds
        // the input turns this into floor, so -1.2 truncates to -1 and becomes -2.
        const auto floored = _mm_sub_ps (truncated, _mm_and_ps (_mm_cmplt_ps (bounded, truncated), one));
        const auto small = _mm_cmplt_ps (_mm_andnot_ps (signBit, x), wholeAbove);
        // Lanes with a magnitude below 2^23 take the floored value, and the rest keep x.
        const auto result = _mm_or_ps (_mm_and_ps (small, floored), _mm_andnot_ps (small, x));
        _mm_storeu_ps (values + k, _mm_mul_ps (result, step));
    }
#else
    for (int k = 0; k < waveSize; ++k)
        values[k] = std::floor (values[k] * n) * inverse;
#endif
}

void applyWaveWarp (float* values, float warp, float* scratch) noexcept
{
    if (isNeutralOffset (warp))
        return;
    const auto step = 1.0f / (float)lastIndex;
    for (int i = 0; i < waveSize; ++i)
    {
        // u runs from -1 to 1 across the frame, and |u|^warp × u keeps the ends fixed while
        // bending the middle; 255.5 maps the result back to 0..511. With warp 1, u = 0.5 reads
        // position ≈ 319.4.
        const auto u = 2.0f * (float)i * step - 1.0f;
        const auto p = clampPosition ((std::pow (std::abs (u), warp) * u + 1.0f) * 255.5f);
        // j stops at 510 so that j + 1 stays in range; at p = 511 the fraction is 1 and the last
        // point is returned.
        const auto j = std::min ((int)p, lastIndex - 1);
        scratch[i] = lerp (values, j, j + 1, p - (float)j);
    }
    copyBack (values, scratch);
}

void applyWaveStretch (float* values, float stretch, float* scratch) noexcept
{
    if (isNeutralOffset (stretch))
        return;
    const auto stretchesEnd = stretch > 0.0f;
    // The exponent is at least 1 for either sign: stretch 0.5 reads x² × 511 from the start, and
    // stretch -0.5 mirrors that from the end. The max keeps a stretch of 1 or more from dividing
    // by zero.
    const auto e = stretchesEnd ? 1.0f / std::max (1.0f - stretch, 1.0e-6f) : 1.0f / (1.0f + stretch);
    for (int i = 0; i < waveSize; ++i)
    {
        const auto x = (float)i / (float)waveSize;
        const auto p = clampPosition (
            stretchesEnd ? std::pow (x, e) * (float)lastIndex : (1.0f - std::pow (1.0f - x, e)) * (float)lastIndex);
        const auto j = (int)p;
        scratch[i] = lerp (values, j, j == lastIndex ? 0 : j + 1, p - (float)j);
    }
    copyBack (values, scratch);
}

void applyEdgeFade (float* values, int32_t points) noexcept
{
    if (points < 1)
        return;
    // The fade covers at most half the frame, so the two ends never overlap.
    const auto m = std::min (points, waveSize / 2);
    const auto step = m < 2 ? 0.0f : 1.0f / (float)(m - 1);
    for (int i = 0; i < m; ++i)
    {
        const auto t = (float)i * step;
        // This is smoothstep, 3t² - 2t³: four points give weights 0, 0.259, 0.741 and 1, while a
        // single point zeroes only the two ends.
        const auto w = (3.0f - 2.0f * t) * t * t;
        values[i] *= w;
        values[lastIndex - i] *= w;
    }
}

void mapUnipolarToBipolar (float* values) noexcept
{
    // Maps 0..1 to -1..1: 0.25 gives -0.5.
    for (int k = 0; k < waveSize; ++k)
        values[k] = 2.0f * values[k] - 1.0f;
}

void shapeWave (float* values, const ShapingSettings& settings, ShapingScratch& scratch) noexcept
{
    // FM, peak width, warp and stretch all borrow scratch.values; this works because each stage is
    // done with it before the next call starts.
    applyGain (values, settings.preGain);
    applyWaveFM (values, settings.fmDepth, settings.fmRatio, scratch.values.data ());
    applyWaveSmooth (values, settings.smooth);
    applyClipMode (values, settings.clip);
    applyPeakWidth (values, settings.peakWidth, scratch.values.data (), scratch.magnitudes.data (), scratch.minima);
    applySteps (values, settings.steps);
    applyWaveWarp (values, settings.warp, scratch.values.data ());
    applyWaveStretch (values, settings.stretch, scratch.values.data ());
    applyGain (values, settings.postGain);
    applyEdgeFade (values, settings.edgeFade);
}

namespace ShapingConversions
{
    namespace
    {
        float decibelsToGain (float db) noexcept
        {
            // -100 dB or lower gives exactly 0.
            return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
        }
    } // namespace

    float preGain (float v) noexcept
    {
        // v = 0.7 gives 0 dB, a gain of 1; v = 0 gives -70 dB and v = 1 gives +30 dB.
        return decibelsToGain (100.0f * v - 70.0f);
    }
    float fmDepth (float v) noexcept
    {
        // Quadratic over 0..100 points: v = 0.5 gives 25.
        return 100.0f * v * v;
    }
    float fmRatio (float v) noexcept
    {
        // Cubic over 1..8: v = 0.5 gives 1.875.
        return 7.0f * v * v * v + 1.0f;
    }
    float peakWidth (float v) noexcept
    {
        // v = 0.5 gives the neutral 1; v = 0 gives 64 and v = 1 gives 1/64.
        return std::exp2 (-12.0f * (v - 0.5f));
    }
    float warp (float v) noexcept
    {
        // v = 0.5 gives 0; v = 0 gives about 10.31 and v = 1 about -0.912.
        return std::exp2 (-7.0f * (v - 0.5f)) - 1.0f;
    }
    float stretch (float v) noexcept
    {
        // Limited to ±0.98, which keeps the exponent in applyWaveStretch finite.
        return (2.0f * v - 1.0f) * 0.98f;
    }
    float compressMakeup (float thresholdDb) noexcept
    {
        // Cancels the loss at ratio 4: a threshold of -20 dB gives 15 dB, and 0.178 × 10^(15/20)
        // brings a full-scale value back to 1.
        return decibelsToGain (-0.75f * thresholdDb);
    }
} // namespace ShapingConversions
