/*
 * Runs a voice's entangling on the audio thread. applyModulation re-derives the angle coefficients
 * and each cross amount only when its modulated input moved by more than 1e-4, then refreshes the
 * cross gains. The entangle calls apply the current mode to both waves. entangledThisFrame links
 * the note-start call and the per-chunk calls, so a frame cycle is entangled at most once.
 */
#include "synth/Entangler.h"

#include <cmath>

void Entangler::applyModulation (const float* modSources, const ModulatorParams::CompiledRoutesDense* table,
    float timeStepI, float timeStepII) noexcept
{
    // Offsets 0, 1 and 2 select the targets 36, 37 and 38.
    const auto modulated = [&] (int offset, const std::atomic<float>& base)
    {
        return ModulatorParams::applyModulation (
            table, (std::uint8_t) (angleTarget + offset), base.load (std::memory_order_relaxed), modSources);
    };

    // Skips the trigonometry in setAngle while the input stays within 1e-4 of the value last used.
    if (const auto v = modulated (0, angleBase); std::abs (v - lastAngleInput) > 0.0001f)
    {
        lastAngleInput = v;
        coefficients.setAngle (v);
    }
    if (const auto v = modulated (1, abBase); std::abs (v - lastABInput) > 0.0001f)
    {
        lastABInput = v;
        crossAB = EntangleCoefficients::crossAmount (v);
    }
    if (const auto v = modulated (2, baBase); std::abs (v - lastBAInput) > 0.0001f)
    {
        lastBAInput = v;
        crossBA = EntangleCoefficients::crossAmount (v);
    }

    // Runs every step because the time steps can change while the cross amounts stay put; the
    // callee keeps its own cache.
    coefficients.updateCrossGains (crossAB, crossBA, timeStepI, timeStepII);
}

void Entangler::entangle (ComplexWave sourceI, bool activeI, ComplexWave sourceII, bool activeII) noexcept
{
    if (!activeI || !activeII)
        return;

    switch (getMode ())
    {
    case beam:
        coefficients.rotate (sourceI, sourceII);
        break;
    case cross:
        coefficients.crossModulate (sourceI, sourceII);
        break;
    default:
        break;
    }
}

void Entangler::entangleAtNoteStart (ComplexWave sourceI, bool activeI, ComplexWave sourceII, bool activeII) noexcept
{
    // Clears the flag so the first chunk end past slice 8 in this cycle entangles again.
    entangledThisFrame = false;
    entangle (sourceI, activeI, sourceII, activeII);
}

void Entangler::entangleAfterChunk (
    int sliceIndexI, int sliceIndexII, ComplexWave sourceI, bool activeI, ComplexWave sourceII, bool activeII) noexcept
{
    // With continuous off in Beam mode, entangling happens only at note start.
    if (!isContinuous () && getMode () != cross)
        return;

    // Example: indices 9 and 12 fire once and set the flag. It stays set until either index drops
    // back to 8 or below, which clears it for the next cycle.
    if (sliceIndexI <= lastSliceBeforeEntangling || sliceIndexII <= lastSliceBeforeEntangling)
    {
        entangledThisFrame = false;
        return;
    }

    if (!entangledThisFrame)
    {
        entangledThisFrame = true;
        entangle (sourceI, activeI, sourceII, activeII);
    }
}
