#pragma once

#include <array>

// The six wave tables the LFOs read ("Sine", "Ramp", "Tri", "AWF1", "AWF2", "AWF3"), one cycle of
// 1024 points each. They are built once for the whole program and only read afterwards.
namespace Utilities
{
    struct LfoTables
    {
        static constexpr int size = 1024;
        using Table = std::array<float, size>;

        Table sine {}, ramp {}, triangle {}, awf1 {}, awf2 {}, awf3 {};

        // The shared set. The first call builds it (thread-safe); call it away from the audio thread,
        // as every `ModLFO` constructor does, so that rendering only ever reads finished tables.
        static const LfoTables& get ();

        // The table of an LFO shape index, or nullptr for the shapes that read none.
        const Table* forShape (int shape) const noexcept;

        // Fills `table` from an embedded single cycle of `size` little-endian float32 values scaled to
        // a peak of 1; leaves it as it is when the resource is missing or of another size.
        static bool loadEmbeddedWave (const char* resourceName, Table& table);
    };
}
