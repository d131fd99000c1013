#pragma once

// Transcendental functions over whole arrays, vectorised (SLEEF, within 1 ulp of the exact result).
// The baseline build uses 4-wide SSE code; machines with AVX2 and FMA get 8-wide code, chosen once at
// start-up. Input and output may be the same array. Nothing here allocates, locks or waits.
namespace VectorMath
{
    void tanh (const float* in, float* out, int count) noexcept;
    // tanh within 8e-8 absolute (about -140 dB of a full-scale frame), at a fraction of the cost; the
    // same bits on both widths.
    void fastTanh (const float* in, float* out, int count) noexcept;
    // Clamps every value to ±limit, a NaN becoming 0.
    void clampFinite (float* values, float limit, int count) noexcept;
    // Multiplies every point of a split complex array by cos φ + i sin φ: re c - im s, re s + im c.
    void rotate (float* re, float* im, const float* c, const float* s, int count) noexcept;
    // The same for an interleaved array of count (re, im) pairs.
    void rotatePairs (float* pairs, const float* c, const float* s, int count) noexcept;
    // out[i] = re[i]² + im[i]², rounded once (a fused multiply-add of re² onto the rounded im²).
    void intensity (const float* re, const float* im, float* out, int count) noexcept;
    void exp (const float* in, float* out, int count) noexcept;
    void log (const float* in, float* out, int count) noexcept;
    // out[i] = in[i] ^ exponent.
    void pow (const float* in, float exponent, float* out, int count) noexcept;

    // cosOut[i] = cos (scale × x[i]), sinOut[i] = sin (scale × x[i]); the product is rounded to float
    // first, as a scalar loop would.
    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept;

    // Four-point cubic (Catmull-Rom) read of a 512-point frame at index idx plus fraction t; indices
    // wrap modulo 512.
    inline float readFrameAt (const float* frame, int idx, float t) noexcept
    {
        constexpr int mask = 511;
        const auto y0 = frame[(idx - 1) & mask];
        const auto y1 = frame[idx & mask];
        const auto y2 = frame[(idx + 1) & mask];
        const auto y3 = frame[(idx + 2) & mask];
        const auto a1 = 0.5f * y2 - 0.5f * y0;
        const auto a2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const auto a3 = 1.5f * y1 - 0.5f * y0 - 1.5f * y2 + 0.5f * y3;
        return ((a3 * t + a2) * t + a1) * t + y1;
    }

    // out[i] = readFrameAt (frame, (int) positions[i], fraction) × gains[i] for a 512-point frame, a
    // product that is not finite becoming 0; the same bits on both widths.
    void readFrame (const float* frame, const float* positions, const float* gains, float* out, int count) noexcept;

    inline void tanh (float* values, int count) noexcept
    {
        tanh (values, values, count);
    }

    // True when the 8-wide code is in use on this machine.
    bool usesWideCode () noexcept;

    // For tests of both widths: false selects the baseline code, true the 8-wide code where the
    // machine has it. Not for use while other threads call these functions.
    void selectWideCode (bool wanted) noexcept;
} // namespace VectorMath
