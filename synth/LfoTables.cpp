/*
 * Builds the LFO wave tables once and hands out the shared set. build fills sine, ramp and
 * triangle over one cycle, copies the triangle into the three drawn-wave tables, then overwrites
 * each with its embedded resource when that loads. get keeps the result in a function-local
 * static, and forShape maps shape indices to tables.
 */
#include "synth/LfoTables.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>

#if QV_HAS_BINARY_DATA
#include "QvData.h"
#endif

namespace Utilities
{
    namespace
    {
        LfoTables build ()
        {
            LfoTables t;
            for (int i = 0; i < LfoTables::size; ++i)
            {
                // x runs from 0 to just below 1, so the ramp spans -1 to nearly 1. The triangle
                // starts at -1 and peaks at 1 at x = 0.5; for example, i = 256 gives x = 0.25 and
                // triangle 0.
                const auto x = (float)i / (float)LfoTables::size;
                t.sine[(size_t)i] = std::sin ((float)i * juce::MathConstants<float>::twoPi / (float)LfoTables::size);
                t.ramp[(size_t)i] = x * 2.0f - 1.0f;
                t.triangle[(size_t)i] = x < 0.5f ? 4.0f * x - 1.0f : 3.0f - 4.0f * x;
            }

            // A drawn wave that cannot be read stays a triangle, so the shape still moves.
            t.awf1 = t.awf2 = t.awf3 = t.triangle;
            LfoTables::loadEmbeddedWave ("AWF1_bin", t.awf1);
            LfoTables::loadEmbeddedWave ("AWF2_bin", t.awf2);
            LfoTables::loadEmbeddedWave ("AWF3_bin", t.awf3);
            return t;
        }
    }

    const LfoTables& LfoTables::get ()
    {
        static const LfoTables tables = build ();
        return tables;
    }

    const LfoTables::Table* LfoTables::forShape (int shape) const noexcept
    {
        switch (shape)
        {
        case 0:
            return &sine;
        case 1:
            return &ramp;
        case 2:
            return &triangle;
        case 5:
            return &awf1;
        case 6:
            return &awf2;
        case 7:
            return &awf3;
        default:
            return nullptr;
        }
    }

    bool LfoTables::loadEmbeddedWave (const char* resourceName, Table& table)
    {
#if QV_HAS_BINARY_DATA
        int bytes = 0;
        const char* data = QvData::getNamedResource (resourceName, bytes);
        // A missing resource or one whose byte count differs from size floats leaves the table
        // untouched.
        if (data == nullptr || bytes != (int)(size * sizeof (float)))
            return false;

        Table wave {};
        float peak = 0.0f;
        for (size_t i = 0; i < wave.size (); ++i)
        {
            // The bits are read as little-endian whatever the host byte order, then copied into a
            // float.
            const auto bits = juce::ByteOrder::littleEndianInt (data + i * sizeof (float));
            std::memcpy (&wave[i], &bits, sizeof (float));
            // A non-finite value returns before table is written, so the fallback triangle stays.
            if (!std::isfinite (wave[i]))
                return false;
            peak = std::max (peak, std::abs (wave[i]));
        }

        // The largest magnitude becomes 1, so a peak of 0.5 gives scale 2; an all-zero wave keeps
        // scale 1.
        const auto scale = peak > 0.0f ? 1.0f / peak : 1.0f;
        for (size_t i = 0; i < wave.size (); ++i)
            table[i] = wave[i] * scale;
        return true;
#else
        juce::ignoreUnused (resourceName, table);
        return false;
#endif
    }
}
