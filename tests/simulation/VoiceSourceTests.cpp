/*
 * Exercises one voice's source engine from the shared fixture, under separate names for the clock,
 * the physics, frame shaping, wave edits and control. Slice observers installed with
 * setSliceObserver either record which slices ran or keep a snapshot of the wave after one slice.
 * Expected frames are rebuilt from those snapshots with the same shaping functions the engine
 * uses. Most physics and shaping cases first call pureEvolution so that damping and edges do not
 * disturb the comparison.
 */
#include "VoiceSourceFixture.h"

#include "simulation/BandLimiter.h"
#include "simulation/WaveShaping.h"

#include <algorithm>
#include <limits>

namespace
{
    using VoiceSourceClock = VoiceSourceFixture;
    using VoiceSourcePhysics = VoiceSourceFixture;
    using VoiceSourceShaping = VoiceSourceFixture;
    using VoiceSourceEdits = VoiceSourceFixture;
    using VoiceSourceControl = VoiceSourceFixture;

    // Records the slices an engine runs.
    struct SliceLog
    {
        // Slice numbers in the order the engine reported them.
        std::vector<int> slices;

        // A plain function with a context pointer, so nothing is captured; the context passed with
        // it has to be a SliceLog.
        static void observe (void* context, const VoiceSource&, int slice)
        {
            static_cast<SliceLog*> (context)->slices.push_back (slice);
        }
    };

    // Keeps a copy of the wave as it is after a given slice.
    struct WaveAfterSlice
    {
        // Slice 6 by default, the point whose wave the shaping cases rebuild the frame from.
        int slice = 6;
        WaveFrame re, im;

        static void observe (void* context, const VoiceSource& source, int slice)
        {
            auto& self = *static_cast<WaveAfterSlice*> (context);
            // Taken every time that slice runs, so the snapshot is always from the most recent
            // run.
            if (slice == self.slice)
            {
                self.re = source.real;
                self.im = source.imag;
            }
        }
    };

    std::vector<float> frameOf (const float* frame)
    {
        // Copies waveSize values into a vector, so whole frames compare with EXPECT_EQ and
        // differences are printed on failure.
        return { frame, frame + waveSize };
    }
} // namespace

//==============================================================================
TEST_F (VoiceSourceClock, FreshStartComputesAllSlicesThenOneSliceEverySamplesPerSlice)
{
    setPacket (256.0, 20.0, 0.3);
    SliceLog log;
    engine->setSliceObserver (&SliceLog::observe, &log);

    // A fresh start runs all 20 slices at once, so a whole frame is ready before any sample is
    // rendered.
    start ();
    std::vector<int> allInOrder (20);
    for (int s = 0; s < 20; ++s)
        allInOrder[(size_t)s] = s;
    EXPECT_EQ (log.slices, allInOrder);
    EXPECT_TRUE (engine->nextFrameReady);
    EXPECT_EQ (engine->sliceIndex, 0);
    EXPECT_EQ (engine->phase, 512.0f);

    // 48 kHz at resolution M: floor (48000 / 4500) = 10 samples per slice.
    ASSERT_EQ (engine->samplesPerSlice, 10);
    log.slices.clear ();
    // Nine samples leave the countdown at 1; the tenth sample runs slice 0 and restarts the count
    // at 10.
    render (9);
    EXPECT_TRUE (log.slices.empty ());
    EXPECT_EQ (engine->sliceCountdown, 1);
    render (1);
    EXPECT_EQ (log.slices, std::vector<int> { 0 });
    // 195 samples run slices 1 to 19 at samples 10, 20, up to 190 of this block, and 5 samples
    // remain, so the countdown is 10 − 5 = 5.
    render (10 * 19 + 5);
    EXPECT_EQ (log.slices, allInOrder);
    EXPECT_EQ (engine->sliceIndex, 0);
    EXPECT_EQ (engine->sliceCountdown, 5);

    // A whole frame's worth of samples in odd chunks still runs each slice once, in order.
    log.slices.clear ();
    // These chunks sum to 200 samples. With the countdown at 5, slices run at samples 5, 15, up to
    // 195, which is all 20 slices exactly once.
    for (int chunk : { 3, 64, 1, 77, 55 })
        render (chunk);
    EXPECT_EQ (log.slices, allInOrder);
    // Removes the observer so the engine keeps no pointer to the local log.
    engine->setSliceObserver (nullptr, nullptr);
}

