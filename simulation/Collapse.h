#pragma once

#include <cstdint>

class Fft;

// Collapse of a wave onto a single wave packet, as if the wave had been measured: by position (the
// packet sits where the wave is most intense) or by momentum (the packet sits at the wave's strongest
// frequency component). Every function works in place on 512-point arrays, allocates nothing and
// leaves a wave without a usable peak (all zeros, or not finite) as it was.
namespace Collapse
{
    constexpr float minWidth = 2.0f;
    constexpr float maxWidth = 512.0f;

    // Packet width in points at the peak index of an intensity array: from the curvature of the
    // log-intensity where it is negative, else from the half-maximum width; within [2, 512].
    float estimateWidth (int peak, const float* intensity) noexcept;

    // Replaces the wave by a packet of `shape` (0..10) at the intensity peak, with the peak's width and
    // mean local wavenumber and unit envelope energy. `intensity` is work space (512 floats).
    void byPosition (float* real, float* imag, float* intensity, int32_t shape) noexcept;

    // The same in the frequency domain: transforms the wave, collapses its spectrum by position and
    // transforms back at the wave's own scale.
    void byMomentum (float* real, float* imag, float* intensity, int32_t shape, Fft& fft) noexcept;

    // Scales the copy so that its peak intensity equals the wave's, by at most 8 times; a copy without
    // a positive finite peak is left alone.
    void rescaleToPeak (float* copyReal, float* copyImag, const float* waveReal, const float* waveImag) noexcept;
} // namespace Collapse
