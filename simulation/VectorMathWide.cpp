// Compiled with AVX2 and FMA enabled (see CMakeLists.txt) and called only on machines that have both.
// It includes nothing but the intrinsics, SLEEF, the kernels and its own declarations, so that no
// inline function of a shared header is emitted here with instructions the baseline machine lacks.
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
#include "simulation/VectorMathWide.h"

namespace VectorMathWide
{
    // The same operations as the baseline loops (minimum, maximum, products and sums, each rounded on
    // its own), so the results are the same bits.
    int clampFinite (float* values, float limit, int count) noexcept
    {
        const auto high = _mm256_set1_ps (limit), low = _mm256_set1_ps (-limit);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto x = _mm256_loadu_ps (values + i);
            const auto bounded = _mm256_min_ps (_mm256_max_ps (x, low), high);
            _mm256_storeu_ps (values + i, _mm256_and_ps (_mm256_cmp_ps (x, x, _CMP_EQ_OQ), bounded));
        }
        return i;
    }

    int rotate (float* re, float* im, const float* c, const float* s, int count) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto r = _mm256_loadu_ps (re + i), m = _mm256_loadu_ps (im + i);
            const auto cv = _mm256_loadu_ps (c + i), sv = _mm256_loadu_ps (s + i);
            _mm256_storeu_ps (re + i, _mm256_sub_ps (_mm256_mul_ps (r, cv), _mm256_mul_ps (m, sv)));
            _mm256_storeu_ps (im + i, _mm256_add_ps (_mm256_mul_ps (r, sv), _mm256_mul_ps (m, cv)));
        }
        return i;
    }

    void fastTanh (const float* in, float* out, int count) noexcept
    {
        VectorMathWideKernels::fastTanh (in, out, count);
    }

    int intensity (const float* re, const float* im, float* out, int count) noexcept
    {
        int k = 0;
        for (; k + 8 <= count; k += 8)
        {
            const auto r = _mm256_loadu_ps (re + k), i = _mm256_loadu_ps (im + k);
            _mm256_storeu_ps (out + k, _mm256_fmadd_ps (r, r, _mm256_mul_ps (i, i)));
        }
        return k;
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

    // Four pairs at a time: (r, m) times (c, c) with (m, r) times (s, s) subtracted in the even lanes
    // and added in the odd ones, each product and sum rounded on its own as in the split rotation.
    int rotatePairs (float* pairs, const float* c, const float* s, int count) noexcept
    {
        const auto duplicate = _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3);
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const auto v = _mm256_loadu_ps (pairs + 2 * i);
            const auto cc = _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (_mm_loadu_ps (c + i)), duplicate);
            const auto ss = _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (_mm_loadu_ps (s + i)), duplicate);
            const auto swapped = _mm256_permute_ps (v, 0xB1);
            _mm256_storeu_ps (pairs + 2 * i, _mm256_addsub_ps (_mm256_mul_ps (v, cc), _mm256_mul_ps (swapped, ss)));
        }
        return i;
    }

    // The cubic read of the baseline code, product by product in the same order (no fused
    // multiply-adds in this file), eight positions at a time through gathers.
    int readFrame (const float* frame, const float* positions, const float* gains, float* out, int count) noexcept
    {
        const auto mask = _mm256_set1_epi32 (511), one = _mm256_set1_epi32 (1), two = _mm256_set1_epi32 (2);
        const auto half = _mm256_set1_ps (0.5f), oneAndHalf = _mm256_set1_ps (1.5f);
        const auto twoAndHalf = _mm256_set1_ps (2.5f), twice = _mm256_set1_ps (2.0f);
        const auto zero = _mm256_setzero_ps ();
        const auto read = [&] (__m256i idx) { return _mm256_i32gather_ps (frame, _mm256_and_si256 (idx, mask), 4); };

        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto p = _mm256_loadu_ps (positions + i);
            const auto idx = _mm256_cvttps_epi32 (p);
            const auto t = _mm256_sub_ps (p, _mm256_cvtepi32_ps (idx));
            const auto y0 = read (_mm256_sub_epi32 (idx, one));
            const auto y1 = read (idx);
            const auto y2 = read (_mm256_add_epi32 (idx, one));
            const auto y3 = read (_mm256_add_epi32 (idx, two));

            const auto a1 = _mm256_sub_ps (_mm256_mul_ps (half, y2), _mm256_mul_ps (half, y0));
            const auto a2 = _mm256_sub_ps (
                _mm256_add_ps (_mm256_sub_ps (y0, _mm256_mul_ps (twoAndHalf, y1)), _mm256_mul_ps (twice, y2)),
                _mm256_mul_ps (half, y3));
            const auto a3 = _mm256_add_ps (
                _mm256_sub_ps (_mm256_sub_ps (_mm256_mul_ps (oneAndHalf, y1), _mm256_mul_ps (half, y0)),
                    _mm256_mul_ps (oneAndHalf, y2)),
                _mm256_mul_ps (half, y3));
            auto v = _mm256_add_ps (_mm256_mul_ps (a3, t), a2);
            v = _mm256_add_ps (_mm256_mul_ps (v, t), a1);
            v = _mm256_add_ps (_mm256_mul_ps (v, t), y1);
            v = _mm256_mul_ps (v, _mm256_loadu_ps (gains + i));

            // Finite exactly when v - v is zero (infinities and NaNs give NaN).
            const auto finite = _mm256_cmp_ps (_mm256_sub_ps (v, v), zero, _CMP_EQ_OQ);
            _mm256_storeu_ps (out + i, _mm256_and_ps (finite, v));
        }
        return i;
    }
} // namespace VectorMathWide