TEST_F (VoiceSourceClock, SamplesPerSliceFollowResolutionAndSampleRate)
{
    struct Case
    {
        double sampleRate;
        int resolution;
        int perSlice, countdownII;
    };
    // The source built with 1 as its last argument starts its countdown at half a slice, rounded
    // down but at least 1: 9 gives 4, 3 gives 1, 29 gives 14, 1 gives 1 and 21 gives 10.
    for (const auto& c : { Case { 44100.0, 1, 9, 4 }, Case { 44100.0, 0, 3, 1 }, Case { 44100.0, 2, 29, 14 },
             Case { 8000.0, 0, 1, 1 }, Case { 96000.0, 1, 21, 10 } })
    {
        // Built afresh for each case, so its countdown reflects only this case's rate and
        // resolution.
        VoiceSource second (*model, modulation, 1);
        engine->setSampleRate (c.sampleRate);
        second.setSampleRate (c.sampleRate);
        engine->setSliceRate (c.resolution);
        second.setSliceRate (c.resolution);
        EXPECT_EQ (engine->samplesPerSlice, c.perSlice) << c.sampleRate << " " << c.resolution;
        EXPECT_EQ (engine->sliceCountdown, c.perSlice);
        EXPECT_EQ (second.sliceCountdown, c.countdownII);
    }

    // A resolution delivered before the sample rate is known (a state applied before preparation)
    // still sets the clock once the rate arrives.
    VoiceSource early (*model, modulation, 0);
    // The resolution is kept while samplesPerSlice stays at 10; setSampleRate with 44100 later
    // applies it and gives 29.
    early.setSliceRate (2);
    EXPECT_EQ (early.samplesPerSlice, 10);
    early.setSampleRate (44100.0);
    EXPECT_EQ (early.samplesPerSlice, 29);

    // A rate below 2000 Hz or NaN leaves the clock alone.
    early.setSampleRate (std::numeric_limits<double>::quiet_NaN ());
    // Neither NaN nor 1000 Hz changes the clock, which keeps the 29 set by 44100 Hz.
    early.setSampleRate (1000.0);
    EXPECT_EQ (early.samplesPerSlice, 29);
}

//==============================================================================
TEST_F (VoiceSourcePhysics, NormIsKeptOverHundredsOfFramesWithoutDamping)
{
    // With damping and edges turned off, only the kinetic and potential steps move the wave, so
    // its norm should stay put even with three potentials in place.
    pureEvolution ();
    placePotentials ({ { 100, 1 }, { 300, 0 }, { 400, 3 } });
    setPacket (200.0, 15.0, 0.4);
    start ();
    const auto before = norm ();
    runFrames (400);
    EXPECT_NEAR (norm () / before, 1.0, 1.0e-3);
    EXPECT_FALSE (engine->frozen);
}

TEST_F (VoiceSourcePhysics, FreePacketTravelsTheDistanceOfTheKineticStep)
{
    pureEvolution ();
    const double k = 0.5;
    setPacket (150.0, 18.0, k);
    start ();
    // Frame 0 has already moved the packet by one step.
    const auto factor = (double)engine->kineticFactor;
    ASSERT_GT (factor, 0.0);
    const auto startPosition = centroid ();
    const int frames = 40;
    // With k = 0.5, the 40 frames should move the centroid by 20 × factor points, to within half a
    // point.
    runFrames (frames);
    // Group velocity of e^(-i F k² / 2): F k points per frame.
    EXPECT_NEAR (centroid () - startPosition, frames * factor * k, 0.5);
}

TEST_F (VoiceSourcePhysics, ZeroPotentialStrengthLeavesThePurelyKineticEvolution)
{
    pureEvolution ();
    set ("potentialStrength_", 0.0f);
    apply ();
    setPacket (200.0, 15.0, 0.4);
    // Voice 1's engine of the same source shares the model, so it starts from the same initial
    // wave. It gets a forced conversion so that it also has strength 0.
    auto& free = rig.source (1, 0);
    free.applyModulation (modSources.data (), true);

    placePotentials ({ { 210, 0 }, { 100, 1 } });
    start ();
    runFrames (10);
    // The potentials are cleared only after the first engine has run, because both voices read the
    // same source's list.
    placePotentials ({});
    free.noteOn (60, true);
    for (int f = 0; f < 10; ++f)
        free.runAllSlices ();

    // Equality is exact, so potentials at strength 0 must leave no trace at all, not merely a
    // small one.
    EXPECT_EQ (frameOf (engine->real.data ()), frameOf (free.real.data ()));
    EXPECT_EQ (frameOf (engine->imag.data ()), frameOf (free.imag.data ()));
}

