// Compiled with AVX2 and FMA enabled and without contraction (see CMakeLists.txt); called only on
// machines that have both. It includes nothing but the intrinsics, so that no inline function of a
// shared header is emitted here with instructions the baseline machine lacks. The operations are the
// ones of the scalar read-out, in the same order, so the samples are the same bits.
#include <immintrin.h>

namespace OscillatorLoopsWide
{
    namespace
    {
        // Frames hold 512 points, so index & 511 wraps any index, negatives included in two's
        // complement: index -1 reads point 511 and index 512 reads point 0.
        constexpr int mask = 511;

        // Catmull-Rom read of the four points around idx: a1, a2 and a3 are the cubic's
        // coefficients and the Horner form evaluates it at t, giving y1 at t = 0 and y2 at t = 1.
        inline float interpolate (const float* frame, int idx, float t) noexcept
        {
            const auto y0 = frame[(idx - 1) & mask];
            const auto y1 = frame[idx & mask];
            const auto y2 = frame[(idx + 1) & mask];
            const auto y3 = frame[(idx + 2) & mask];
            const auto a1 = 0.5f * y2 - 0.5f * y0;
            const auto a2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            const auto a3 = 1.5f * y1 - 0.5f * y0 - 1.5f * y2 + 0.5f * y3;
            return ((a3 * t + a2) * t + a1) * t + y1;
        }

        // The same read in eight lanes; each gather scales the masked lane index by 4 bytes, the
        // size of a float, so every lane fetches its own point of frame. Multiplies and adds stay
        // separate and follow the order of the scalar expression.
        inline __m256 interpolate8 (const float* frame, __m256i idx, __m256 t) noexcept
        {
            const auto m = _mm256_set1_epi32 (mask);
            const auto one = _mm256_set1_epi32 (1);
            const auto y0 = _mm256_i32gather_ps (frame, _mm256_and_si256 (_mm256_sub_epi32 (idx, one), m), 4);
            const auto y1 = _mm256_i32gather_ps (frame, _mm256_and_si256 (idx, m), 4);
            const auto y2 = _mm256_i32gather_ps (frame, _mm256_and_si256 (_mm256_add_epi32 (idx, one), m), 4);
            const auto y3 = _mm256_i32gather_ps (
                frame, _mm256_and_si256 (_mm256_add_epi32 (idx, _mm256_set1_epi32 (2)), m), 4);
            const auto half = _mm256_set1_ps (0.5f), oneHalf = _mm256_set1_ps (1.5f);
            const auto a1 = _mm256_sub_ps (_mm256_mul_ps (half, y2), _mm256_mul_ps (half, y0));
            const auto a2 = _mm256_sub_ps (
                _mm256_add_ps (_mm256_sub_ps (y0, _mm256_mul_ps (_mm256_set1_ps (2.5f), y1)),
                    _mm256_mul_ps (_mm256_set1_ps (2.0f), y2)),
                _mm256_mul_ps (half, y3));
            const auto a3 = _mm256_add_ps (
                _mm256_sub_ps (_mm256_sub_ps (_mm256_mul_ps (oneHalf, y1), _mm256_mul_ps (half, y0)),
                    _mm256_mul_ps (oneHalf, y2)),
                _mm256_mul_ps (half, y3));
            auto r = _mm256_add_ps (_mm256_mul_ps (a3, t), a2);
            r = _mm256_add_ps (_mm256_mul_ps (r, t), a1);
            return _mm256_add_ps (_mm256_mul_ps (r, t), y1);
        }

        // x where it is finite, else 0.
        inline __m256 finiteOrZero (__m256 x) noexcept
        {
            // Clearing the sign bit gives |x|; the ordered less-than against infinity is false for
            // infinities and NaN, so those lanes get an all-zero mask and come out as 0.
            const auto magnitude = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x);
            const auto finite = _mm256_cmp_ps (magnitude, _mm256_set1_ps (__builtin_inff ()), _CMP_LT_OQ);
            return _mm256_and_ps (finite, x);
        }

        inline float finiteOrZero (float x) noexcept
        {
            return __builtin_isfinite (x) ? x : 0.0f;
        }
    } // namespace

    // Adds count samples of one source into the A pair and, when outB0 is non-null, into the B
    // pair as well; phases and amplitudes hold one value per sample. With frameR null the right
    // channel repeats the left. Blocks of eight take the gathered read and the rest go one by one,
    // so a count of 19 gives two vector passes over samples 0 to 15 and a scalar tail over 16 to
    // 18.
    void renderAtRest (const float* frameL, const float* frameR, const float* phases, const float* amplitudes,
        int count, float leftPan, float pan, float sendA, float sendB, float* outA0, float* outA1, float* outB0,
        float* outB1) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            const auto p = _mm256_loadu_ps (phases + i);
            // Truncation toward zero splits each phase into a frame index and the fraction t:
            // 37.25 gives index 37 and t 0.25.
            const auto idx = _mm256_cvttps_epi32 (p);
            const auto t = _mm256_sub_ps (p, _mm256_cvtepi32_ps (idx));
            const auto a = _mm256_loadu_ps (amplitudes + i);
            // A non-finite sample is written as silence, so it cannot spread through the
            // accumulated sends.
            const auto left = finiteOrZero (_mm256_mul_ps (interpolate8 (frameL, idx, t), a));
            const auto right = frameR != nullptr ? finiteOrZero (_mm256_mul_ps (interpolate8 (frameR, idx, t), a)) : left;
            // leftPan and pan scale the channels before the send gains, so the B pair gets the
            // same panned signal, only at sendB.
            const auto outL = _mm256_mul_ps (left, _mm256_set1_ps (leftPan));
            const auto outR = _mm256_mul_ps (right, _mm256_set1_ps (pan));
            const auto gA = _mm256_set1_ps (sendA);
            _mm256_storeu_ps (outA0 + i, _mm256_add_ps (_mm256_loadu_ps (outA0 + i), _mm256_mul_ps (outL, gA)));
            _mm256_storeu_ps (outA1 + i, _mm256_add_ps (_mm256_loadu_ps (outA1 + i), _mm256_mul_ps (outR, gA)));
            // outB1 is written only when outB0 is given.
            if (outB0 != nullptr)
            {
                const auto gB = _mm256_set1_ps (sendB);
                _mm256_storeu_ps (outB0 + i, _mm256_add_ps (_mm256_loadu_ps (outB0 + i), _mm256_mul_ps (outL, gB)));
                _mm256_storeu_ps (outB1 + i, _mm256_add_ps (_mm256_loadu_ps (outB1 + i), _mm256_mul_ps (outR, gB)));
            }
        }
        for (; i < count; ++i)
        {
            // The same steps as the vector body, for the up to seven samples that remain.
            const int idx = (int)phases[i];
            const float t = phases[i] - (float)idx;
            const float left = finiteOrZero (interpolate (frameL, idx, t) * amplitudes[i]);
            const float right = frameR != nullptr ? finiteOrZero (interpolate (frameR, idx, t) * amplitudes[i]) : left;
            const float outL = left * leftPan;
            const float outR = right * pan;
            outA0[i] += outL * sendA;
            outA1[i] += outR * sendA;
            if (outB0 != nullptr)
            {
                outB0[i] += outL * sendB;
                outB1[i] += outR * sendB;
            }
        }
    }
} // namespace OscillatorLoopsWide
