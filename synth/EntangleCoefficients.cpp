/*
 * Couples a voice's two complex waves in place. setAngle turns a 0..1 value into a cosine, a sine
 * and a kind, so rotate can swap and negate arrays instead of multiplying when the angle lands on
 * 0 or ±90 degrees. updateCrossGains caches its four inputs and derives the per-direction phase
 * gains and active flags that crossModulate reads. rotate treats the real arrays and the imaginary
 * arrays as two separate pairs with the same coefficients.
 */
#include "synth/EntangleCoefficients.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

float EntangleCoefficients::angleFor (float v) noexcept
{
    const auto rising = v * v * v;
    const auto falling = (1.0f - v) * (1.0f - v) * (1.0f - v);
    // Within 0..1 the denominator is at least 0.25 (at v = 0.5), so it never reaches zero.
    // Examples: v = 0.5 gives 0.125 / 0.25 × 2π = π, v = 0 gives 0 and v = 1 gives 2π.
    return rising / (falling + rising) * juce::MathConstants<float>::twoPi;
}

float EntangleCoefficients::crossAmount (float v) noexcept
{
    const auto x = 2.0f * v - 1.0f;
    // Examples: v = 0.75 gives x = 0.5 and 0.125; v = 0.25 gives -0.125; v = 0.5 gives exactly 0.
    return std::abs (x) < 0.000001f ? 0.0f : x * x * x;
}

void EntangleCoefficients::setAngle (float v) noexcept
{
    const auto angle = angleFor (v);
    cosAngle = std::cos (angle);
    sinAngle = std::sin (angle);

    // The tolerances absorb float rounding, since the cosine or sine of a float angle is rarely
    // exactly 0. An angle of π (v = 0.5) matches none of the tests and falls to general.
    if (std::abs (sinAngle) < 0.000001f && cosAngle > 0.999999f)
        kind = identity;
    else if (std::abs (cosAngle) < 0.000001f)
        kind = sinAngle > 0.0f ? plus90 : (sinAngle < 0.0f ? minus90 : general);
    else
        kind = general;
}

bool EntangleCoefficients::updateCrossGains (float crossAB, float crossBA, float timeStepI, float timeStepII) noexcept
{
    // The stored values start as NaN, which fails isfinite, so the first call always recomputes.
    const auto unchanged
        = [] (float stored, float input) { return std::isfinite (stored) && std::abs (input - stored) <= 0.0000001f; };

    if (unchanged (lastAB, crossAB) && unchanged (lastBA, crossBA) && unchanged (lastTimeStepI, timeStepI)
        && unchanged (lastTimeStepII, timeStepII))
        return false;

    lastAB = crossAB;
    lastBA = crossBA;
    lastTimeStepI = timeStepI;
    lastTimeStepII = timeStepII;
    // The phase per unit intensity scales with the receiving source's own time step.
    crossGainI = crossAB * timeStepI;
    crossGainII = crossBA * timeStepII;
    // crossModulate reads these flags to skip a direction, or the whole pass, whose gain is
    // negligible.
    crossActiveI = std::abs (crossGainI) > 1e-12f;
    crossActiveII = std::abs (crossGainII) > 1e-12f;
    return true;
}

void EntangleCoefficients::rotate (ComplexWave sourceI, ComplexWave sourceII) const noexcept
{
    // identity reaches default and leaves both arrays untouched.
    const auto rotateArrays = [this] (float* a, float* b)
    {
        switch (kind)
        {
        case plus90:
            for (int k = 0; k < numPoints; ++k)
            {
                const auto old = a[k];
                a[k] = b[k];
                b[k] = -old;
            }
            break;
        case minus90:
            for (int k = 0; k < numPoints; ++k)
            {
                const auto old = a[k];
                a[k] = -b[k];
                b[k] = old;
            }
            break;
        case general:
        {
            const auto c = cosAngle, s = sinAngle;
            for (int k = 0; k < numPoints; ++k)
            {
                // Both old values are held, so the second line still sees a and b as they were
                // before the rotation.
                const auto oldA = a[k], oldB = b[k];
                a[k] = c * oldA + s * oldB;
                b[k] = c * oldB - s * oldA;
            }
            break;
        }
        default:
            break;
        }
    };

    rotateArrays (sourceI.real, sourceII.real);
    rotateArrays (sourceI.imag, sourceII.imag);
}

void EntangleCoefficients::crossModulate (ComplexWave sourceI, ComplexWave sourceII) const noexcept
{
    if (!crossActiveI && !crossActiveII)
        return;

    const auto turn = [] (float& re, float& im, float phase)
    {
        // Multiplies re + i·im by e^(i·phase). The magnitude is unchanged, so the intensities read
        // for the other direction stay valid.
        const auto c = std::cos (phase), s = std::sin (phase);
        const auto oldRe = re;
        re = c * oldRe - s * im;
        im = s * oldRe + c * im;
    };

    for (int k = 0; k < numPoints; ++k)
    {
        const auto intensityI = sourceI.real[k] * sourceI.real[k] + sourceI.imag[k] * sourceI.imag[k];
        const auto intensityII = sourceII.real[k] * sourceII.real[k] + sourceII.imag[k] * sourceII.imag[k];
        // Example: a gain of 0.01 against an intensity of 4 in source II turns source I's point by
        // 0.04 rad.
        if (crossActiveI)
            turn (sourceI.real[k], sourceI.imag[k], crossGainI * intensityII);
        if (crossActiveII)
            turn (sourceII.real[k], sourceII.imag[k], crossGainII * intensityI);
    }
}
