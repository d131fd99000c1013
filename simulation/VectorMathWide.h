#pragma once

// The 8-wide variants of the vector math live in their own translation unit, compiled for AVX2 and
// FMA; they are only called after the processor has been asked whether it has both. This header
// declares them and holds nothing else, so that the wide translation unit can include it without
// emitting any shared inline function with instructions the baseline machine lacks.
namespace VectorMathWide
{
    // These four work on whole groups of eight (four pairs) and return how many values (pairs) they
    // did; the caller does the rest with the baseline code.
    int clampFinite (float* values, float limit, int count) noexcept;
    int rotate (float* re, float* im, const float* c, const float* s, int count) noexcept;
    int intensity (const float* re, const float* im, float* out, int count) noexcept;
    int rotatePairs (float* pairs, const float* c, const float* s, int count) noexcept;
    // Reads whole groups of eight and returns how many values it wrote; the caller reads the rest.
    int readFrame (const float* frame, const float* positions, const float* gains, float* out, int count) noexcept;

    void fastTanh (const float* in, float* out, int count) noexcept;
    void tanh (const float* in, float* out, int count) noexcept;
    void exp (const float* in, float* out, int count) noexcept;
    void log (const float* in, float* out, int count) noexcept;
    void pow (const float* in, float exponent, float* out, int count) noexcept;
    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept;
} // namespace VectorMathWide