TEST_F (VoiceSourcePhysics, ReversingDirectionRetracesTheEvolution)
{
    pureEvolution ();
    placePotentials ({ { 256, 1 }, { 100, 3 } });
    setPacket (220.0, 12.0, 0.6);
    start ();
    const auto initial = wave ();
    runFrames (50);

    double moved = 0.0;
    const auto middle = wave ();
    for (size_t i = 0; i < initial.size (); ++i)
        moved = std::max (moved, std::abs (middle[i] - initial[i]));
    // Requires a clear change first, so that returning close to the start proves a retrace and not
    // a wave that never moved.
    ASSERT_GT (moved, 0.1);

    set ("simReverse_", 1);
    // An unforced conversion is enough here because the engine is already playing.
    engine->applyModulation (modSources.data (), false);
    ASSERT_EQ (engine->direction, -1);
    runFrames (50);

    double error = 0.0;
    const auto back = wave ();
    for (size_t i = 0; i < initial.size (); ++i)
        error = std::max (error, std::abs (back[i] - initial[i]));
    // Fifty frames back from the reversed time step should land within 1e-4 of the starting wave
    // at every point.
    EXPECT_LT (error, 1.0e-4);
}

TEST_F (VoiceSourcePhysics, ZeroSpeedFreezesTheWave)
{
    pureEvolution ();
    placePotentials ({ { 256, 1 } });
    set ("simSpeed_", 0.0f);
    apply ();
    setPacket (220.0, 12.0, 0.6);
    start ();
    // Speed 0 makes the engine frozen at note start, and five more frames leave the real part
    // bit-identical.
    EXPECT_TRUE (engine->frozen);
    const auto before = frameOf (engine->real.data ());
    runFrames (5);
    EXPECT_EQ (frameOf (engine->real.data ()), before);
}

//==============================================================================
// With every shaping step at its neutral value the frame is the band-limited (or DC-freed) combined
// value of the wave after slice 6; each step away from neutral changes it.
TEST_F (VoiceSourceShaping, NeutralStepsGiveTheLimitedCombinedValue)
{
    pureEvolution ();
    // Hard clip leaves values within ±1 untouched, so clipping drops out of the expected frame.
    set ("ampMode_", 0); // hard clip: no change for values within ±1
    set ("edgeFade_", 0.0f);
    // 0.5 is the neutral setting for stretch, warp and peak width.
    set ("waveStretch_", 0.5f);
    set ("waveWarp_", 0.5f);
    set ("peakWidth_", 0.5f);
    apply ();
    setPacket (256.0, 30.0, 0.2);

    for (const bool limited : { true, false })
    {
        // Set without apply, and read back through the next runAllSlices.
        set ("bandlimit_", limited ? 1.0f : 0.0f);
        WaveAfterSlice wave;
        engine->setSliceObserver (&WaveAfterSlice::observe, &wave);
        engine->runAllSlices ();
        engine->setSliceObserver (nullptr, nullptr);

        // The expected frame is the slice-6 wave combined in mode 0 and mapped from unipolar to
        // bipolar. It is then band-limited at the engine's frequency for 48 kHz, or only freed of
        // DC when band-limiting is off.
        WaveFrame combined;
        combineValues (combined.data (), wave.re.data (), wave.im.data (), 0);
        mapUnipolarToBipolar (combined.data ());
        WaveFrame expected;
        if (limited)
        {
            BandLimiter limiter;
            limiter.setFrequency (48000.0f, engine->frequency);
            limiter.process (combined.data (), expected.data ());
        }
        else
            removeDC (combined.data (), expected.data ());

        const auto frame = frameOf (engine->nextFrameL ());
        for (int i = 0; i < waveSize; ++i)
            ASSERT_NEAR (frame[(size_t)i], expected[(size_t)i], 1.0e-6f) << "limited " << limited << " at " << i;
    }
}

