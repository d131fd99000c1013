#include "simulation/VectorMath.h"

#include <cmath>
#include <immintrin.h>
#include <sleef.h>

// The 8-wide variants live in their own translation unit, compiled for AVX2 and FMA; they are only
// called after the processor has been asked whether it has both.
namespace VectorMathWide
{
    void tanh (float* values, int count) noexcept;
    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept;
} // namespace VectorMathWide

namespace
{
    bool detectWideCode () noexcept
    {
        __builtin_cpu_init ();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }

    const bool wideCode = detectWideCode ();

    void tanhNarrow (float* values, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps (values + i, Sleef_tanhf4_u10 (_mm_loadu_ps (values + i)));
        for (; i < count; ++i)
            values[i] = std::tanh (values[i]);
    }

    void sincosNarrow (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept
    {
        const auto s = _mm_set1_ps (scale);
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const auto r = Sleef_sincosf4_u10 (_mm_mul_ps (_mm_loadu_ps (x + i), s));
            _mm_storeu_ps (sinOut + i, r.x);
            _mm_storeu_ps (cosOut + i, r.y);
        }
        for (; i < count; ++i)
        {
            const float phase = scale * x[i];
            cosOut[i] = std::cos (phase);
            sinOut[i] = std::sin (phase);
        }
    }
} // namespace

namespace VectorMath
{
    void tanh (float* values, int count) noexcept
    {
        if (wideCode)
            VectorMathWide::tanh (values, count);
        else
            tanhNarrow (values, count);
    }

    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept
    {
        if (wideCode)
            VectorMathWide::sincosScaled (x, scale, cosOut, sinOut, count);
        else
            sincosNarrow (x, scale, cosOut, sinOut, count);
    }

    bool usesWideCode () noexcept
    {
        return wideCode;
    }
} // namespace VectorMath
