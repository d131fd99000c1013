#pragma once

#include "simulation/SourceParams.h"
#include "simulation/VectorMath.h"
#include "simulation/VoiceSource.h"

#include <algorithm>
#include <cmath>

// The render loops of one source of one voice: they play the source's current frame as a single-cycle
// wavetable oscillator, drive its simulation clock (one slice every `samplesPerSlice` samples), take
// the next frame when the read position wraps, and add the enveloped, ramped, panned signal into the
// voice's send pairs (channels 0-1 for filter A and, when the B pair is active, 2-3 for filter B).
//
// The per-sample loop exists in sixteen variants, one per combination of the B pair, two planes,
// automatic re-initialisation and shown voice, so that it carries no test for a feature that is off.
namespace OscillatorLoops
{
    // Renders numSamples samples of an enabled and active source into the four send channels, each
    // pointer at the first sample of the chunk; then marks the source inactive when its envelope has
    // ended and, in the shown voice, publishes its level (0 once it has ended). A disabled or idle
    // source renders nothing. Audio thread; allocates nothing.
    void render (VoiceSource& source, float* const* sends, int numSamples) noexcept;

    // Four-point cubic (Catmull-Rom) read of a 512-point frame at index idx plus fraction t; indices
    // wrap modulo 512.
    inline float interpolate (const float* frame, int idx, float t) noexcept
    {
        static_assert (waveSize == 512);
        return VectorMath::readFrameAt (frame, idx, t);
    }

    // Moves x toward y by at most step; a non-finite target, or one within the relative tolerance,
    // leaves x where it is.
    inline float ramp (float x, float y, float step) noexcept
    {
        if (!std::isfinite (y))
            return x;
        const auto difference = y - x;
        const auto magnitude = std::abs (difference);
        if (magnitude <= 1.0e-5f * std::max ({ 1.0f, std::abs (y), std::abs (x) }))
            return x;
        return magnitude <= step ? y : x + (difference > 0.0f ? step : -step);
    }
}
