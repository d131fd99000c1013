#pragma once

// Transcendental functions over whole arrays, vectorised (SLEEF, about 1 ulp). The baseline build uses
// 4-wide SSE code; machines with AVX2 and FMA get 8-wide code, chosen once at start-up. Results agree
// with the C library's to about one ulp. Nothing here allocates, locks or waits.
namespace VectorMath
{
    // values[i] = tanh (values[i]).
    void tanh (float* values, int count) noexcept;

    // cosOut[i] = cos (scale × x[i]), sinOut[i] = sin (scale × x[i]); the product is rounded to float
    // first, as a scalar loop would.
    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept;

    // True when the 8-wide code is in use on this machine.
    bool usesWideCode () noexcept;
} // namespace VectorMath