TEST_F (VoiceSourceShaping, EachStepIsSkippedAtItsNeutralValueOnly)
{
    pureEvolution ();
    // The wave stands still, so a repeated frame must be equal bit for bit.
    set ("simSpeed_", 0.0f); // the wave stands still, so frames compare exactly
    set ("edgeFade_", 0.0f);
    apply ();
    // Values all along the frame, so that the edge fade has something to fade.
    setInitialWave ([] (int x) { return 0.6 + 0.3 * std::sin (2.0 * M_PI * 3.0 * x / waveSize); },
        [] (int x) { return 0.2 * std::cos (2.0 * M_PI * 5.0 * x / waveSize); });
    start ();
    auto frame = [this]
    {
        engine->runAllSlices ();
        return frameOf (engine->nextFrameL ());
    };
    const auto neutral = frame ();
    // Repeatability is checked first; otherwise the inequalities below could come from drift
    // rather than from a step.
    ASSERT_EQ (frame (), neutral);

    struct Step
    {
        const char* name;
        std::function<void (VoiceSource&, bool)> set; // near neutral, or away from it
    };
    // Each near-neutral value is only 5e-7 away from neutral, yet it must still give a bit-equal
    // frame; steps at 25 is the off setting.
    const std::vector<Step> steps {
        { "fm", [] (VoiceSource& v, bool away) { v.fmDepth = away ? 10.0f : 0.0f; } },
        { "smooth", [] (VoiceSource& v, bool away) { v.smooth = away ? 0.5f : 0.0f; } },
        { "preGain", [] (VoiceSource& v, bool away) { v.preGain = away ? 3.0f : 1.0f + 5.0e-7f; } },
        { "width", [] (VoiceSource& v, bool away) { v.width = away ? 4.0f : 1.0f + 5.0e-7f; } },
        { "steps", [] (VoiceSource& v, bool away) { v.steps = away ? 4 : 25; } },
        { "warp", [] (VoiceSource& v, bool away) { v.warp = away ? 0.7f : 5.0e-7f; } },
        { "stretch", [] (VoiceSource& v, bool away) { v.stretch = away ? 0.5f : -5.0e-7f; } },
        { "postGain", [] (VoiceSource& v, bool away) { v.postGain = away ? 0.5f : 1.0f - 5.0e-7f; } },
        { "edgeFade", [] (VoiceSource& v, bool away) { v.edgeFade = away ? 30 : 0; } },
    };
    for (const auto& step : steps)
    {
        step.set (*engine, false);
        EXPECT_EQ (frame (), neutral) << step.name;
        step.set (*engine, true);
        EXPECT_NE (frame (), neutral) << step.name;
        // Each step goes back to neutral before the next one, so only one step is away from
        // neutral at a time.
        step.set (*engine, false);
    }
}

TEST_F (VoiceSourceShaping, StereoPlanesCarryRealAndImaginaryParts)
{
    pureEvolution ();
    set ("valueMode_", 1);
    set ("stereoPlanes_", 1);
    set ("ampMode_", 0);
    set ("edgeFade_", 0.0f);
    set ("bandlimit_", 0);
    apply ();
    // The plane switch takes effect only on this call, as it would on the audio thread.
    engine->applyPendingSettings ();
    ASSERT_TRUE (engine->twoPlanes);
    setPacket (256.0, 30.0, 0.2);
    WaveAfterSlice wave;
    // The observer is installed before start because start runs the whole frame at once.
    engine->setSliceObserver (&WaveAfterSlice::observe, &wave);
    start ();
    engine->setSliceObserver (nullptr, nullptr);

    WaveFrame expectedL, expectedR;
    removeDC (wave.re.data (), expectedL.data ());
    removeDC (wave.im.data (), expectedR.data ());
    // Checks every 17th point: the left frame is the DC-freed real part and the right frame the
    // DC-freed imaginary part.
    for (int i = 0; i < waveSize; i += 17)
    {
        EXPECT_NEAR (engine->nextFrameL ()[i], expectedL[(size_t)i], 1.0e-6f);
        EXPECT_NEAR (engine->nextFrameR ()[i], expectedR[(size_t)i], 1.0e-6f);
    }
}

