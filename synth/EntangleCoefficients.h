#pragma once

#include <cstdint>
#include <limits>

// One source's complex wave as the entangling operations see it: 512 real and 512 imaginary values.
struct ComplexWave
{
    float* real = nullptr;
    float* imag = nullptr;
};

// The coefficients that couple a voice's two sources: the "Beam" rotation angle (its cosine, sine
// and a kind that spares the trigonometry at 0 and ±90 degrees) and the "Cross" phase gains, one per
// direction. The operations act on the two waves in place, point by point.
struct EntangleCoefficients
{
    static constexpr int numPoints = 512;

    enum Kind : std::uint8_t
    {
        identity = 0,
        plus90 = 1,
        minus90 = 2,
        general = 3
    };

    float cosAngle = 1.0f;
    float sinAngle = 0.0f;
    std::uint8_t kind = identity;
    float crossGainI = 0.0f; // phase of source I per unit intensity of source II
    float crossGainII = 0.0f; // phase of source II per unit intensity of source I
    bool crossActiveI = false;
    bool crossActiveII = false;
    float lastAB = std::numeric_limits<float>::quiet_NaN ();
    float lastBA = std::numeric_limits<float>::quiet_NaN ();
    float lastTimeStepI = std::numeric_limits<float>::quiet_NaN ();
    float lastTimeStepII = std::numeric_limits<float>::quiet_NaN ();

    // The angle of a modulated "Entangle Angle" value v in 0..1: v³ / ((1 - v)³ + v³) × 2π, steep
    // around the middle and flat near both ends.
    static float angleFor (float v) noexcept;

    // The cross amount of a modulated "Entangle AB"/"Entangle BA" value v: (2v - 1)³, exactly 0 within
    // 1e-6 of the middle.
    static float crossAmount (float v) noexcept;

    void setAngle (float v) noexcept;

    // The gains from the two cross amounts and the sources' signed simulation time steps. Returns
    // whether anything changed (each input within 1e-7 of its stored, finite value counts as unchanged).
    bool updateCrossGains (float crossAB, float crossBA, float timeStepI, float timeStepII) noexcept;

    // "Beam": I' = c·I + s·II, II' = c·II - s·I at every point, real and imaginary alike; keeps
    // |I|² + |II|² at every point.
    void rotate (ComplexWave sourceI, ComplexWave sourceII) const noexcept;

    // "Cross": each active direction multiplies its source by e^(i·gain·intensity of the other),
    // both intensities taken before the operation; intensities stay as they were.
    void crossModulate (ComplexWave sourceI, ComplexWave sourceII) const noexcept;
};
