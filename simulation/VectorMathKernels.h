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