TEST_F (VoiceSourceShaping, CollapseShapesTheFrameButNotTheSimulation)
{
    pureEvolution ();
    setPacket (256.0, 30.0, 0.2);
    start ();
    const auto plain = frameOf (engine->nextFrameL ());

    set ("collapseMode_", 1);
    set ("collapseShape_", 3);
    WaveAfterSlice wave;
    engine->setSliceObserver (&WaveAfterSlice::observe, &wave);
    engine->runAllSlices ();
    engine->setSliceObserver (nullptr, nullptr);
    EXPECT_TRUE (engine->collapseActive);
    EXPECT_NE (frameOf (engine->nextFrameL ()), plain);
    // The simulated wave went on unchanged by the collapse.
    EXPECT_EQ (frameOf (engine->real.data ()), frameOf (wave.re.data ()));
}

//==============================================================================
// Edits reach the wave once, at slice 19 of the frame after their hand-over.
TEST_F (VoiceSourceEdits, MergeAndAddAreAppliedOnceAtSlice19)
{
    pureEvolution ();
    set ("simSpeed_", 0.0f);
    apply ();
    setInitialWave ([] (int) { return 0.25; }, [] (int) { return 0.0; });
    start ();

    Utilities::WFTables edit (2);
    // -999 marks points the merge leaves alone. Values within about 0.01 of it (-998.995,
    // -999.009) also count as untouched, while -998.99 and -999.011 are written.
    std::fill (edit.frames[0].values.begin (), edit.frames[0].values.end (), -999.0f);
    edit.frames[0][10] = 0.5f;
    edit.frames[1][10] = -0.5f;
    edit.frames[0][11] = -998.995f; // untouched
    edit.frames[0][12] = -999.009f; // untouched
    edit.frames[0][13] = -998.99f; // written
    edit.frames[0][14] = -999.011f; // written
    model->editBuffer.store (Utilities::makeWFTables (edit));
    engine->handOverEdit (1);

    // Slices 0 to 18 leave the wave alone; only slice 19 applies the handed-over edit, after which
    // pendingEdit returns to 0.
    for (int s = 0; s < 19; ++s)
        engine->runSlice (s);
    EXPECT_EQ (engine->real[10], 0.25f);
    engine->runSlice (19);
    EXPECT_EQ (engine->real[10], 0.5f);
    EXPECT_EQ (engine->imag[10], -0.5f);
    EXPECT_EQ (engine->real[11], 0.25f);
    EXPECT_EQ (engine->real[12], 0.25f);
    EXPECT_EQ (engine->real[13], -998.99f);
    EXPECT_EQ (engine->real[14], -999.011f);
    EXPECT_EQ (engine->real[15], 0.25f);
    EXPECT_EQ (engine->pendingEdit, 0);

    // Add: all-zero changes nothing; a real add lands once.
    Utilities::WFTables add (2);
    // An all-zero add leaves point 20 at 0.25.
    model->editBuffer.store (Utilities::makeWFTables (add));
    engine->handOverEdit (2);
    runFrames (1);
    EXPECT_EQ (engine->real[20], 0.25f);
    add.frames[0][20] = 0.125f;
    model->editBuffer.store (Utilities::makeWFTables (add));
    engine->handOverEdit (2);
    // Three frames after one hand-over give 0.25 + 0.125 = 0.375, so the add landed once and not
    // once per frame.
    runFrames (3);
    EXPECT_EQ (engine->real[20], 0.375f);
}

TEST_F (VoiceSourceEdits, EditsHandedOverBeforeSlice19AreTakenAsTheyWereThenAndComposed)
{
    pureEvolution ();
    set ("simSpeed_", 0.0f);
    apply ();
    setInitialWave ([] (int) { return 0.0; }, [] (int) { return 0.0; });
    start ();

    // Replaces the shared edit buffer with a table holding one real value; nothing reaches the
    // engine until handOverEdit.
    auto publish = [this] (int point, float re)
    {
        Utilities::WFTables table (2);
        table.frames[0][(size_t)point] = re;
        model->editBuffer.store (Utilities::makeWFTables (table));
    };
    // Two adds in one frame: both count, once each, though the tools replaced the buffer in between.
    publish (5, 0.25f);
    engine->handOverEdit (2);
    engine->runSlice (0);
    publish (6, 0.5f);
    engine->handOverEdit (2);
    // Published without a hand-over, so point 7 stays 0.
    publish (7, 9.0f); // published but never handed over
    runFrames (2);
    EXPECT_EQ (engine->real[5], 0.25f);
    EXPECT_EQ (engine->real[6], 0.5f);
    EXPECT_EQ (engine->real[7], 0.0f);

    // An add, then a merge over the same point: the merge is the later edit and wins there.
    publish (5, 1.0f);
    engine->handOverEdit (2);
    Utilities::WFTables merge (2);
    std::fill (merge.frames[0].values.begin (), merge.frames[0].values.end (), -999.0f);
    merge.frames[0][5] = -0.75f;
    model->editBuffer.store (Utilities::makeWFTables (merge));
    engine->handOverEdit (1);
    runFrames (1);
    EXPECT_EQ (engine->real[5], -0.75f);
    EXPECT_EQ (engine->real[6], 0.5f);
}

