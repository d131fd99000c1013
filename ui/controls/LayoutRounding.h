#pragma once

#include <juce_core/juce_core.h>

// The rounding of all layout arithmetic: the nearest integer, halves to even, of a single-precision
// product of sizes and factors. Layout code writes `r (...)` after `using Layout::r;`.
namespace Layout
{
    inline int r (float x)
    {
        return juce::roundToInt (x);
    }
}
