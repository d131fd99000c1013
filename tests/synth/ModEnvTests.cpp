#include "synth/ModEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    struct Settings
    {
        float attack, decay, sustain, release;
        int repetitions = 0;
    };

    void apply (ModEnv& env, const Settings& s, double sampleRate)
    {
        env.setAttack (s.attack);
        env.setDecay (s.decay);
        env.setSustain (s.sustain);
        env.setRelease (s.release);
        env.setRepetitions (s.repetitions);
        env.setSampleRate (sampleRate);
    }

    std::vector<float> run (ModEnv& env, int steps)
    {
        std::vector<float> values;
        for (int i = 0; i < steps; ++i)
            values.push_back (env.getNextValue ());
        return values;
    }

    // Samples (one control step is 100) until the value first satisfies `reached`, counting the step
    // that gets there.
    template <typename Condition> int samplesUntil (ModEnv& env, Condition reached, int limit = 100000)
    {
        for (int step = 1; step <= limit; ++step)
            if (reached (env.getNextValue ()))
                return step * ModEnv::samplesPerStep;
        return -1;
    }

    // Control steps at which the envelope started again from 0: a drop of more than `drop` in one step.
    std::vector<int> restartSteps (const std::vector<float>& values, float drop = 0.1f)
    {
        std::vector<int> steps;
        for (size_t i = 1; i < values.size (); ++i)
            if (values[i] < values[i - 1] - drop)
                steps.push_back ((int)i);
        return steps;
    }
}

// Attack, decay and release take their times in seconds of audio, at any sample rate, including one
// set after the parameters.
TEST (ModEnv, StagesTakeTheirTimes)
{
    for (const auto sampleRate : { 44100.0, 96000.0, 8000.0 })
    {
        ModEnv env;
        apply (env, { 0.1f, 0.2f, 0.5f, 0.3f }, 44100.0);
        env.setSampleRate (sampleRate);
        env.noteOn ();

        const auto samplesFor = [&] (double seconds) { return std::ceil (seconds * sampleRate / 100.0) * 100.0; };
        EXPECT_NEAR (samplesUntil (env, [] (float v) { return v >= 1.0f; }), samplesFor (0.1), 100.0) << sampleRate;
        EXPECT_NEAR (samplesUntil (env, [] (float v) { return v <= 0.5f; }), samplesFor (0.2), 100.0) << sampleRate;
        for (const auto v : run (env, 50))
            EXPECT_EQ (v, 0.5f);

        env.noteOff ();
        EXPECT_NEAR (samplesUntil (env, [] (float v) { return v <= 0.0f; }), samplesFor (0.3), 100.0) << sampleRate;
        EXPECT_TRUE (env.isIdle ());
    }
}

TEST (ModEnv, FullSustainSkipsDecayAndZeroTimesSkipTheirStages)
{
    ModEnv env;
    apply (env, { 0.01f, 0.5f, 1.0f, 0.0f }, 44100.0);
    env.noteOn ();
    const auto values = run (env, 20);
    EXPECT_EQ (values.back (), 1.0f);
    env.noteOff ();
    EXPECT_TRUE (env.isIdle ());

    apply (env, { 0.0f, 0.0f, 0.3f, 0.1f }, 44100.0);
    env.noteOn ();
    EXPECT_FLOAT_EQ (env.getNextValue (), 0.3f);
}

// Settings reach the envelope at its next step, wherever they were set.
TEST (ModEnv, SettingsTakeEffectAtTheNextStep)
{
    ModEnv env;
    apply (env, { 1.0f, 0.1f, 0.5f, 0.1f }, 44100.0);
    env.noteOn ();
    EXPECT_NEAR (env.getNextValue (), 1.0f / 441.0f, 1e-6f);
    env.setAttack (0.01f);
    EXPECT_NEAR (env.getNextValue (), 1.0f / 441.0f + 1.0f / 4.41f, 1e-5f);
}

TEST (ModEnv, PeriodIsAttackPlusDecayInWholeMilliseconds)
{
    ModEnv env;
    EXPECT_EQ (env.getPeriodMs (), 205); // the construction values 5 ms + 200 ms
    env.setAttack (0.5f);
    env.setDecay (0.2504f);
    EXPECT_EQ (env.getPeriodMs (), 750);
}

// N repetitions restart the envelope N times, one period apart, counted in samples from the note-on:
// the k-th restart comes at the first control step that completes k periods.
TEST (ModEnv, RepetitionsRestartOnePeriodApart)
{
    for (const auto repetitions : { 1, 3, 16 })
    {
        ModEnv env;
        apply (env, { 0.05f, 0.05f, 0.2f, 0.1f, repetitions }, 44100.0); // period 100 ms = 4410 samples
        env.noteOn ();
        const auto restarts = restartSteps (run (env, 44 * 40));

        ASSERT_EQ ((int)restarts.size (), repetitions);
        for (size_t k = 0; k < restarts.size (); ++k)
        {
            const auto periodEnd = (double)(k + 1) * 4410.0;
            EXPECT_EQ (restarts[k], (int)std::ceil (periodEnd / 100.0) - 1) << "restart " << k + 1;
        }
        EXPECT_EQ (env.getRemainingRepetitions (), 0);
    }
}

// The highest setting repeats without end, and on after note-off: a restart rises back to sustain.
TEST (ModEnv, EndlessRepetitionsGoOnAfterNoteOff)
{
    ModEnv env;
    apply (env, { 0.05f, 0.05f, 0.2f, 0.1f, ModEnv::endlessRepetitions }, 44100.0);
    env.noteOn ();
    EXPECT_EQ (restartSteps (run (env, 441)).size (), 10u); // a note held one second

    env.noteOff ();
    const auto afterRelease = run (env, 441);
    int risesToTheTop = 0; // each restart runs up through the attack to 1
    for (size_t i = 1; i < afterRelease.size (); ++i)
        risesToTheTop += afterRelease[i] == 1.0f && afterRelease[i - 1] < 1.0f ? 1 : 0;
    EXPECT_GE (risesToTheTop, 9);
    EXPECT_EQ (afterRelease.back () > 0.0f, true);
}

// A zero period repeats at the shortest period, one millisecond: the count is spent within a few
// steps. A note without repetitions stops a series that an earlier note started.
TEST (ModEnv, ShortPeriodsAndNotesWithoutRepetitions)
{
    ModEnv env;
    apply (env, { 0.0f, 0.0f, 0.5f, 0.0f, 5 }, 44100.0);
    env.noteOn ();
    run (env, 3);
    EXPECT_EQ (env.getRemainingRepetitions (), 0);

    apply (env, { 0.05f, 0.05f, 0.2f, 0.1f, ModEnv::endlessRepetitions }, 44100.0);
    env.noteOn ();
    run (env, 100);
    env.setRepetitions (0);
    env.noteOn ();
    EXPECT_TRUE (restartSteps (run (env, 400)).empty ());
}

// Legato continues from the current level; otherwise a note starts from 0.
TEST (ModEnv, LegatoContinuesFromTheCurrentLevel)
{
    for (const auto legato : { false, true })
    {
        ModEnv env;
        apply (env, { 0.1f, 0.1f, 0.8f, 0.5f }, 44100.0);
        env.setLegato (legato);
        env.noteOn ();
        run (env, 100);
        env.noteOff ();
        run (env, 20);
        const auto level = env.getNextValue ();

        env.noteOn ();
        const auto next = env.getNextValue ();
        if (legato)
            EXPECT_NEAR (next, level + 1.0f / 44.1f, 1e-4f);
        else
            EXPECT_NEAR (next, 1.0f / 44.1f, 1e-6f);
    }
}
