// Compiled with AVX2 and FMA enabled (see CMakeLists.txt) and called only on machines that have both.
// It includes nothing but the intrinsics and SLEEF, so that no inline function of a shared header is
// emitted here with instructions the baseline machine lacks.
#include <immintrin.h>
#include <sleef.h>

namespace VectorMathWide
{
    void tanh (float* values, int count) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
            _mm256_storeu_ps (values + i, Sleef_tanhf8_u10avx2 (_mm256_loadu_ps (values + i)));
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps (values + i, Sleef_tanhf4_u10 (_mm_loadu_ps (values + i)));
        for (; i < count; ++i)
        {
            alignas (16) float lane[4] = { values[i], 0.0f, 0.0f, 0.0f };
            _mm_store_ps (lane, Sleef_tanhf4_u10 (_mm_load_ps (lane)));
            values[i] = lane[0];
        }
    }

    void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept
    {
        const auto s8 = _mm256_set1_ps (scale);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto r = Sleef_sincosf8_u10avx2 (_mm256_mul_ps (_mm256_loadu_ps (x + i), s8));
            _mm256_storeu_ps (sinOut + i, r.x);
            _mm256_storeu_ps (cosOut + i, r.y);
        }
        for (; i < count; ++i)
        {
            alignas (16) float lane[4] = { scale * x[i], 0.0f, 0.0f, 0.0f };
            const auto r = Sleef_sincosf4_u10 (_mm_load_ps (lane));
            alignas (16) float c[4], sn[4];
            _mm_store_ps (c, r.y);
            _mm_store_ps (sn, r.x);
            cosOut[i] = c[0];
            sinOut[i] = sn[0];
        }
    }
} // namespace VectorMathWide
