/*
 * Checks how key and velocity map to -1..1, and that spray values are drawn anew at each note
 * start and then held. Further tests check that a control step advances the LFOs and envelopes and
 * copies the controller values, and that only retriggering LFOs reset at a note. Envelopes must
 * restart at each note, and each source must reach a target through the compiled table. Values are
 * read into a SourceValues array sized to the number of sources, which noteOn and getValues fill.
 */
#include "synth/VoiceModulators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    using SourceValues = std::array<float, ModulatorParams::numSources>;
}

TEST (VoiceModulators, KeyAndVelocityScale)
{
    struct Case
    {
        int value;
        float expected;
    };
    // The expected values follow value / 127 * 2 - 1: 127 gives 1, 0 gives -1, and 64 gives
    // 128/127 - 1 ≈ 0.007874, just above centre.
    for (const auto c :
        { Case { 127, 1.0f }, Case { 0, -1.0f }, Case { 64, 0.007874f }, Case { 48, 48.0f / 127.0f * 2.0f - 1.0f } })
        EXPECT_NEAR (VoiceModulators::keyValue (c.value), c.expected, 1e-6f) << c.value;
    EXPECT_FLOAT_EQ (VoiceModulators::velocityValue (127), 1.0f);
    // Velocity uses the same scale: 2/127 - 1 ≈ -0.984252.
    EXPECT_NEAR (VoiceModulators::velocityValue (1), -0.984252f, 1e-6f);

    VoiceModulators modulators;
    SourceValues values {};
    modulators.noteOn (48, 100, values.data ());
    EXPECT_FLOAT_EQ (values[VoiceModulators::key], VoiceModulators::keyValue (48));
    EXPECT_FLOAT_EQ (values[VoiceModulators::velocity], VoiceModulators::velocityValue (100));
}

// Spray values are new at each note start, within -1..1, independent between voices, and stay put
// between note starts.
TEST (VoiceModulators, SprayValuesAreNewAtEachNote)
{
    VoiceModulators voiceA, voiceB;
    voiceA.setSampleRate (44100.0);
    SourceValues a {}, b {};
    voiceA.noteOn (60, 100, a.data ());
    voiceB.noteOn (60, 100, b.data ());
    EXPECT_NE (a[VoiceModulators::spray1], b[VoiceModulators::spray1]);
    EXPECT_NE (a[VoiceModulators::spray1], a[VoiceModulators::spray2]);

    for (int note = 0; note < 200; ++note)
    {
        const auto previous = a;
        voiceA.noteOn (60, 100, a.data ());
        for (const auto source : { VoiceModulators::spray1, VoiceModulators::spray2 })
        {
            EXPECT_GE (a[source], -1.0f);
            // The upper bound is strict, so sprays lie in [-1, 1).
            EXPECT_LT (a[source], 1.0f);
            EXPECT_NE (a[source], previous[source]);
        }
        const auto atNoteStart = a;
        voiceA.getValues (a.data ());
        // The loop relies on spray1 through velocity being contiguous in the source order;
        // getValues must leave all of them as noteOn set them.
        for (int source = VoiceModulators::spray1; source <= VoiceModulators::velocity; ++source)
            EXPECT_EQ (a[(size_t)source], atNoteStart[(size_t)source]);
    }
}

// A control step advances each LFO and envelope once and copies the controller values.
TEST (VoiceModulators, ControlStepFillsEverySource)
{
    VoiceModulators modulators;
    modulators.lfo[0].setShape (ModLFO::ramp);
    modulators.lfo[1].setShape (ModLFO::rect);
    modulators.lfo[1].setPhaseOffset (0.75f);
    modulators.env[0].setAttack (0.1f);
    modulators.env[1].setAttack (0.0f);
    modulators.env[1].setDecay (0.0f);
    modulators.env[1].setSustain (0.4f);
    modulators.setSampleRate (44100.0);

    SourceValues values {};
    modulators.noteOn (60, 100, values.data ());
    modulators.setModWheel (0.25f);
    modulators.setChannelPressure (0.5f);
    modulators.setTimbre (0.75f);
    modulators.updateNotePressure (0.125f);
    modulators.getValues (values.data ());

    EXPECT_FLOAT_EQ (values[VoiceModulators::lfo1], -1.0f); // ramp at phase 0
    EXPECT_FLOAT_EQ (values[VoiceModulators::lfo2], -1.0f); // rect at phase 0.75
    // With a 0.1 s attack the expected first step is 1/44.1 = 1/(0.1 * 441), so the envelope
    // advances at 441 control steps per second at 44100 Hz; the second step below doubles it.
    EXPECT_NEAR (values[VoiceModulators::env1], 1.0f / 44.1f, 1e-6f);
    // Zero attack and decay put env2 at its sustain of 0.4 on the first step.
    EXPECT_FLOAT_EQ (values[VoiceModulators::env2], 0.4f);
    EXPECT_EQ (values[VoiceModulators::aftertouch], 0.5f);
    EXPECT_EQ (values[VoiceModulators::modWheelSource], 0.25f);
    EXPECT_EQ (values[VoiceModulators::mpeSlide], 0.75f);
    EXPECT_EQ (values[VoiceModulators::mpePressure], 0.125f);

    modulators.getValues (values.data ());
    EXPECT_NEAR (values[VoiceModulators::env1], 2.0f / 44.1f, 1e-6f);

    modulators.updateNotePressure (0.125f + 1.0e-6f); // within the tolerance: kept
    EXPECT_EQ (modulators.getNotePressure (), 0.125f);
}

