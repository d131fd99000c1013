#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// One of a voice's two modulation envelopes ("Env1", "Env2"): the framework's ADSR advanced once per
// control step (every 100 samples), so its times are seconds at a rate of sampleRate / 100. It can
// repeat: every attack + decay milliseconds it starts again from 0, "Env Reps" times, or without end
// at the highest setting.
//
// The repetition clock counts samples on the audio thread, one control step at a time, so restarts
// and the envelope they restart never cross threads. The setters may run on any thread: they store
// relaxed atomics and mark the settings changed; the audio thread hands them to the ADSR at its next
// note-on, note-off or step.
class ModEnv
{
public:
    static constexpr int samplesPerStep = 100;
    static constexpr int endlessRepetitions = 17;

    ModEnv ();

    // Parameter connections. Times in seconds, sustain 0..1.
    void setAttack (float seconds) noexcept { store (attack, seconds); }
    void setDecay (float seconds) noexcept { store (decay, seconds); }
    void setSustain (float level) noexcept { store (sustain, level); }
    void setRelease (float seconds) noexcept { store (release, seconds); }
    void setLegato (bool on) noexcept { legato.store (on, std::memory_order_relaxed); }
    void setRepetitions (int count) noexcept { repetitions.store (count, std::memory_order_relaxed); }

    // Before audio starts: the ADSR runs at sampleRate / 100 and the repetition period is counted in
    // samples at sampleRate.
    void setSampleRate (double sampleRate);

    // Audio thread.
    void noteOn () noexcept;
    void noteOff () noexcept;
    float getNextValue () noexcept; // advances one control step, returns 0..1

    // The repetition period: attack + decay in whole milliseconds (nearest, halves to even).
    int getPeriodMs () const noexcept;
    float getAttack () const noexcept { return attack.load (std::memory_order_relaxed); }
    float getDecay () const noexcept { return decay.load (std::memory_order_relaxed); }
    float getSustain () const noexcept { return sustain.load (std::memory_order_relaxed); }
    float getRelease () const noexcept { return release.load (std::memory_order_relaxed); }
    bool isLegato () const noexcept { return legato.load (std::memory_order_relaxed); }
    int getRepetitions () const noexcept { return repetitions.load (std::memory_order_relaxed); }
    int getRemainingRepetitions () const noexcept { return remaining; }
    bool isIdle () const noexcept { return !adsr.isActive (); }

private:
    void store (std::atomic<float>& field, float value) noexcept;
    void takeNewSettings () noexcept;
    void startFromCurrentLevel () noexcept { adsr.noteOn (); }
    void restartRepetitionClock () noexcept;
    void advanceRepetitionClock () noexcept;

    std::atomic<float> attack { 0.005f };
    std::atomic<float> decay { 0.2f };
    std::atomic<float> sustain { 1.0f };
    std::atomic<float> release { 0.05f };
    std::atomic<bool> legato { false };
    std::atomic<int> repetitions { 0 };
    std::atomic<unsigned> settingsRevision { 0 };

    // Audio-thread state.
    juce::ADSR adsr;
    unsigned appliedRevision = 0;
    double sampleRate = 44100.0;
    double samplesPerPeriod = 205.0 * 44.1;
    double runningPeriod = samplesPerPeriod; // a series keeps the period it was started with
    double samplesToRestart = 0.0;
    int remaining = 0;
    bool repeating = false;
};
