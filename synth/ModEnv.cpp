#include "synth/ModEnv.h"

#include <algorithm>
#include <cmath>

ModEnv::ModEnv ()
{
    adsr.setSampleRate (sampleRate / samplesPerStep);
    takeNewSettings ();
}

void ModEnv::store (std::atomic<float>& field, float value) noexcept
{
    field.store (value, std::memory_order_relaxed);
    // Release order: the audio thread that sees the new revision also sees the value stored before it.
    settingsRevision.fetch_add (1, std::memory_order_release);
}

int ModEnv::getPeriodMs () const noexcept
{
    const auto ms = (attack.load (std::memory_order_relaxed) + decay.load (std::memory_order_relaxed)) * 1000.0f;
    return std::isfinite (ms) ? (int)std::nearbyint (juce::jlimit (0.0f, 1.0e9f, ms)) : 0;
}

void ModEnv::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    adsr.setSampleRate (sampleRate / samplesPerStep);
    takeNewSettings ();
}

void ModEnv::takeNewSettings () noexcept
{
    appliedRevision = settingsRevision.load (std::memory_order_acquire);

    // The framework's ADSR keeps the rates of its old sample rate until its parameters are set again.
    juce::ADSR::Parameters p;
    p.attack = juce::jmax (0.0f, attack.load (std::memory_order_relaxed));
    p.decay = juce::jmax (0.0f, decay.load (std::memory_order_relaxed));
    p.sustain = juce::jlimit (0.0f, 1.0f, sustain.load (std::memory_order_relaxed));
    p.release = juce::jmax (0.0f, release.load (std::memory_order_relaxed));
    adsr.setParameters (p);

    // A period of 0 ms repeats as fast as the shortest period a clock can give: one millisecond.
    samplesPerPeriod = juce::jmax (1, getPeriodMs ()) * sampleRate / 1000.0;
}

void ModEnv::noteOn () noexcept
{
    if (settingsRevision.load (std::memory_order_relaxed) != appliedRevision)
        takeNewSettings ();

    if (!legato.load (std::memory_order_relaxed))
        adsr.reset ();
    startFromCurrentLevel ();

    // A note without repetitions gets none, even when the previous note's series was still running.
    remaining = repetitions.load (std::memory_order_relaxed);
    if (remaining > 0)
        restartRepetitionClock ();
    else
        repeating = false;
}

void ModEnv::noteOff () noexcept
{
    if (settingsRevision.load (std::memory_order_relaxed) != appliedRevision)
        takeNewSettings ();
    // Repetitions go on after note-off: a restart comes back up to the sustain level and holds it.
    adsr.noteOff ();
}

void ModEnv::restartRepetitionClock () noexcept
{
    repeating = true;
    runningPeriod = samplesPerPeriod;
    samplesToRestart = runningPeriod;
}

void ModEnv::advanceRepetitionClock () noexcept
{
    if (!repeating)
        return;

    samplesToRestart -= samplesPerStep;
    // A period shorter than a step restarts once and spends every repetition that fell into the step.
    while (repeating && samplesToRestart <= 0.0)
    {
        adsr.reset ();
        adsr.noteOn ();
        remaining = std::max (remaining - 1, 0);
        samplesToRestart += runningPeriod;
        if (repetitions.load (std::memory_order_relaxed) < endlessRepetitions && remaining <= 0)
            repeating = false;
    }
}

float ModEnv::getNextValue () noexcept
{
    if (settingsRevision.load (std::memory_order_relaxed) != appliedRevision)
        takeNewSettings ();
    advanceRepetitionClock ();
    return adsr.getNextSample ();
}