// One damaged point, in the initial wave or an edit, stays one point and never reaches a frame.
TEST_F (VoiceSourceEdits, NonFiniteValuesStayLocalAndNeverReachAFrame)
{
    pureEvolution ();
    setPacket (256.0, 30.0, 0.2);
    auto wave = Utilities::loadTable (model->initialWave, 2);
    Utilities::WFTables damaged (2);
    // Starts the damaged table from the packet already loaded, so all points except 100 and 300
    // stay sound.
    damaged.frames[0] = *reinterpret_cast<const WaveFrame*> (wave->frame (0));
    damaged.frames[1] = *reinterpret_cast<const WaveFrame*> (wave->frame (1));
    damaged.frames[0][100] = std::numeric_limits<float>::quiet_NaN ();
    damaged.frames[1][300] = std::numeric_limits<float>::infinity ();
    model->initialWave.store (Utilities::makeWFTables (damaged));

    start ();
    runFrames (3);
    const auto norm0 = norm ();
    EXPECT_TRUE (std::isfinite (norm0));
    // An intact packet of width 30 has a norm of about 30 × √π ≈ 53, so more than 10 shows the
    // damage did not wipe the wave.
    EXPECT_GT (norm0, 10.0);
    for (int i = 0; i < waveSize; ++i)
        ASSERT_TRUE (std::isfinite (engine->nextFrameL ()[i]));

    Utilities::WFTables edit (2);
    edit.frames[0][50] = std::numeric_limits<float>::quiet_NaN ();
    edit.frames[1][60] = -std::numeric_limits<float>::infinity ();
    model->editBuffer.store (Utilities::makeWFTables (edit));
    engine->handOverEdit (2);
    runFrames (2);
    // The NaN and infinite edit points are dropped, so the norm stays within 1e-3 of its value
    // before the edit.
    EXPECT_NEAR (norm () / norm0, 1.0, 1.0e-3);

    // A NaN already inside the wave (a damaged state) is kept out of the frame by the last guard.
    engine->real[200] = std::numeric_limits<float>::quiet_NaN ();
    // Rebuilds the frame from slices 4 to 18 with the NaN already in the wave.
    for (int s = 4; s < 19; ++s)
        engine->runSlice (s);
    for (int i = 0; i < waveSize; ++i)
        ASSERT_TRUE (std::isfinite (engine->nextFrameL ()[i])) << i;
}

//==============================================================================
TEST_F (VoiceSourceControl, ModulatedValuesFollowTheirBases)
{
    // Reverse: direction from the switch, with a dead band around the middle.
    EXPECT_EQ (engine->direction, 1);
    // Changing the field alone is not enough; the forced conversion below turns it into direction
    // -1 and a negative time step.
    engine->simReverse = true;
    engine->applyModulation (modSources.data (), true);
    EXPECT_EQ (engine->direction, -1);
    EXPECT_LT (engine->timeStep, 0.0f);

    // Steps at base 1 is off (25); Kinetic above 1 is clamped by the table's sum.
    engine->stepsBase = 1.0f;
    engine->kineticBase = 8.0f;
    engine->speedBase = 0.0f;
    // A kinetic base of 8 is clamped to 1, steps at base 1 gives 25, and speed 0 gives a zero time
    // step with damping 1.
    engine->applyModulation (modSources.data (), true);
    EXPECT_EQ (engine->steps, 25);
    EXPECT_EQ (engine->kinetic, 1.0f);
    EXPECT_EQ (engine->timeStep, 0.0f);
    EXPECT_EQ (engine->damping, 1.0f);

    // The shown voice copies its shaping values to the model for the display.
    engine->displayed = true;
    engine->warpBase = 0.75f;
    engine->applyModulation (modSources.data (), true);
    EXPECT_EQ (model->shownWarp.load (), engine->warp);
    // 2^-1.75 ≈ 0.2973, so a warp base of 0.75 gives a warp of about -0.7027.
    EXPECT_NEAR (engine->warp, std::exp2 (-1.75f) - 1.0f, 1.0e-6f);
    EXPECT_EQ (model->shownSteps.load (), 25);

    // An idle source is skipped unless forced.
    engine->stepsBase = 0.0f;
    // The engine has not been started, so an unforced call leaves steps at 25 even though its base
    // is now 0.
    engine->applyModulation (modSources.data (), false);
    EXPECT_EQ (engine->steps, 25);
}

