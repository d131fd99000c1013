#pragma once

#include <cstdint>

// Shapes of the carrier inside a wave packet, in the order of the particle and collapse shape names.
enum class PacketShape : int32_t
{
    sine = 0,
    ramp,
    triangle,
    square,
    noise,
    chirp,
    phaseJump,
    alternatingLobes,
    phaseFlip,
    logistic,
    skewSaw
};

// Writes a localised complex wave, a "particle", into two 512-point arrays: a Gaussian envelope of
// width `width` points and peak `amplitude` around `position` × 512 (not wrapped around the ends),
// filled with a carrier of shape `shape` (0..10) that advances by `wavenumber` radians per point; the
// imaginary carrier is shifted by `imaginaryPhase` radians. Every point of both arrays is overwritten;
// an unknown shape, or a width that is not a positive number, gives zeros. Allocates nothing; the
// noise shape draws from a freshly seeded generator, so every call gives new noise.
void fillWavePacket (float* real, float* imag, float position, float amplitude, int32_t shape, float wavenumber,
    float width, float imaginaryPhase) noexcept;
