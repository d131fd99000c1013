#pragma once

// The loops of the vector math, written once for both widths. The including file defines the vector
// type and its operations (VM_*) for its width; the tails shorter than a vector go through a padded
// lane so that every value takes the same code path.
#include <immintrin.h>
#include <sleef.h>

namespace VM_NAMESPACE
{
    template <typename Op> inline void unary (const float* in, float* out, int count, Op op) noexcept
    {
        int i = 0;
        for (; i + VM_WIDTH <= count; i += VM_WIDTH)
            VM_STORE (out + i, op (VM_LOAD (in + i)));
        if (i < count)
        {
            alignas (32) float lane[VM_WIDTH] = {};
            for (int j = 0; i + j < count; ++j)
                lane[j] = in[i + j];
            VM_STORE (lane, op (VM_LOAD (lane)));
            for (int j = 0; i + j < count; ++j)
                out[i + j] = lane[j];
        }
    }

    inline void tanh (const float* in, float* out, int count) noexcept
    {
        unary (in, out, count, [] (VM_VECTOR x) { return VM_TANH (x); });
    }

    // The two formulas of the soft clip's tanh (fastTanhOf below), for magnitudes a = min (|x|, 10).
    inline VM_VECTOR tanhSmall (VM_VECTOR x, VM_VECTOR a) noexcept
    {
        // Values too small for the correction term to reach their last bit are kept out of the
        // arithmetic: their powers would be subnormal, which costs a microcode assist per value where
        // subnormals are not flushed.
        const auto xs = VM_AND (VM_LESS (VM_SET1 (1.0e-12f), a), x);
        const auto z = VM_MUL (xs, xs);
        auto p = VM_SET1 (-5.70498872745e-3f);
        p = VM_ADD (VM_MUL (p, z), VM_SET1 (2.06390887954e-2f));
        p = VM_SUB (VM_MUL (p, z), VM_SET1 (5.37397155531e-2f));
        p = VM_ADD (VM_MUL (p, z), VM_SET1 (1.33314422036e-1f));
        p = VM_SUB (VM_MUL (p, z), VM_SET1 (3.33332819422e-1f));
        return VM_ADD (x, VM_MUL (VM_MUL (xs, z), p));
    }

    inline VM_VECTOR tanhLarge (VM_VECTOR sign, VM_VECTOR a) noexcept
    {
        // Below 0.625 this formula is not used; its arithmetic is kept away from subnormals there too.
        const auto ab = VM_MAX (VM_SET1 (0.625f), a); // keeps a NaN, like the minimum that made a
        const auto twoA = VM_ADD (ab, ab);
        const auto n = VM_ROUND_TO_INT (VM_MUL (twoA, VM_SET1 (1.44269504088896341f)));
        const auto nf = VM_INT_TO_FLOAT (n);
        auto r = VM_SUB (twoA, VM_MUL (nf, VM_SET1 (0.693359375f)));
        r = VM_SUB (r, VM_MUL (nf, VM_SET1 (-2.12194440e-4f)));
        auto e = VM_SET1 (1.9875691500e-4f);
        e = VM_ADD (VM_MUL (e, r), VM_SET1 (1.3981999507e-3f));
        e = VM_ADD (VM_MUL (e, r), VM_SET1 (8.3334519073e-3f));
        e = VM_ADD (VM_MUL (e, r), VM_SET1 (4.1665795894e-2f));
        e = VM_ADD (VM_MUL (e, r), VM_SET1 (1.6666665459e-1f));
        e = VM_ADD (VM_MUL (e, r), VM_SET1 (5.0000001201e-1f));
        e = VM_ADD (VM_ADD (VM_MUL (e, VM_MUL (r, r)), r), VM_SET1 (1.0f));
        e = VM_SCALE_BY_POWER_OF_TWO (e, n);
        return VM_OR (VM_SUB (VM_SET1 (1.0f), VM_DIV (VM_SET1 (2.0f), VM_ADD (e, VM_SET1 (1.0f)))), sign);
    }

    // tanh within 8e-8 absolute: an odd polynomial below 0.625 in magnitude, 1 - 2 / (e^(2|x|) + 1)
    // with the sign of x above, the exponential by range reduction and a polynomial. Written in plain
    // multiplies and adds (this file is compiled without contraction), so both widths give the same bits.
    // A vector whose values all take one formula computes that one alone.
    inline VM_VECTOR fastTanhOf (VM_VECTOR x) noexcept
    {
        const auto signBit = VM_SET1 (-0.0f);
        const auto sign = VM_AND (x, signBit);
        // The minimum keeps a NaN (its second operand is returned when either is NaN); tanh rounds to
        // ±1 from 9.01 on.
        const auto a = VM_MIN (VM_SET1 (10.0f), VM_ANDNOT (signBit, x));
        const auto useSmall = VM_LESS (a, VM_SET1 (0.625f));
        const int smallLanes = VM_MOVEMASK (useSmall);
        if (smallLanes == VM_ALL_LANES)
            return tanhSmall (x, a);
        if (smallLanes == 0)
            return tanhLarge (sign, a);
        return VM_OR (VM_AND (useSmall, tanhSmall (x, a)), VM_ANDNOT (useSmall, tanhLarge (sign, a)));
    }

    inline void fastTanh (const float* in, float* out, int count) noexcept
    {
        unary (in, out, count, [] (VM_VECTOR x) { return fastTanhOf (x); });
    }

    inline void exp (const float* in, float* out, int count) noexcept
    {
        unary (in, out, count, [] (VM_VECTOR x) { return VM_EXP (x); });
    }

    inline void log (const float* in, float* out, int count) noexcept
    {
        unary (in, out, count, [] (VM_VECTOR x) { return VM_LOG (x); });
    }

    inline void pow (const float* in, float exponent, float* out, int count) noexcept
    {
        const auto e = VM_SET1 (exponent);
        unary (in, out, count, [e] (VM_VECTOR x) { return VM_POW (x, e); });
    }

    inline void sincosScaled (const float* x, float scale, float* cosOut, float* sinOut, int count) noexcept
    {
        const auto s = VM_SET1 (scale);
        int i = 0;
        for (; i + VM_WIDTH <= count; i += VM_WIDTH)
        {
            const auto r = VM_SINCOS (VM_MUL (VM_LOAD (x + i), s));
            VM_STORE (sinOut + i, r.x);
            VM_STORE (cosOut + i, r.y);
        }
        if (i < count)
        {
            alignas (32) float lane[VM_WIDTH] = {}, c[VM_WIDTH], sn[VM_WIDTH];
            for (int j = 0; i + j < count; ++j)
                lane[j] = x[i + j];
            const auto r = VM_SINCOS (VM_MUL (VM_LOAD (lane), s));
            VM_STORE (sn, r.x);
            VM_STORE (c, r.y);
            for (int j = 0; i + j < count; ++j)
            {
                cosOut[i + j] = c[j];
                sinOut[i + j] = sn[j];
            }
        }
    }
} // namespace VM_NAMESPACE
