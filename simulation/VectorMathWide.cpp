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
#define VM_ADD _mm256_add_ps
#define VM_SUB _mm256_sub_ps
#define VM_DIV _mm256_div_ps
#define VM_MAX _mm256_max_ps
#define VM_MOVEMASK _mm256_movemask_ps
#define VM_ALL_LANES 0xFF
#define VM_MIN _mm256_min_ps
#define VM_AND _mm256_and_ps
#define VM_ANDNOT _mm256_andnot_ps
#define VM_OR _mm256_or_ps
#define VM_LESS(x, y) _mm256_cmp_ps (x, y, _CMP_LT_OQ)
#define VM_ROUND_TO_INT _mm256_cvtps_epi32
#define VM_INT_TO_FLOAT _mm256_cvtepi32_ps
#define VM_SCALE_BY_POWER_OF_TWO(v, n) _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (v), _mm256_slli_epi32 (n, 23)))
#include "simulation/VectorMathKernels.h"

namespace VectorMathWide
{
    // The same operations as the baseline loops (minimum, maximum, products and sums, each rounded on
    // its own), so the results are the same bits.
    void clampFinite (float* values, float limit, int count) noexcept
    {
        const auto high = _mm256_set1_ps (limit), low = _mm256_set1_ps (-limit);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto x = _mm256_loadu_ps (values + i);
            const auto bounded = _mm256_min_ps (_mm256_max_ps (x, low), high);
            _mm256_storeu_ps (values + i, _mm256_and_ps (_mm256_cmp_ps (x, x, _CMP_EQ_OQ), bounded));
        }
        for (; i < count; ++i)
        {
            const auto x = values[i];
            const auto bounded = x < -limit ? -limit : (limit < x ? limit : x);
            values[i] = x == x ? bounded : 0.0f;
        }
    }

    void rotate (float* re, float* im, const float* c, const float* s, int count) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto r = _mm256_loadu_ps (re + i), m = _mm256_loadu_ps (im + i);
            const auto cv = _mm256_loadu_ps (c + i), sv = _mm256_loadu_ps (s + i);
            _mm256_storeu_ps (re + i, _mm256_sub_ps (_mm256_mul_ps (r, cv), _mm256_mul_ps (m, sv)));
            _mm256_storeu_ps (im + i, _mm256_add_ps (_mm256_mul_ps (r, sv), _mm256_mul_ps (m, cv)));
        }
        for (; i < count; ++i)
        {
            const auto r = re[i];
            const auto m = im[i];
            re[i] = r * c[i] - m * s[i];
            im[i] = r * s[i] + m * c[i];
        }
    }

    void fastTanh (const float* in, float* out, int count) noexcept
    {
        VectorMathWideKernels::fastTanh (in, out, count);
    }

    void intensity (const float* re, const float* im, float* out, int count) noexcept
    {
        int k = 0;
        for (; k + 8 <= count; k += 8)
        {
            const auto r = _mm256_loadu_ps (re + k), i = _mm256_loadu_ps (im + k);
            _mm256_storeu_ps (out + k, _mm256_fmadd_ps (r, r, _mm256_mul_ps (i, i)));
        }
        for (; k < count; ++k)
        {
            const auto r = _mm_set_ss (re[k]), i = _mm_set_ss (im[k]);
            out[k] = _mm_cvtss_f32 (_mm_fmadd_ss (r, r, _mm_mul_ss (i, i)));
        }
    }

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
