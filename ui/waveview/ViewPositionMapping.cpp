/*
 * Implements the two mappings as a warp stage and a stretch stage applied in opposite orders. Each
 * stage is skipped when its amount is within 1e-9 of zero, so s = w = 0 gives the identity.
 */
#include "ui/waveview/ViewPositionMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float neutral = 1.0e-9f;

    float finiteOrZero (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    // x^e through exp2/log2 with the base floored at 1e-20, so that a base of 0 gives a tiny number
    // rather than NaN or infinity for any exponent.
    float power (float x, float e) noexcept
    {
        return std::exp2 (e * std::log2 (std::max (x, 1.0e-20f)));
    }

    float clampUnit (float x) noexcept
    {
        return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f;
    }

    float signOf (float u) noexcept
    {
        return u < 0.0f ? -1.0f : 1.0f;
    }
} // namespace

float viewPositionFromIndex (float indexPosition, float stretch, float warp) noexcept
{
    auto a = finiteOrZero (indexPosition);
    const auto s = finiteOrZero (stretch);
    const auto w = finiteOrZero (warp);

    if (std::abs (w) > neutral)
    {
        // Warp acts on u in -1..1 about the centre, raising |u| to 1/(w+1) and keeping its sign.
        // With w = 1 and a = 0.75, u = 0.5 and 0.5^0.5 = 0.707, so a becomes 0.854. The inverse
        // computes |u|^w·u = 0.5 and returns 0.75.
        const auto u = 2.0f * a - 1.0f;
        const auto e = 1.0f / std::max (w + 1.0f, 1.0e-6f);
        a = (signOf (u) * power (std::abs (u), e) + 1.0f) * 0.5f;
    }

    // Stretch s = 0.5 raises a to 0.5: 0.25 becomes 0.5, and the inverse squares it back.
    if (s > neutral)
        a = power (a, std::max (1.0f - s, 1.0e-6f));
    else if (s < -neutral)
        a = 1.0f - power (1.0f - a, 1.0f + s);

    return clampUnit (a);
}

float indexPositionFromView (float viewPosition, float stretch, float warp) noexcept
{
    auto a = finiteOrZero (viewPosition);
    const auto s = finiteOrZero (stretch);
    const auto w = finiteOrZero (warp);

    if (s > neutral)
        a = power (a, 1.0f / std::max (1.0f - s, 1.0e-6f));
    else if (s < -neutral)
        a = 1.0f - power (1.0f - a, 1.0f / (1.0f + s));

    if (std::abs (w) > neutral)
    {
        const auto u = 2.0f * a - 1.0f;
        a = (power (std::abs (u), w) * u + 1.0f) * 0.5f;
    }

    return clampUnit (a);
}
