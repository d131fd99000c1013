#pragma once

#include "core/ModulatorParams.h"
#include "synth/EntangleCoefficients.h"

#include <atomic>

// A voice's entangling: the settings the parameter connections write (relaxed atomics, any thread),
// the control step that turns the modulated "Entangle Angle", "Entangle AB" and "Entangle BA" into
// coefficients, and the operation on the two sources' waves, once at note start and then, while
// continuous or in "Cross" mode, once per 20-slice frame. Everything but the setters runs on the
// audio thread.
class Entangler
{
public:
    enum Mode
    {
        off = 0,
        beam = 1,
        cross = 2
    };

    static constexpr int angleTarget = 36; // then "Entangle AB" 37 and "Entangle BA" 38
    static constexpr int lastSliceBeforeEntangling = 8;

    void setMode (int mode) noexcept { entangleMode.store (mode, std::memory_order_relaxed); }
    void setContinuous (bool on) noexcept { continuous.store (on, std::memory_order_relaxed); }
    void setAngle (float v) noexcept { angleBase.store (v, std::memory_order_relaxed); }
    void setAB (float v) noexcept { abBase.store (v, std::memory_order_relaxed); }
    void setBA (float v) noexcept { baBase.store (v, std::memory_order_relaxed); }

    // Control step, whatever the mode, so the coefficients are current when a mode is switched on.
    void applyModulation (const float* modSources, const ModulatorParams::CompiledRoutesDense* table, float timeStepI,
        float timeStepII) noexcept;

    // The operation of the current mode; nothing unless both sources are active.
    void entangle (ComplexWave sourceI, bool activeI, ComplexWave sourceII, bool activeII) noexcept;

    // End of a note start: once, in "Beam" and "Cross" alike.
    void entangleAtNoteStart (ComplexWave sourceI, bool activeI, ComplexWave sourceII, bool activeII) noexcept;

    // After each render chunk: when continuous or in "Cross", once per frame cycle, at the first chunk
    // end at which both sources' next slice index is above 8.
    void entangleAfterChunk (int sliceIndexI, int sliceIndexII, ComplexWave sourceI, bool activeI, ComplexWave sourceII,
        bool activeII) noexcept;

    int getMode () const noexcept { return entangleMode.load (std::memory_order_relaxed); }
    bool isContinuous () const noexcept { return continuous.load (std::memory_order_relaxed); }
    float getAngleBase () const noexcept { return angleBase.load (std::memory_order_relaxed); }
    float getABBase () const noexcept { return abBase.load (std::memory_order_relaxed); }
    float getBABase () const noexcept { return baBase.load (std::memory_order_relaxed); }
    float getCrossAB () const noexcept { return crossAB; }
    float getCrossBA () const noexcept { return crossBA; }
    const EntangleCoefficients& getCoefficients () const noexcept { return coefficients; }

private:
    std::atomic<int> entangleMode { off };
    std::atomic<bool> continuous { false };
    std::atomic<float> angleBase { 0.7f };
    std::atomic<float> abBase { 0.3f };
    std::atomic<float> baBase { 0.3f };

    float lastAngleInput = -1.0f;
    float lastABInput = -1.0f, crossAB = 0.3f;
    float lastBAInput = -1.0f, crossBA = 0.3f;
    bool entangledThisFrame = false;
    EntangleCoefficients coefficients;
};
