#include "synth/OscillatorLoops.h"
#include "synth/SynthTestRig.h"

#include <array>
#include <vector>

namespace
{
    // One source of a voice, alone, rendered into four send channels.
    struct LoopRig
    {
        LoopRig ()
        {
            SynthRig::loadPacket (rig.params ().source (0));
            source.setSampleRate (44100.0);
            source.setSliceRate (1);
            source.enabled = true;
            source.sendA = 1.0f;
            source.sendB = 1.0f;
            source.preGainBase = 0.7f; // 0 dB
            source.speedBase = 0.25f;
            // The shaping at rest: no steps, unit peak width, no warp, no stretch.
            source.stepsBase = 1.0f;
            source.widthBase = 0.5f;
            source.warpBase = 0.5f;
            source.stretchBase = 0.5f;
            for (auto& channel : channels)
                channel.assign (4096, 0.0f);
        }

        void start (float pan)
        {
            source.panBase = pan;
            const std::array<float, 12> none {};
            source.applyModulation (none.data (), true);
            source.noteOn (57, true);
            // Past the send ramps' 10 ms, so that both pairs carry their full level.
            render (882);
            for (auto& channel : channels)
                std::fill (channel.begin (), channel.end (), 0.0f);
        }

        void render (int n)
        {
            std::array<float*, 4> sends {};
            for (size_t c = 0; c < 4; ++c)
                sends[c] = channels[c].data ();
            OscillatorLoops::render (source, sends.data (), n);
        }

        float peak (int channel, int n) const
        {
            float result = 0.0f;
            for (int i = 0; i < n; ++i)
                result = std::max (result, std::abs (channels[(size_t)channel][(size_t)i]));
            return result;
        }

        SynthRig rig;
        VoiceSource source { rig.params (), 0 };
        std::array<std::vector<float>, 4> channels;
    };
}

// Pan 0 sends only the left channel, pan 1 only the right, pan 0.5 both alike (linear law).
TEST (VoiceModuleLoops, PanLawSplitsThePair)
{
    struct Case
    {
        float pan;
        bool left, right;
    };
    for (const auto& c : { Case { 0.0f, true, false }, Case { 1.0f, false, true }, Case { 0.5f, true, true } })
    {
        LoopRig loop;
        loop.start (c.pan);
        loop.render (2000);
        EXPECT_EQ (loop.peak (0, 2000) > 1.0e-4f, c.left) << "pan " << c.pan;
        EXPECT_EQ (loop.peak (1, 2000) > 1.0e-4f, c.right) << "pan " << c.pan;
        if (c.left && c.right)
        {
            for (int i = 0; i < 2000; ++i)
            {
                ASSERT_EQ (loop.channels[0][(size_t)i], loop.channels[1][(size_t)i])
                    << "without two planes both sides carry the same signal";
            }
        }
    }
}

// The B pair gets the same signal at its own send level, and nothing at all when it is off.
TEST (VoiceModuleLoops, PairBFollowsItsSwitch)
{
    for (const bool pairB : { true, false })
    {
        LoopRig loop;
        loop.source.sendBActive = pairB;
        loop.start (0.5f);
        loop.render (2000);
        if (pairB)
        {
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ (loop.channels[2][(size_t)i], loop.channels[0][(size_t)i]);
        }
        else
        {
            EXPECT_EQ (loop.peak (2, 2000), 0.0f);
            EXPECT_EQ (loop.peak (3, 2000), 0.0f);
        }
        EXPECT_GT (loop.peak (0, 2000), 1.0e-4f);
    }
}

// A chunk shorter than the slice countdown runs no slice and leaves the countdown reduced by its
// length; the one that ends the countdown runs the slice and starts the next countdown.
TEST (VoiceModuleLoops, SliceClockCountsTheChunk)
{
    LoopRig loop;
    loop.start (0.5f);
    const int countdown = loop.source.sliceCountdown;
    const int slice = loop.source.sliceIndex;
    ASSERT_GT (countdown, 1);

    loop.render (countdown - 1);
    EXPECT_EQ ((int)loop.source.sliceCountdown, 1);
    EXPECT_EQ (loop.source.sliceIndex, slice);

    loop.render (1);
    EXPECT_EQ ((int)loop.source.sliceCountdown, (int)loop.source.samplesPerSlice);
    EXPECT_EQ (loop.source.sliceIndex, (slice + 1) % VoiceSource::numSlices);
}

