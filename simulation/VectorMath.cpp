/*
 * Routes each array operation either to 4-wide SSE code or to 8-wide AVX2 and FMA code, using a
 * flag set at start-up from CPU detection that tests may change. The 4-wide transcendental loops
 * come from the shared kernel header, bound here to SSE intrinsics and 4-lane SLEEF functions, and
 * run wholly in one width because the kernels pad their own tails. For the other operations, the
 * wide routine returns how many values it handled, and a scalar loop with the same rounding
 * finishes the rest.
 */
#include "simulation/VectorMath.h"

#include <algorithm>
#include <cmath>

// These bindings must come before the kernel header, which expands VM_NAMESPACE and the operations
// into a 4-wide copy of its loops.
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
#define VM_ADD _mm_add_ps
#define VM_SUB _mm_sub_ps
#define VM_DIV _mm_div_ps
#define VM_MAX _mm_max_ps
#define VM_MOVEMASK _mm_movemask_ps
#define VM_ALL_LANES 0xF
#define VM_MIN _mm_min_ps
#define VM_AND _mm_and_ps
#define VM_ANDNOT _mm_andnot_ps
#define VM_OR _mm_or_ps
#define VM_LESS _mm_cmplt_ps
#define VM_ROUND_TO_INT _mm_cvtps_epi32
#define VM_INT_TO_FLOAT _mm_cvtepi32_ps
// Adds n to the exponent field, from bit 23 up, which multiplies by 2^n as long as the result
// stays a normal float: 1.5 with n = 3 gives 12.
#define VM_SCALE_BY_POWER_OF_TWO(v, n) _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (v), _mm_slli_epi32 (n, 23)))
#include "simulation/VectorMathKernels.h"

#include "simulation/VectorMathWide.h"

namespace
{
    bool detectWideCode () noexcept
    {
        // __builtin_cpu_supports needs this call first when it runs during static initialisation.
        // Both features are required because the wide file is compiled with both.
        __builtin_cpu_init ();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }

    // Detected once; wideCode is the switchable copy, which selectWideCode can lower but never
    // raise above this.
    const bool wideCodeAvailable = detectWideCode ();
    bool wideCode = wideCodeAvailable;
} // namespace

// Internal to this file: the kernels' header defines the rest of this namespace.
namespace VectorMathNarrow
{
namespace
{
    // r² + i² with one rounding of the sum, as a fused multiply-add gives it: the square of a float is
    // exact in double precision. Without FMA hardware, the library's fmaf is a function call per value.
    void intensity (const float* re, const float* im, float* out, int count) noexcept
    {
        for (int k = 0; k < count; ++k)
        {
            const auto r = (double)re[k];
            // im² is rounded to float first, as the wide path's separate multiply does.
            out[k] = (float)(r * r + (double)(im[k] * im[k]));
        }
    }

    void clampFinite (float* values, float limit, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto x = values[i];
            const auto bounded = std::min (std::max (x, -limit), limit);
            // Only NaN fails x == x, and infinities clamp to ±limit. With limit 1, 3 gives 1, -inf
            // gives -1 and NaN gives 0, as the wide loop's mask does.
            values[i] = x == x ? bounded : 0.0f;
        }
    }

    void rotatePairs (float* __restrict pairs, const float* __restrict c, const float* __restrict s, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto r = pairs[2 * i];
            const auto m = pairs[2 * i + 1];
            // r and m are read before either store, because the pair is rewritten in place.
            pairs[2 * i] = r * c[i] - m * s[i];
            pairs[2 * i + 1] = r * s[i] + m * c[i];
        }
    }

    void readFrame (const float* frame, const float* positions, const float* gains, float* out, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto position = positions[i];
            // The cast truncates as the wide loop's conversion does: 3.25 reads frame points 2 to
            // 5 with t = 0.25.
            const auto idx = (int)position;
            const auto value = VectorMath::readFrameAt (frame, idx, position - (float)idx) * gains[i];
            // A NaN or infinite product becomes 0, matching the wide loop's v - v test.
            out[i] = std::isfinite (value) ? value : 0.0f;
        }
    }

    void rotate (float* __restrict re, float* __restrict im, const float* __restrict c, const float* __restrict s,
        int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto r = re[i];
            const auto m = im[i];
            re[i] = r * c[i] - m * s[i];
            im[i] = r * s[i] + m * c[i];
        }
    }
} // namespace
} // namespace VectorMathNarrow

namespace VectorMath
{
    void clampFinite (float* values, float limit, int count) noexcept
    {
        // The wide loop handles whole groups of eight and returns their count; with count 21, it
        // does 16 and the scalar loop does the last 5. With wide code off, done is 0 and the
        // scalar loop does all of them.
        const int done = wideCode ? VectorMathWide::clampFinite (values, limit, count) : 0;
        VectorMathNarrow::clampFinite (values + done, limit, count - done);
    }

    void rotate (float* re, float* im, const float* c, const float* s, int count) noexcept
    {
        const int done = wideCode ? VectorMathWide::rotate (re, im, c, s, count) : 0;
        VectorMathNarrow::rotate (re + done, im + done, c + done, s + done, count - done);
    }

    void fastTanh (const float* in, float* out, int count) noexcept
    {
        // No split is needed: each kernel handles its own tail through a padded lane.
        wideCode ? VectorMathWide::fastTanh (in, out, count) : VectorMathNarrow::fastTanh (in, out, count);
    }

    void intensity (const float* re, const float* im, float* out, int count) noexcept
    {
        const int done = wideCode ? VectorMathWide::intensity (re, im, out, count) : 0;
        VectorMathNarrow::intensity (re + done, im + done, out + done, count - done);
    }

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

    void rotatePairs (float* pairs, const float* c, const float* s, int count) noexcept
    {
        const int done = wideCode ? VectorMathWide::rotatePairs (pairs, c, s, count) : 0;
        // The wide loop steps four pairs at a time, and each pair is two floats, so count 7 leaves
        // 3 pairs starting at pairs + 8.
        VectorMathNarrow::rotatePairs (pairs + 2 * done, c + done, s + done, count - done);
    }

    void readFrame (const float* frame, const float* positions, const float* gains, float* out, int count) noexcept
    {
        const int done = wideCode ? VectorMathWide::readFrame (frame, positions, gains, out, count) : 0;
        // frame is not offset, because positions index into it.
        VectorMathNarrow::readFrame (frame, positions + done, gains + done, out + done, count - done);
    }

    bool usesWideCode () noexcept
    {
        return wideCode;
    }

    void selectWideCode (bool wanted) noexcept
    {
        // Asking for wide code on a machine without AVX2 and FMA leaves the baseline code in use.
        wideCode = wanted && wideCodeAvailable;
    }
} // namespace VectorMath
