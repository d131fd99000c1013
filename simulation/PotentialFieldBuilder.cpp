/*
 * Builds a one-dimensional potential field by subtracting twelve kinds of shapes, each centred at
 * its own point on a wrapping axis. `build` zeroes the field, then calls `subtractShape` for each
 * placed potential whose type is valid, using that type's strength. `subtractShape` picks a span
 * and a per-offset profile, and `subtractOver` writes the profile with indices wrapped by
 * `wrapIndex`. Overlapping shapes accumulate, because every write is a subtraction.
 */
#include "simulation/PotentialFieldBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    constexpr float twoPi = 2.0f * pi;

    float square (float x) { return x * x; }

    // Position modulo the axis, also for stored positions far outside it.
    int wrapIndex (long long index)
    {
        // C++ keeps the sign of the dividend, so a negative index such as -3 gives -3 here and
        // then -3 + waveSize once corrected; the 64-bit type keeps p + j from overflowing.
        const auto wrapped = index % waveSize;
        return static_cast<int> (wrapped < 0 ? wrapped + waveSize : wrapped);
    }

    // Subtracts value(j) at p + j for j in first..last.
    template <typename Value>
    void subtractOver (float* field, int p, int first, int last, Value&& value)
    {
        for (int j = first; j <= last; ++j)
            field[wrapIndex ((long long) p + j)] -= value (j);
    }
}

// Maps a 0..1 parameter to the strength of one type; an unknown type gets 0. Type 1 never falls
// below 1, since it gives 1 at v = 0.
float PotentialFieldBuilder::strengthFromParameter (int type, float v)
{
    switch (type)
    {
        case 0:  return 1000.0f * std::pow (v, 6.0f);
        case 1:  return 49.0f * v * v + 1.0f;
        case 2:  return 10.0f * pi * v * v;
        case 3:  return 40.0f * std::pow (v, 3.5f);
        case 4:  return 50.0f * v * v * v;
        case 5:  return 40.0f * std::pow (v, 5.0f);
        case 6:  return 30.0f * std::pow (v, 4.0f);
        case 7:  return 60.0f * std::pow (v, 4.0f);
        case 8:  return 60.0f * std::pow (v, 4.0f);
        case 9:  return 40.0f * std::pow (v, 5.0f);
        case 10: return 80.0f * std::pow (v, 4.0f);
        case 11: return 16.0f * std::pow (v, 4.0f);
        default: return 0.0f;
    }
}

void PotentialFieldBuilder::build (const Utilities::PTables& list, int count, const Strengths& strengths,
                                   PotentialField& field)
{
    // Zeroing is required because shapes are only ever subtracted into the field.
    std::fill (field.values.begin(), field.values.end(), 0.0f);

    // Clamping keeps m inside the list's arrays; a negative count builds nothing.
    const int used = std::clamp (count, 0, Utilities::PTables::maxPotentials);
    for (int m = 0; m < used; ++m)
    {
        const int type = list.types[(size_t) m];
        // Out-of-range types are skipped, which also keeps the index into `strengths` in bounds.
        if (type >= 0 && type < numTypes)
            subtractShape (type, wrapIndex (list.positions[(size_t) m]), strengths[(size_t) type], field.data());
    }
}

void PotentialFieldBuilder::subtractShape (int type, int p, float s, float* field)
{
    // The running variables are j / 128, j / 64 and j / 8: exact in single precision.
    auto wide = [] (int j) { return (float) j / 128.0f; };
    auto narrow = [] (int j) { return (float) j / 64.0f; };

    switch (type)
    {
        case 0: subtractOver (field, p, 0, 0, [s] (int) { return s; }); break;
        case 1:
        // Types 1 and 4 share a parabola: 0 at the centre, rising to s at j = ±128, where wide(j)
        // = ±1.
        case 4: subtractOver (field, p, -128, 128, [&] (int j) { return square (wide (j)) * s; }); break;
        case 2: subtractOver (field, p, -128, 128, [&] (int j) { return 15.0f * square (std::sin (wide (j) * s)); }); break;
        // The value of d⁴ − d² is never positive on −1..1, so this raises the field. It is 0 at d
        // = 0 and d = ±1, and peaks at 0.25·s where d² = 0.5.
        case 3: subtractOver (field, p, -64, 64, [&] (int j) {
                    const float d = narrow (j);
                    return (d * d * d * d - d * d) * s;
                });
                break;
        case 5: subtractOver (field, p, -128, 128, [&] (int j) { return square (std::sin (twoPi * ((float) j / 8.0f))) * s; }); break;
        // This is a raised-cosine dip: s at j = 0, falling to 0 at j = ±64.
        case 6: subtractOver (field, p, -64, 64, [&] (int j) { return (std::cos (pi * narrow (j)) / 2.0f + 0.5f) * s; }); break;
        // Type 7 is a one-sided ramp from 0 at p to s at p + 128. Type 8 below spans −s to s
        // across both sides.
        case 7: subtractOver (field, p, 0, 128, [&] (int j) { return wide (j) * s; }); break;
        case 8: subtractOver (field, p, -128, 128, [&] (int j) { return wide (j) * s; }); break;
        case 9: subtractOver (field, p, -128, 128, [&] (int j) { return std::abs (wide (j)) * s; }); break;
        case 10: subtractOver (field, p, -128, 128, [&] (int j) {
                     const float l = wide (j);
                     return l * l * l * s;
                 });
                 break;
        case 11: subtractOver (field, p, -128, 128, [&] (int j) {
                     const float l = wide (j);
                     return 18.0f * square (std::sin (twoPi * (l * l * s / 2.0f + 6.0f * l)));
                 });
                 break;
        default: break;
    }
}