TEST_F (VoiceSourceControl, ShownVoicePublishesItsLiveWaveAndValues)
{
    setPacket (256.0, 30.0, 0.2);
    const auto before = model->liveBuffers.frameCounter ();
    engine->legatoReinit = false;
    start ();
    // The fresh start publishes the loaded wave with zero output values; not shown, no frame follows.
    EXPECT_EQ (model->liveBuffers.frameCounter (), before + 1);
    auto live = Utilities::loadTable (model->liveView, 3);
    ASSERT_NE (live, nullptr);
    // At point 256, the packet's centre, the envelope is 1, so the real part is cos(0.2 × 256).
    EXPECT_FLOAT_EQ (live->frame (0)[256], (float)std::cos (0.2 * 256));
    EXPECT_EQ (live->frame (2)[256], 0.0f);

    engine->displayed = true;
    engine->runAllSlices ();
    // Once displayed is set, one frame publishes again: the counter goes up by one, frame 0 holds
    // the engine's current real part and frame 2 now has output values.
    EXPECT_EQ (model->liveBuffers.frameCounter (), before + 2);
    live = Utilities::loadTable (model->liveView, 3);
    EXPECT_EQ (live->frame (0)[256], engine->real[256]);
    EXPECT_NE (live->frame (2)[256], 0.0f);
}

TEST_F (VoiceSourceControl, RetriggerWaitsForTheFrameWrap)
{
    setPacket (256.0, 30.0, 0.2);
    start ();
    runFrames (3);
    const auto evolved = frameOf (engine->real.data ());
    // A retrigger made without a fresh start only marks itself pending and leaves the wave as it
    // was.
    engine->noteOn (64, false);
    EXPECT_TRUE (engine->reinitPending);
    EXPECT_EQ (frameOf (engine->real.data ()), evolved);

    // Taking the next frame performs the pending reinitialisation, changes the wave and restarts
    // slicing at slice 0.
    EXPECT_TRUE (engine->takeNextFrame ());
    EXPECT_FALSE (engine->reinitPending);
    EXPECT_NE (frameOf (engine->real.data ()), evolved);
    EXPECT_EQ (engine->sliceIndex, 0);
}

TEST_F (VoiceSourceControl, StereoPlanesTurningOnCopiesTheLeftFrames)
{
    setPacket (256.0, 30.0, 0.2);
    start ();
    engine->takeNextFrame ();
    engine->runAllSlices ();
    engine->valueMode = 1;
    engine->stereoPlanes = true;
    engine->updateStereoPlanes ();
    EXPECT_FALSE (engine->twoPlanes); // the audio thread changes over
    engine->applyPendingSettings ();
    EXPECT_TRUE (engine->twoPlanes);
    // On the switch to two planes, the right frames start as copies of the left ones, and no next
    // frame is ready.
    EXPECT_EQ (frameOf (engine->currentFrameR ()), frameOf (engine->currentFrameL ()));
    EXPECT_EQ (frameOf (engine->nextFrameR ()), frameOf (engine->nextFrameL ()));
    EXPECT_FALSE (engine->nextFrameReady);
}

