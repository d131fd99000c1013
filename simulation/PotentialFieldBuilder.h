#pragma once

#include "simulation/WaveTables.h"

#include <array>

// Turns a source's placed potentials and its twelve strengths into one potential field: every shape
// centred at its position and subtracted from zero, wrapping around the ends of the 512-point axis.
class PotentialFieldBuilder
{
public:
    static constexpr int numTypes = 12;
    using Strengths = std::array<float, numTypes>;

    // The strength a shape uses for the value v (0..1) of its strength parameter.
    static float strengthFromParameter (int type, float v);

    // Builds the field of the first `count` potentials of `list` (count clamped to 0..24).
    static void build (const Utilities::PTables& list, int count, const Strengths& strengths, PotentialField& field);

private:
    static void subtractShape (int type, int position, float strength, float* field);
};
