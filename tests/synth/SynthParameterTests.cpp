#include "synth/SynthTestRig.h"

// Parameter values reach every voice's source, filter or modulator of their own index, converted
// where the engine needs another unit, and no other one.
TEST (SynthParameters, SourceValuesReachTheirSourceInEveryVoice)
{
    SynthRig rig;
    rig.choose ("transpose_II", 12);
    rig.choose ("waveStep_I", 0); // delivered as 25 steps: off
    rig.set (
        "compressThreshold_II", rig.params ().state ().getParameter ("compressThreshold_II")->convertTo0to1 (-20.0f));

    for (int i = 0; i < Synth::numVoices; ++i)
    {
        auto& voice = rig.voice (i);
        EXPECT_FLOAT_EQ ((float)voice.sources[1].pitchBase, 0.625f);
        EXPECT_FLOAT_EQ ((float)voice.sources[0].pitchBase, 0.5f) << "source I keeps its own transpose";
        EXPECT_FLOAT_EQ ((float)voice.sources[0].stepsBase, 1.0f);
        EXPECT_NEAR ((float)voice.sources[1].compressMakeup, 5.623f, 0.001f);
        EXPECT_FLOAT_EQ ((float)voice.sources[0].compressMakeup, 1.0f);
    }
}

// Attack and release of a source reshape the gate; decay and sustain leave it alone.
TEST (SynthParameters, OnlyAttackAndReleaseReshapeTheGate)
{
    SynthRig rig;
    auto& voice = rig.voice (5);
    const auto gateOf = [&]
    {
        voice.applyPendingSettings ();
        return voice.getGate ().getParameters ();
    };
    const auto before = gateOf ();

    rig.set ("ampEnvD_I", 0.9f);
    rig.set ("ampEnvS_I", 0.1f);
    EXPECT_EQ (gateOf ().attack, before.attack);
    EXPECT_EQ (gateOf ().release, before.release);

    rig.set ("ampEnvA_I", 0.5f);
    rig.set ("ampEnvR_I", 0.5f);
    EXPECT_FLOAT_EQ (gateOf ().attack, 20.0f * 0.125f);
    EXPECT_FLOAT_EQ (gateOf ().release, 20.0f * 0.125f);
}

// "# Voices" sets the voice count; "Main Gain" and "Main Pan" set the output gain targets.
TEST (SynthParameters, GlobalValuesReachTheSynth)
{
    SynthRig rig;
    const int counts[] = { 1, 2, 4, 6, 8, 12, 16 };
    for (int item = 0; item < 7; ++item)
    {
        rig.choose ("activeVoices_", item);
        EXPECT_EQ (rig.synth ().getVoiceCount (), counts[item]);
    }

    rig.set ("mainPan_", 0.0f);
    auto* gain = rig.params ().state ().getParameter ("mainGain_");
    gain->setValueNotifyingHost (gain->convertTo0to1 (0.0f));
    EXPECT_FLOAT_EQ (rig.synth ().getGainTargetL (), 1.0f);
    EXPECT_NEAR (rig.synth ().getGainTargetR (), 0.0f, 1.0e-6f);
}