TEST_F (VoiceSourceControl, AutomaticReinitialisationRestoresTheInitialWaveAtSlice19)
{
    pureEvolution ();
    set ("autoReinit_", 1);
    set ("autoReinitSync_", 0);
    set ("autoReinitTimeMs_", 1.0f); // 20 ms: 960 samples at 48 kHz
    apply ();
    // A setting of 1.0 gives 20 ms, which is 960 samples at 48 kHz, so the clock advances by 1/960
    // per sample.
    ASSERT_NEAR (engine->autoReinitIncrement, 1.0f / 960.0f, 1.0e-9f);
    setPacket (200.0, 15.0, 0.4);
    const auto initial = Utilities::loadTable (model->initialWave, 2);
    start ();

    // Frames are 200 samples long; the clock wraps near sample 960 and the slice 19 at sample 1000
    // serves it.
    render (999);
    EXPECT_TRUE (engine->autoReinitDue);
    EXPECT_NE (frameOf (engine->real.data ()), frameOf (initial->frame (0)));
    render (1);
    EXPECT_FALSE (engine->autoReinitDue);
    EXPECT_EQ (frameOf (engine->real.data ()), frameOf (initial->frame (0)));
    EXPECT_EQ (frameOf (engine->imag.data ()), frameOf (initial->frame (1)));
}

//==============================================================================
// Slice 4 on a wave of distinct values, each edge mode with and without noise.
TEST_F (VoiceSourcePhysics, EdgesOfEachMode)
{
    // Distinct values at every point show which point each edge point took its value from.
    auto fill = [this]
    {
        for (int i = 0; i < waveSize; ++i)
        {
            engine->real[(size_t)i] = 1.0f + (float)i;
            engine->imag[(size_t)i] = -1.0f - 0.5f * (float)i;
        }
    };
    auto edges = [&] (int mode, bool noisy, bool flip)
    {
        fill ();
        engine->edgeMode = mode;
        engine->noisyEdges = noisy;
        engine->flipEdges = flip;
        engine->runSlice (4);
    };

    edges (0, false, false);
    EXPECT_EQ (engine->real[0], 1.0f);
    EXPECT_EQ (engine->real[511], 512.0f);

    // Noise only scales point 0 by a factor in (0.9, 1]: real 1 falls into [0.9, 1) and imaginary
    // -1 into [-1, -0.9), while point 1 keeps 2.
    edges (0, true, false);
    EXPECT_GE (engine->real[0], 0.9f);
    EXPECT_LT (engine->real[0], 1.0f);
    EXPECT_GE (engine->imag[0], -1.0f);
    EXPECT_LT (engine->imag[0], -0.9f);
    EXPECT_EQ (engine->real[1], 2.0f);

    edges (1, false, false);
    // Mode 1 mirrors the edges: each point j below 20 takes point 39 − j, point 511 takes point
    // 472, and points 20 and 21 each become the mean of themselves and the next point.
    EXPECT_EQ (engine->real[0], 40.0f); // point 0 took point 39
    EXPECT_EQ (engine->real[19], 21.0f); // point 19 took point 20
    EXPECT_EQ (engine->real[20], (21.0f + 22.0f) / 2.0f);
    EXPECT_EQ (engine->real[21], (22.0f + 23.0f) / 2.0f);
    EXPECT_EQ (engine->real[511], 473.0f); // point 511 took point 472
    EXPECT_EQ (engine->imag[0], -1.0f - 0.5f * 39.0f);

    // Mode 2 fades each end to zero over the outer points; points 19 and 492 are the first ones
    // left unchanged, and point 10 ends up between 0 and its original 11.
    edges (2, false, false);
    for (auto* x : { engine->real.data (), engine->imag.data () })
    {
        EXPECT_EQ (x[0], 0.0f);
        EXPECT_EQ (x[511], 0.0f);
    }
    EXPECT_EQ (engine->real[19], 20.0f);
    EXPECT_EQ (engine->real[492], 493.0f);
    EXPECT_GT (engine->real[10], 0.0f);
    EXPECT_LT (engine->real[10], 11.0f);

    edges (2, true, true);
    EXPECT_EQ (engine->real[0], 0.0f);
    EXPECT_EQ (engine->real[1], 2.0f);
    // With flip on, both parts at the end point carry the same value.
    EXPECT_EQ (engine->imag[511], engine->real[511]);

    // Flip alone writes the real values into the imaginary part at the ends, giving 1 at point 0
    // and 512 at point 511.
    edges (0, false, true);
    EXPECT_EQ (engine->imag[0], 1.0f);
    EXPECT_EQ (engine->imag[511], 512.0f);
}
