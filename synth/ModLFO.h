#pragma once

#include "core/ModulatorParams.h"
#include "synth/LfoTables.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// One of a voice's two low-frequency oscillators ("LFO1", "LFO2"). It runs at the voice's control
// rate: one value and one step of advance per control step (every 100 samples). Its rate is free
// (0..20 Hz) or a division of the host tempo, and is itself a modulation target.
//
// The setters may be called from any thread (host automation or the message thread): they are relaxed
// stores that the audio thread reads at its next use. Everything else runs on the audio thread, apart
// from construction and `setSampleRate`, which come before audio starts.
class ModLFO
{
public:
    enum Shape
    {
        sine = 0,
        ramp,
        triangle,
        rect,
        noise,
        awf1,
        awf2,
        awf3,
        perlin,
        numShapes
    };

    static constexpr int numDivisions = 23;
    static constexpr int samplesPerStep = 100;
    // Beats per cycle of each tempo division, in the order of the "lfoFreqSync_" choices.
    static constexpr std::array<float, numDivisions> beatsPerCycle { 64.0f, 48.0f, 32.0f, 24.0f, 16.0f, 12.0f, 8.0f,
        6.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.6666667f, 0.5f, 0.3333333f, 0.25f, 0.1666667f, 0.125f, 0.1111111f,
        0.0625f, 0.0833333f, 0.03125f };
    static constexpr float maxFreeRateHz = 20.0f;
    static constexpr int perlinPeriod = 256;
    static constexpr int firstRateTarget = 39; // "LFO Rate 1"; LFO 2 has the next one

    // lfoIndex 0 or 1 selects the rate target "LFO Rate 1" or "LFO Rate 2". Builds the shared tables
    // when they do not exist yet, so construct LFOs before audio starts.
    explicit ModLFO (int lfoIndex, const ModulatorParams* modulation = nullptr);

    // Parameter connections: plain stores; the rate follows at the next rate modulation that moves.
    void setShape (int newShape) noexcept { shape.store (newShape, std::memory_order_relaxed); }
    void setSynced (bool on) noexcept { synced.store (on, std::memory_order_relaxed); }
    void setFreeRate (float normalised) noexcept { freeBase.store (normalised, std::memory_order_relaxed); }
    void setSyncDivision (int index) noexcept
    {
        syncBase.store ((float)index / (float)numDivisions, std::memory_order_relaxed);
    }
    void setRetrigger (bool on) noexcept { retriggerOnNote.store (on, std::memory_order_relaxed); }
    void setPhaseOffset (float offset) noexcept { phaseOffset.store (offset, std::memory_order_relaxed); }

    // Before audio starts: the control rate is sampleRate / 100; recomputes the rate.
    void setSampleRate (double sampleRate) noexcept;

    // Audio thread: a new host tempo in BPM; recomputes the rate.
    void setTempo (double bpm) noexcept;

    // Control step, after the values of both LFOs were taken: the modulated "LFO Rate" (base: the
    // sync division when synced, else the free rate). The rate is recomputed when it moved by more
    // than 1e-4. The overload without a table reads the compiled table of the ModulatorParams given
    // at construction (or uses the base when there is none).
    void applyRateModulation (const float* modSources, const ModulatorParams::CompiledRoutesDense* table) noexcept;
    void applyRateModulation (const float* modSources) noexcept;

    // The value at the current phase (-1..1), then one step of advance.
    float getNextValue () noexcept;

    // Note start with retrigger on: back to the phase offset; Noise draws a new value and Perlin a new
    // lattice and position.
    void retrigger () noexcept;

    bool isRetriggerOn () const noexcept { return retriggerOnNote.load (std::memory_order_relaxed); }
    int getShape () const noexcept { return shape.load (std::memory_order_relaxed); }
    bool isSynced () const noexcept { return synced.load (std::memory_order_relaxed); }
    float getFreeBase () const noexcept { return freeBase.load (std::memory_order_relaxed); }
    float getSyncBase () const noexcept { return syncBase.load (std::memory_order_relaxed); }
    float getPhaseOffset () const noexcept { return phaseOffset.load (std::memory_order_relaxed); }
    int getLfoIndex () const noexcept { return lfoIndex; }
    float getPhase () const noexcept { return phase; }
    float getPhaseIncrement () const noexcept { return phaseIncrement; }
    float getRateHz () const noexcept { return phaseIncrement * controlRate; }
    float getPerlinPosition () const noexcept { return perlinPosition; }

    // The division index a rate value in 0..1 selects (nearest, halves away from zero, at most 22).
    static int divisionIndexFor (float rateValue) noexcept;

private:
    void updateRate () noexcept;
    void buildPerlinPermutation () noexcept;
    float readTable (const Utilities::LfoTables::Table& table) const noexcept;
    float perlinValue () noexcept;
    void drawNoise () noexcept { heldValue = random.nextFloat () * 2.0f - 1.0f; }

    const int lfoIndex;
    const ModulatorParams* const modulation;
    const Utilities::LfoTables& tables;

    std::atomic<int> shape { sine };
    std::atomic<bool> synced { false };
    std::atomic<float> syncBase { 0.5f };
    std::atomic<float> freeBase { 0.5f };
    std::atomic<bool> retriggerOnNote { true };
    std::atomic<float> phaseOffset { 0.0f };

    float tempo = 120.0f;
    float controlRate = 0.0f;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;
    float heldValue = 0.0f;
    float lastRateInput = -1.0f;
    float rateValue = 0.1f;

    float perlinPosition = 0.0f;
    float perlinStep = 0.0f;
    std::array<std::uint8_t, 2 * perlinPeriod> perlinPerm {};
    juce::Random random;
};