// Far above the sample rate the read position still stays inside the frame between runs.
TEST (VoiceModuleLoops, PhaseWrapsFullyAtAnyPitch)
{
    LoopRig loop;
    loop.source.noteBend = 400.0f;
    loop.start (0.5f);
    ASSERT_GT ((float)loop.source.phaseIncrement, 10.0f * 512.0f);
    for (int block = 0; block < 20; ++block)
    {
        loop.render (100);
        ASSERT_TRUE (std::isfinite (loop.source.phase));
        ASSERT_LE (loop.source.phase, 512.0f + (float)loop.source.phaseIncrement);
    }
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE (std::isfinite (loop.peak (c, 100)));
}

// The gate takes the shorter attack and the longer release of the enabled sources; with source I
// off, source II's, enabled or not.
TEST (VoiceModule, GateFollowsTheEnabledSources)
{
    SynthRig rig;
    auto& voice = rig.voice (0);
    voice.sources[0].envAttack = 0.1f;
    voice.sources[0].envRelease = 0.2f;
    voice.sources[1].envAttack = 0.05f;
    voice.sources[1].envRelease = 0.4f;

    struct Case
    {
        bool enabledI, enabledII;
        float attack, release;
    };
    for (const auto& c : { Case { true, true, 0.05f, 0.4f }, Case { true, false, 0.1f, 0.2f },
             Case { false, true, 0.05f, 0.4f }, Case { false, false, 0.05f, 0.4f } })
    {
        voice.sources[0].enabled = c.enabledI;
        voice.sources[1].enabled = c.enabledII;
        voice.updateGateEnvelope ();
        voice.applyPendingSettings ();
        const auto gate = voice.getGate ().getParameters ();
        EXPECT_EQ (gate.attack, c.attack) << c.enabledI << c.enabledII;
        EXPECT_EQ (gate.release, c.release) << c.enabledI << c.enabledII;
        EXPECT_EQ (gate.decay, 0.0f);
        EXPECT_EQ (gate.sustain, 1.0f);
    }
}

// Envelope times stay right when the sample rate changes after the settings: the gate and the
// sources' envelopes recompute their rates at the new rate.
TEST (VoiceModule, EnvelopeTimesFollowANewSampleRate)
{
    SynthRig rig (44100.0);
    rig.set ("ampEnvA_I", 0.2924f); // 20 × 0.2924³ ≈ 0.5 s
    auto& voice = rig.voice (0);
    const float attack = voice.sources[0].envAttack;
    voice.prepare (96000.0, 512, 2);

    for (auto envelope : { voice.getGate (), voice.sources[0].ampEnv })
    {
        envelope.noteOn ();
        int samples = 0;
        while (envelope.getNextSample () < 0.999f && samples < 1000000)
            ++samples;
        EXPECT_NEAR ((double)samples, attack * 96000.0, 96000.0 * 0.002);
    }
}

// Serial routing renders only pair A, through both filters: a source that feeds only filter B is
// then silent; parallel routing plays it.
TEST (VoiceModule, SerialRoutingPlaysOnlyPairA)
{
    for (const bool serial : { false, true })
    {
        SynthRig rig;
        rig.set ("toFilterA_I", 0.0f); // -70 dB
        rig.set ("toFilterB_I", 1.0f); // 0 dB
        rig.choose ("filterRoute_", serial ? 1 : 0);
        for (int i = 0; i < Synth::numVoices; ++i)
            for (auto& source : rig.voice (i).sources)
                EXPECT_EQ ((bool)source.sendBActive, !serial);

        rig.block (rig.blockSize, SynthRig::noteOn (60));
        rig.run (9600);
        const auto loud = rig.peak (4800, rig.recordedLength ());
        if (serial)
            EXPECT_LT (loud, 1.0e-3f);
        else
            EXPECT_GT (loud, 3.0e-3f);
    }
}

// A start on a sounding voice (a legato restart or a steal) keeps it playing and shown, and leaves
// its sounding sources' new wave to their next frame wrap.
TEST (VoiceModule, RestartOnASoundingVoiceWaitsForTheFrameWrap)
{
    SynthRig rig;
    rig.block (rig.blockSize, SynthRig::noteOn (60));
    const auto index = rig.voicePlaying (60);
    ASSERT_GE (index, 0);
    auto& voice = rig.voice (index);
    ASSERT_TRUE (voice.sources[0].active);
    ASSERT_FALSE (voice.sources[0].reinitPending);

    voice.startNote (67, 100, false);
    EXPECT_TRUE (voice.isPlaying ());
    EXPECT_TRUE (voice.sources[0].reinitPending);
    EXPECT_EQ ((float)voice.sources[0].note, 67.0f);
    EXPECT_EQ (rig.synth ().getShownVoice (), index);

    rig.run (2048);
    EXPECT_FALSE (voice.sources[0].reinitPending) << "served at a frame wrap";
    EXPECT_TRUE (voice.isActive ());
}
