#include "simulation/VectorMath.h"

#define VM_NAMESPACE VectorMathNarrow
#define VM_WIDTH 4
#define VM_VECTOR __m128
#define VM_LOAD _mm_loadu_ps
#define VM_STORE _mm_storeu_ps
#define VM_SET1 _mm_set1_ps
#define VM_MUL _mm_mul_ps
#define VM_TANH Sleef_tanhf4_u10
#define VM_EXP Sleef_expf4_u10
#define VM_LOG Sleef_logf4_u10
#define VM_POW Sleef_powf4_u10
#define VM_SINCOS Sleef_sincosf4_u10
#include "simulation/VectorMathKernels.h"

// The 8-wide variants live in their own translation unit, compiled for AVX2 and FMA; they are only
// called after the processor has been asked whether it has both.
namespace VectorMathWide
{
    void tanh (const float* in, float* out, int count) noexcept;
    void exp (const float* in, float* out, int count) noexcept;
    void log (const float* in, float* out, int count) noexcept;
    void pow (const float* in, float exponent, float* out, int count) noexcept;
    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept;
} // namespace VectorMathWide

namespace
{
    bool detectWideCode () noexcept
    {
        __builtin_cpu_init ();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }

    const bool wideCodeAvailable = detectWideCode ();
    bool wideCode = wideCodeAvailable;
} // namespace

namespace VectorMath
{
    void tanh (const float* in, float* out, int count) noexcept
    {
        wideCode ? VectorMathWide::tanh (in, out, count) : VectorMathNarrow::tanh (in, out, count);
    }

    void exp (const float* in, float* out, int count) noexcept
    {
        wideCode ? VectorMathWide::exp (in, out, count) : VectorMathNarrow::exp (in, out, count);
    }

    void log (const float* in, float* out, int count) noexcept
    {
        wideCode ? VectorMathWide::log (in, out, count) : VectorMathNarrow::log (in, out, count);
    }

    void pow (const float* in, float exponent, float* out, int count) noexcept
    {
        wideCode ? VectorMathWide::pow (in, exponent, out, count) : VectorMathNarrow::pow (in, exponent, out, count);
    }

    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept
    {
        wideCode ? VectorMathWide::sincosScaled (x, scale, cosOut, sinOut, count)
                 : VectorMathNarrow::sincosScaled (x, scale, cosOut, sinOut, count);
    }

    bool usesWideCode () noexcept
    {
        return wideCode;
    }

    void selectWideCode (bool wanted) noexcept
    {
        wideCode = wanted && wideCodeAvailable;
    }
} // namespace VectorMath
