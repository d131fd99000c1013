// Compiled with AVX2 and FMA enabled (see CMakeLists.txt) and called only on machines that have both.
// It includes nothing but the intrinsics, SLEEF and the kernels, so that no inline function of a
// shared header is emitted here with instructions the baseline machine lacks.
#define VM_NAMESPACE VectorMathWideKernels
#define VM_WIDTH 8
#define VM_VECTOR __m256
#define VM_LOAD _mm256_loadu_ps
#define VM_STORE _mm256_storeu_ps
#define VM_SET1 _mm256_set1_ps
#define VM_MUL _mm256_mul_ps
#define VM_TANH Sleef_tanhf8_u10avx2
#define VM_EXP Sleef_expf8_u10avx2
#define VM_LOG Sleef_logf8_u10avx2
#define VM_POW Sleef_powf8_u10avx2
#define VM_SINCOS Sleef_sincosf8_u10avx2
#include "simulation/VectorMathKernels.h"

namespace VectorMathWide
{
    void tanh (const float* in, float* out, int count) noexcept
    {
        VectorMathWideKernels::tanh (in, out, count);
    }

    void exp (const float* in, float* out, int count) noexcept
    {
        VectorMathWideKernels::exp (in, out, count);
    }

    void log (const float* in, float* out, int count) noexcept
    {
        VectorMathWideKernels::log (in, out, count);
    }

    void pow (const float* in, float exponent, float* out, int count) noexcept
    {
        VectorMathWideKernels::pow (in, exponent, out, count);
    }

    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept
    {
        VectorMathWideKernels::sincosScaled (x, scale, cosOut, sinOut, count);
    }
} // namespace VectorMathWide