// Retrigger is per LFO: off, the LFO continues where it was.
TEST (VoiceModulators, NoteOnRetriggersOnlyLfosThatAskForIt)
{
    VoiceModulators modulators;
    modulators.setSampleRate (44100.0);
    for (auto& lfo : modulators.lfo)
    {
        lfo.setFreeRate (1.0f);
        lfo.setPhaseOffset (0.5f);
    }
    modulators.lfo[1].setRetrigger (false);
    SourceValues values {};
    float sources[12] {};
    for (auto& lfo : modulators.lfo)
        lfo.applyRateModulation (sources, nullptr);
    for (int step = 0; step < 5; ++step)
        modulators.getValues (values.data ());
    // The second LFO's phase is recorded after five steps, so the noteOn below can be checked
    // against it.
    const auto phaseOfSecond = modulators.lfo[1].getPhase ();

    modulators.noteOn (60, 100, values.data ());
    // A retriggered LFO restarts at its phase offset of 0.5; the one with retrigger off keeps its
    // exact phase.
    EXPECT_EQ (modulators.lfo[0].getPhase (), 0.5f);
    EXPECT_EQ (modulators.lfo[1].getPhase (), phaseOfSecond);
}

// A new note on a voice whose envelope is releasing starts it again from 0; note-off releases both.
TEST (VoiceModulators, EnvelopesRestartAtEachNote)
{
    VoiceModulators modulators;
    modulators.setSampleRate (44100.0);
    SourceValues values {};
    modulators.noteOn (60, 100, values.data ());
    for (int step = 0; step < 200; ++step)
        modulators.getValues (values.data ());
    modulators.noteOff ();
    modulators.getValues (values.data ());
    // After 200 steps and one released step, env1 lies strictly between 0 and 1.
    EXPECT_LT (values[VoiceModulators::env1], 1.0f);
    EXPECT_GT (values[VoiceModulators::env1], 0.0f);

    modulators.noteOn (62, 100, values.data ());
    modulators.getValues (values.data ());
    // 1 / (0.005 * 441) ≈ 0.4535 is the first step of a 0.005 s attack, which shows the envelope
    // starting again from 0 rather than from its release level.
    EXPECT_NEAR (values[VoiceModulators::env1], 1.0f / (0.005f * 441.0f), 1e-5f);
}

// Every one of the twelve sources reaches a target through the compiled modulation table.
TEST (VoiceModulators, EverySourceReachesATargetThroughTheTable)
{
    ModulatorParams modulation;
    for (int source = 0; source < ModulatorParams::numSources; ++source)
        modulation.addRoute (source, source, 0.25f); // source k -> target k
    modulation.rebuildModulationTable ();
    const auto table = modulation.getCompiledRoutes ();

    VoiceModulators modulators (&modulation);
    modulators.lfo[0].setShape (ModLFO::sine);
    modulators.lfo[0].setPhaseOffset (0.25f);
    modulators.lfo[1].setShape (ModLFO::rect);
    modulators.setSampleRate (44100.0);
    modulators.setModWheel (0.6f);
    modulators.setChannelPressure (0.3f);
    modulators.setTimbre (0.9f);
    modulators.updateNotePressure (0.2f);

    SourceValues values {};
    // Note 100 and velocity 40 keep key and velocity off zero: 200/127 - 1 ≈ 0.575 and 80/127 - 1
    // ≈ -0.370.
    modulators.noteOn (100, 40, values.data ());
    modulators.getValues (values.data ());
    for (int source = 0; source < ModulatorParams::numSources; ++source)
    {
        const auto value = values[(size_t)source];
        // A zero source would add nothing, making its route indistinguishable from no route, so
        // each must be nonzero.
        EXPECT_NE (value, 0.0f) << ModulatorParams::modSourceNames[(size_t)source];
        // Each expected result is the base 0.5 plus 0.25 times the source, clamped to 0..1; for
        // example, a source of -0.370 gives 0.4075.
        EXPECT_FLOAT_EQ (ModulatorParams::applyModulation (table.get (), (std::uint8_t)source, 0.5f, values.data ()),
            juce::jlimit (0.0f, 1.0f, 0.5f + 0.25f * value))
            << ModulatorParams::modSourceNames[(size_t)source];
    }
}
