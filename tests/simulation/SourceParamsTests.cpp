/*
 * Exercises the per-source parameter model through the fixture: what each parameter callback
 * stores in its atomic member, which changes refresh the display, removal of callbacks on
 * destruction, and swapping the preview hook while the audio thread calls it. Display refresh runs
 * on the fixture's hand-moved millisecond clock, with timer ticks made by direct calls, to check
 * throttling, counter wrap, live frames and the shown voice. Potential tests check that strength
 * changes rebuild and publish a new field, that fields held by readers stay untouched, and that
 * the latest of overlapping rebuilds wins. State tests save wave and potential sections into value
 * trees and reload them from XML text. They check bit-exact round trips and that a failed load
 * changes nothing.
 */
#include "SourceParamsFixture.h"

#include "simulation/StateSections.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

namespace
{
    using SourceParamsCallbacks = SourceParamsFixture;
    using SourceParamsRefresh = SourceParamsFixture;
    using SourceParamsPotentials = SourceParamsFixture;
    using SourceParamsState = SourceParamsFixture;
    using SourceParamsConcurrency = SourceParamsFixture; // also run under the thread sanitizer

    // Widens each atomic member type to double so every case below can hold a reader of one
    // signature; a bool reads as 1.0 or 0.0.
    double read (const std::atomic<float>& v)
    {
        return v.load ();
    }
    double read (const std::atomic<int32_t>& v)
    {
        return v.load ();
    }
    double read (const std::atomic<bool>& v)
    {
        return v.load () ? 1.0 : 0.0;
    }

    // Fills the first entries in the given order and leaves the rest of the list as a
    // default-constructed table holds it.
    Utilities::PTablesPtr makeList (std::initializer_list<std::pair<int, int>> positionsAndTypes)
    {
        Utilities::PTables list;
        size_t m = 0;
        for (const auto& [position, type] : positionsAndTypes)
        {
            list.positions[m] = position;
            list.types[m] = type;
            ++m;
        }
        return Utilities::makePTables (list);
    }

    // Compares bytes, not floats, so a field matches only if every value has the same bit pattern;
    // this also lets a NaN match itself.
    bool sameField (const PotentialField& a, const PotentialField& b)
    {
        return std::memcmp (a.data (), b.data (), sizeof (PotentialField)) == 0;
    }
}

//==============================================================================
// What each callback stores for a value set on its parameter (in the parameter's own units).
TEST_F (SourceParamsCallbacks, StoreTheConvertedValues)
{
    auto& s = *source;
    struct Case
    {
        const char* id;
        float raw;
        std::function<double ()> stored;
        double expected;
    };
    // Readers capture the member by reference and run after the set, so each case sees what its
    // own set stored, even when several cases share a parameter.
    auto of = [] (const auto& member) { return [&member] { return read (member); }; };
    auto strength = [&s] (int type) { return [&s, type] { return read (s.potentialStrengths[(size_t)type]); }; };
    const double pi = 3.14159265358979323846;

    // Raw values are in the parameter's own units. Several expectations follow simple curves:
    // postGain -12 dB gives 10^(-12/20) = 0.2512, and preGain 0, 0.7 and 1 equal -70, 0 and +30 dB
    // as linear gains. waveStep gives 25 minus the index (10 gives 15), and chirp gives 16 · v⁴
    // (0.5 gives 1). One threshold sets two members: the threshold and a makeup gain that is 1 at
    // 0 dB and grows as the threshold drops.
    const Case cases[] = {
        { "valueMode_", 1, of (s.valueMode), 1 },
        { "combinedMode_", 10, of (s.combinedMode), 10 },
        { "absValues_", 1, of (s.absValues), 1 },
        { "useImaginary_", 1, of (s.useImaginary), 1 },
        { "ampMode_", 4, of (s.clipMode), 4 },
        { "compressThreshold_", -12, of (s.compressThreshold), -12 },
        { "compressThreshold_", -12, of (s.compressMakeup), 2.8183829 },
        { "compressThreshold_", -70, of (s.compressMakeup), 421.69650 },
        { "compressThreshold_", 0, of (s.compressMakeup), 1 },
        { "preGain_", 0, of (s.preGain), 3.1622777e-4 },
        { "preGain_", 0.7f, of (s.preGain), 1 },
        { "preGain_", 1, of (s.preGain), 31.622777 },
        { "postGain_", -12, of (s.postGain), 0.25118864 },
        { "postGain_", 10, of (s.postGain), 3.1622777 },
        { "waveSmooth_", 0.25f, of (s.smooth), 0.25 },
        { "waveStretch_", 0, of (s.stretch), -0.98 },
        { "waveStretch_", 0.75f, of (s.stretch), 0.49 },
        { "waveStretch_", 1, of (s.stretch), 0.98 },
        { "waveWarp_", 0, of (s.warp), 10.313708 },
        { "waveWarp_", 0.5f, of (s.warp), 0 },
        { "waveWarp_", 1, of (s.warp), -0.91161165 },
        { "fmDepth_", 0.5f, of (s.fmDepth), 25 },
        { "fmDepth_", 1, of (s.fmDepth), 100 },
        { "fmRatio_", 0, of (s.fmRatio), 1 },
        { "fmRatio_", 0.5f, of (s.fmRatio), 1.875 },
        { "fmRatio_", 1, of (s.fmRatio), 8 },
        { "peakWidth_", 0, of (s.peakWidth), 64 },
        { "peakWidth_", 0.5f, of (s.peakWidth), 1 },
        { "peakWidth_", 1, of (s.peakWidth), 1.0 / 64 },
        { "waveStep_", 0, of (s.steps), 25 },
        { "waveStep_", 10, of (s.steps), 15 },
        { "waveStep_", 24, of (s.steps), 1 },
        { "edgeFade_", 0, of (s.edgeFade), 0 },
        { "edgeFade_", 0.0625f, of (s.edgeFade), 1 },
        { "edgeFade_", 0.2f, of (s.edgeFade), 10 }, // 10.24 points, truncated
        { "edgeFade_", 1, of (s.edgeFade), 256 },
        { "editInitOnly_", 1, of (s.editInitOnly), 1 },
        { "autoSaveEdits_", 0, of (s.autoSaveEdits), 0 },
        { "potBarrierStrength_", 0.5f, strength (0), 15.625 },
        { "potBarrierStrength_", 1, strength (0), 1000 },
        { "potTrapStrength_", 0, strength (1), 1 },
        { "potTrapStrength_", 0.5f, strength (1), 13.25 },
        { "potLatticeFreq_", 0.5f, strength (2), 2.5 * pi },
        { "potWellDepth_", 0.5f, strength (3), 3.5355339 },
        { "potLensStrength_", 0.5f, strength (4), 6.25 },
        { "potGratingDepth_", 0.5f, strength (5), 1.25 },
        { "potPlateHeight_", 0.5f, strength (6), 1.875 },
        { "potSlopeStrength_", 0.5f, strength (7), 3.75 },
        { "potPrismStrength_", 0.5f, strength (8), 3.75 },
        { "potAxiconStrength_", 0.5f, strength (9), 1.25 },
        { "potCubicStrength_", 0.5f, strength (10), 5 },
        { "potChirpRate_", 0.5f, strength (11), 1 },
        { "potChirpRate_", 1, strength (11), 16 },
    };

    for (const auto& c : cases)
    {
        set (c.id, c.raw);
        // The tolerance scales with the expected magnitude, so 421.7 is matched to about 4e-4 and
        // values under 1 to 1e-6.
        EXPECT_NEAR (c.stored (), c.expected, 1e-6 * std::max (1.0, std::abs (c.expected))) << c.id << " = " << c.raw;
    }
}

TEST_F (SourceParamsCallbacks, StrengthsStartAtZeroUntilThePushWritesThem)
{
    // A new source leaves every strength at zero, and pushAllParameters writes each from its
    // parameter's current value. That gives 1000 · 0.5⁶ = 15.625 for the barrier and 16 · 0.2⁴ =
    // 0.0256 for the chirp.
    for (const auto& strength : source->potentialStrengths)
        EXPECT_EQ (strength.load (), 0.0f);

    source->pushAllParameters ();
    EXPECT_FLOAT_EQ (source->potentialStrengths[0].load (), 15.625f); // barrier default 0.5
    EXPECT_NEAR (source->potentialStrengths[11].load (), 0.0256, 1e-8); // chirp default 0.2
}

TEST_F (SourceParamsCallbacks, UnipolarFollowsValueModeCombineModeAndAbs)
{
    struct Case
    {
        int valueMode;
        int combinedMode;
        bool abs;
        bool unipolar;
    };
    // Value mode 0 is unipolar only with combined modes 0 and 10, and value mode 1 is not unipolar
    // on its own; abs makes every listed combination unipolar.
    const Case cases[] = {
        { 0, 0, false, true },
        { 0, 10, false, true },
        { 0, 1, false, false },
        { 0, 7, false, false },
        { 0, 7, true, true },
        { 1, 0, false, false },
        { 1, 10, false, false },
        { 1, 3, true, true },
    };
    // Each case sets all three parameters, so the flag follows the latest combination, whatever
    // the previous case left.
    for (const auto& c : cases)
    {
        set ("valueMode_", (float)c.valueMode);
        set ("combinedMode_", (float)c.combinedMode);
        set ("absValues_", c.abs ? 1.0f : 0.0f);
        EXPECT_EQ (source->unipolar.load (), c.unipolar)
            << "value mode " << c.valueMode << ", combined " << c.combinedMode << ", abs " << c.abs;
    }
}

// Shaping changes refresh the display; the autosave switch and the strengths do not.
TEST_F (SourceParamsCallbacks, WhichChangesRefreshTheDisplay)
{
    const char* refreshing[] = { "valueMode_", "combinedMode_", "absValues_", "useImaginary_", "ampMode_",
        "compressThreshold_", "preGain_", "postGain_", "waveSmooth_", "waveStretch_", "waveWarp_", "fmDepth_",
        "fmRatio_", "peakWidth_", "waveStep_", "edgeFade_", "editInitOnly_" };
    for (const auto* id : refreshing)
    {
        // Moving the clock 100 ms past the last refresh lets the throttle publish at once, so a
        // refreshing parameter shows as exactly one more publication.
        clock += 100;
        const auto before = publications ();
        set (id, 1);
        EXPECT_EQ (publications (), before + 1) << id;
    }

    // These must neither publish nor leave a refresh pending for the timer to serve later.
    for (const auto* id : { "autoSaveEdits_", "potBarrierStrength_", "potChirpRate_", "gain_" })
    {
        clock += 100;
        const auto before = publications ();
        set (id, 0);
        EXPECT_EQ (publications (), before) << id;
        EXPECT_FALSE (source->refreshPending.load ()) << id;
    }
}

TEST (SourceParamsLifetime, DestructionRemovesEveryCallbackOnTheSource)
{
    ParameterHandles handles;
    ParameterSet::ParameterList parameters;
    ParameterSet::createParameters (handles, parameters);
    auto& h = handles.sources[1];
    // Counts the callbacks already on three of source 1's parameters before construction. The
    // source must add three in total and remove them all when destroyed.
    const auto listeners
        = h.valueMode_->getNumCallbacks () + h.edgeFade_->getNumCallbacks () + h.autoSaveEdits_->getNumCallbacks ();

    auto source = std::make_unique<SourceParams> (h, 1);
    EXPECT_EQ (
        h.valueMode_->getNumCallbacks () + h.edgeFade_->getNumCallbacks () + h.autoSaveEdits_->getNumCallbacks (),
        listeners + 3);
    source.reset ();
    EXPECT_EQ (
        h.valueMode_->getNumCallbacks () + h.edgeFade_->getNumCallbacks () + h.autoSaveEdits_->getNumCallbacks (),
        listeners);

    // The single callbacks no longer point at the destroyed source.
    for (auto& p : parameters)
        p->setValueNotifyingHost (0.9f);
}

// The level lights replace the preview hook on the message thread while host automation of the
// enable switch calls it on the audio thread: once an assignment returns, the old handler never runs.
TEST_F (SourceParamsConcurrency, PreviewHookIsReplacedSafelyWhileCalled)
{
    std::atomic<bool> stop { false };
    std::atomic<int> callsAfterRemoval { 0 }, calls { 0 };
    std::thread audio (
        [&]
        {
            // Calls whatever hook is installed, back to back, counting each return.
            while (!stop.load ())
            {
                source->displayActiveHook (true);
                calls.fetch_add (1);
            }
        });
    // Waiting for a first call makes sure the loop is running before the hook is swapped.
    while (calls.load () == 0)
        std::this_thread::yield ();

    for (int k = 0; k < 1000; ++k)
    {
        // Each handler gets its own flag, cleared only after the replacing assignment has
        // returned, so a handler that sees it cleared proves an old handler ran after its removal.
        auto alive = std::make_shared<std::atomic<bool>> (true);
        source->displayActiveHook = [alive, &callsAfterRemoval] (bool)
        {
            // A handler that takes a moment, like one that starts a timer.
            for (int spin = 0; spin < 100; ++spin)
                if (!alive->load ())
                    return (void)callsAfterRemoval.fetch_add (1);
        };
        // Two more completed calls after reading the counter mean at least one call started after
        // the new handler was installed.
        for (const auto seen = calls.load (); calls.load () < seen + 2;)
            std::this_thread::yield (); // the new handler is being called now
        source->displayActiveHook = [] (bool) {};
        alive->store (false);
    }
    stop = true;
    audio.join ();

    EXPECT_EQ (callsAfterRemoval.load (), 0);
}

//==============================================================================
TEST_F (SourceParamsRefresh, RequestsWithinTheIntervalCollapseIntoOneTimerRefresh)
{
    // The first request publishes at once because nothing was refreshed before, and it stamps the
    // clock's 1000.
    source->requestRefresh ();
    EXPECT_EQ (publications (), 1);
    EXPECT_EQ (source->lastRefreshMs.load (), 1000u);

    clock = 1010;
    // Ten milliseconds later the request is only marked pending for the timer.
    source->requestRefresh ();
    EXPECT_EQ (publications (), 1);
    EXPECT_TRUE (source->refreshPending.load ());

    clock = 1020; // 20 ms after the refresh: still too early
    source->timerCallback ();
    EXPECT_EQ (publications (), 1);
    EXPECT_TRUE (source->refreshPending.load ());

    // By 1033 the interval has passed: the tick publishes, clears the pending mark and restamps
    // the time.
    clock = 1033;
    source->timerCallback ();
    EXPECT_EQ (publications (), 2);
    EXPECT_FALSE (source->refreshPending.load ());
    EXPECT_EQ (source->lastRefreshMs.load (), 1033u);

    clock = 1066;
    // With nothing pending, a tick publishes nothing even though the interval has passed again.
    source->timerCallback ();
    EXPECT_EQ (publications (), 2);
}

TEST_F (SourceParamsRefresh, AWrappingMillisecondCounterStillRefreshes)
{
    // Sixteen counts before the uint32_t clock wraps; elapsed time must come from unsigned
    // subtraction, where 14 - 0xFFFFFFF0 = 30.
    clock = 0xFFFFFFF0u;
    source->requestRefresh ();
    EXPECT_EQ (publications (), 1);

    clock = 14; // 30 ms later, across the wrap
    source->requestRefresh ();
    EXPECT_EQ (publications (), 2);

    // Six milliseconds after the refresh across the wrap is within the interval, so the request is
    // only pending.
    clock = 20; // 6 ms later
    source->requestRefresh ();
    EXPECT_EQ (publications (), 2);
    EXPECT_TRUE (source->refreshPending.load ());
}

TEST_F (SourceParamsRefresh, RefreshNowIgnoresAndResetsTheThrottle)
{
    source->requestRefresh ();
    clock = 1005;
    source->requestRefresh ();
    ASSERT_TRUE (source->refreshPending.load ());

    // refreshNow publishes despite the pending request, clears it, and sets the stamp to 0 rather
    // than to the clock.
    source->refreshNow ();
    EXPECT_EQ (publications (), 2);
    EXPECT_FALSE (source->refreshPending.load ());
    EXPECT_EQ (source->lastRefreshMs.load (), 0u);

    // With the stamp at 0, 1010 - 0 exceeds the interval.
    clock = 1010;
    source->requestRefresh (); // at once: the last throttled refresh is "long ago"
    EXPECT_EQ (publications (), 3);
}

// The preview's refresh asked for from another thread is served by the next tick, once.
TEST_F (SourceParamsRefresh, RefreshAskedForTheMessageThreadRunsOnTheNextTick)
{
    source->requestRefresh ();
    // This request only marks work for the timer; the count stays at the one publication from the
    // direct request until a tick.
    source->requestRefreshOnMessageThread ();
    EXPECT_EQ (publications (), 1);

    source->timerCallback ();
    EXPECT_EQ (publications (), 2);
    // The request is consumed by the tick that served it, so a second tick adds nothing.
    source->timerCallback ();
    EXPECT_EQ (publications (), 2);
}

TEST_F (SourceParamsRefresh, ShownVoiceSwitchesBetweenInitialAndLivePictures)
{
    source->setDisplayedVoice (3); // not on screen: flags only
    // A voice index turns the live view on and the initial picture off, and the index is recorded
    // even while nothing is displayed.
    EXPECT_FALSE (source->showInitial.load ());
    EXPECT_TRUE (source->liveViewActive.load ());
    EXPECT_EQ (source->shownVoice.load (), 3);
    EXPECT_EQ (publications (), 0);

    source->displayActive = true;
    source->setDisplayedVoice (4); // on screen: at once, whatever the throttle says
    source->setDisplayedVoice (5);
    // Two changes at the same clock both publish, so voice changes on screen bypass the throttle.
    EXPECT_EQ (publications (), 2);

    source->setDisplayedVoice (-1); // through the throttle (the last throttled refresh was never)
    EXPECT_TRUE (source->showInitial.load ());
    EXPECT_FALSE (source->liveViewActive.load ());
    EXPECT_EQ (publications (), 3);
    // Ten milliseconds later the same request is throttled and left pending.
    clock += 10;
    source->setDisplayedVoice (-1);
    EXPECT_EQ (publications (), 3);
    EXPECT_TRUE (source->refreshPending.load ());

    // editInitOnly forces the initial picture even with a voice shown, and clearing it hands the
    // choice back to the voice.
    set ("editInitOnly_", 1);
    source->setDisplayedVoice (7);
    EXPECT_TRUE (source->showInitial.load ());
    set ("editInitOnly_", 0);
    EXPECT_FALSE (source->showInitial.load ());
}

// A live frame is drawn once per new frame, and only while the source is on screen and a voice shown.
TEST_F (SourceParamsRefresh, TimerShowsEachNewLiveFrameOnce)
{
    WaveFrame real, imag, values;
    // Each call pushes a new frame into the live buffers, which the timer then finds unseen.
    auto publishLiveFrame
        = [&] { source->liveBuffers.publish (source->liveView, real.data (), imag.data (), values.data ()); };

    source->setDisplayedVoice (2);
    publishLiveFrame ();
    source->timerCallback ();
    EXPECT_EQ (publications (), 0); // not on screen

    // Once on screen, the tick draws the frame that was published while off screen.
    source->displayActive = true;
    source->timerCallback ();
    EXPECT_EQ (publications (), 1);
    // No new frame since the last tick, so nothing is drawn.
    source->timerCallback ();
    EXPECT_EQ (publications (), 1);

    publishLiveFrame ();
    source->timerCallback ();
    EXPECT_EQ (publications (), 2);
    EXPECT_EQ (source->lastRefreshMs.load (), 0u); // live frames leave the throttle alone

    // Stopping the live view goes through the throttle and can publish, so the baseline is taken
    // after it.
    source->setDisplayedVoice (-1);
    const auto afterStop = publications ();
    publishLiveFrame ();
    source->timerCallback ();
    EXPECT_EQ (publications (), afterStop);
}

//==============================================================================
TEST_F (SourceParamsPotentials, StrengthChangeRebuildsAndPublishesTheField)
{
    // A barrier at 100 and a trap at 300; the trap's value 64 points out is a quarter of its
    // strength, as in the builder tests.
    source->potentialList.store (makeList ({ { 100, 0 }, { 300, 1 } }));
    source->potentialCount = 2;
    // The barrier strength is still zero here because nothing pushed the parameters, so the field
    // captured next has no barrier.
    set ("potTrapStrength_", 0); // trap strength 1
    const auto before = source->potentialField.load ();

    // Changing a strength rebuilds into a new field and publishes a new pointer, with -15.625 at
    // the barrier and -0.25 · 1 at 364.
    set ("potBarrierStrength_", 0.5f);
    const auto field = source->potentialField.load ();
    EXPECT_NE (field, before);
    EXPECT_FLOAT_EQ ((*field)[100], -15.625f);
    EXPECT_FLOAT_EQ ((*field)[300 + 64], -0.25f);
    EXPECT_FLOAT_EQ ((*before)[100], 0.0f); // the old field is left as it was for its readers

    // A trap strength of 50 gives -0.25 · 50 = -12.5 at the same point.
    set ("potTrapStrength_", 1); // 50
    EXPECT_FLOAT_EQ ((*source->potentialField.load ())[300 + 64], -12.5f);
}

TEST_F (SourceParamsPotentials, CountIsClampedToTheList)
{
    Utilities::PTables list;
    // Positions 20 apart, so each counted entry can add its own -1000 value without sharing a
    // point.
    for (size_t m = 0; m < 24; ++m)
        list.positions[m] = (int)m * 20;
    source->potentialList.store (Utilities::makePTables (list));
    set ("potBarrierStrength_", 1); // 1000

    struct Case
    {
        int count;
        int spikes;
    };
    for (const auto c : { Case { 0, 0 }, Case { -3, 0 }, Case { 5, 5 }, Case { 24, 24 }, Case { 30, 24 } })
    {
        source->potentialCount = c.count;
        // The rebuild reads the stored count and applies the builder's limit, so 30 gives 24.
        source->rebuildPotentialField ();
        const auto field = source->potentialField.load ();
        EXPECT_EQ (std::count (field->values.begin (), field->values.end (), -1000.0f), c.spikes)
            << "count " << c.count;
    }
}

// A field that a voice still holds is never written again, however many rebuilds follow; and when
// voices hold every spare field, a rebuild still publishes.
TEST_F (SourceParamsPotentials, FieldsHeldByReadersStayIntact)
{
    source->potentialList.store (makeList ({ { 10, 0 } }));
    source->potentialCount = 1;

    std::vector<Utilities::PotentialFieldPtr> held;
    // All 48 published fields are kept alive, so a rebuild that wrote into a held buffer would
    // show a later strength in an earlier field.
    for (int k = 1; k <= 48; ++k)
    {
        set ("potBarrierStrength_", (float)k / 48.0f);
        held.push_back (source->potentialField.load ());
    }

    for (int k = 1; k <= 48; ++k)
    {
        // Field k must still carry its own barrier depth, 1000 · (k/48)⁶; for k = 24 that is 1000
        // · 0.5⁶ = 15.625.
        const auto expected = 1000.0f * std::pow ((float)k / 48.0f, 6.0f);
        EXPECT_FLOAT_EQ ((*held[(size_t)k - 1])[10], -expected) << "field " << k;
    }
}

// An automated strength (the audio thread) and an edit of the list (the message thread) rebuild at the
// same time. The edit is requested last, so its field must be the one left published, even though the
// automation's rebuild of the full list takes longer and finishes later.
TEST_F (SourceParamsConcurrency, TheLatestOfOverlappingRebuildsWins)
{
    Utilities::PTables heavy;
    for (size_t m = 0; m < 24; ++m)
    {
        heavy.positions[m] = (int)m * 21;
        heavy.types[m] = 11; // chirped grating: 257 sines each
    }
    const auto heavyList = Utilities::makePTables (heavy);
    const auto lightList = makeList ({ { 200, 0 } });
    // Both strengths are set before the race, and the automation below writes the chirp's current
    // value again. The strengths therefore stay fixed, and the expected field holds whichever
    // rebuild finishes last.
    set ("potBarrierStrength_", 1);
    set ("potChirpRate_", 1);

    // The expected field is the light list built directly with the source's own strengths.
    PotentialField expected;
    PotentialFieldBuilder::Strengths strengths;
    for (size_t t = 0; t < strengths.size (); ++t)
        strengths[t] = source->potentialStrengths[t].load ();
    PotentialFieldBuilder::build (*lightList, 1, strengths, expected);

    auto& automated = *sourceHandles ().potChirpRate_;
    int staleWins = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        source->potentialList.store (heavyList);
        source->potentialCount = 24;

        // Both threads bump the counter and spin until it reaches 2, so they start together.
        std::atomic<int> ready { 0 };
        std::thread audio (
            [&]
            {
                ready.fetch_add (1);
                while (ready.load () < 2)
                {
                }
                automated.setValueNotifyingHost (1.0f);
            });
        ready.fetch_add (1);
        while (ready.load () < 2)
        {
        }
        // A short spin puts the light list's store and rebuild just after the automation has begun
        // its heavy rebuild.
        for (int spin = 0; spin < 200; ++spin)
            ready.load (); // a moment later than the automation
        source->potentialList.store (lightList);
        source->potentialCount = 1;
        source->rebuildPotentialField ();
        audio.join ();

        // A trial counts as stale when the published field differs from the light list's field in
        // any byte.
        staleWins += sameField (*source->potentialField.load (), expected) ? 0 : 1;
    }
    EXPECT_EQ (staleWins, 0);
}

//==============================================================================
TEST_F (SourceParamsState, InitialWaveRoundTripsBitForBit)
{
    // Every kind of float the state must keep: signs of zero, subnormals, infinities, NaN payloads.
    std::mt19937 random (7);
    // Reinterprets random 32-bit words as floats; seed 7 keeps the sequence the same on every run.
    auto bits = [&random] (int) { return std::bit_cast<float> ((uint32_t)random ()); };
    const auto wave = makeWave (bits, bits);
    source->initialWave.store (wave);

    juce::ValueTree waves ("WAVES");
    // The section is written as a child named by the key, carrying a format version and the point
    // count.
    source->saveInitialWave (waves, "SRC_I_INITIAL", nullptr);
    const auto child = waves.getChildWithName ("SRC_I_INITIAL");
    EXPECT_EQ ((int)child["version"], 1);
    EXPECT_EQ ((int)child["size"], 512);

    // Through the text of the saved document, into the other source.
    const auto reloaded = juce::ValueTree::fromXml (waves.toXmlString ());
    // Loading into source 1 from reparsed text shows that the load depends on neither the saving
    // object nor the tree it built.
    SourceParams other (handles.sources[1], 1);
    ASSERT_TRUE (other.loadInitialWave (reloaded, "SRC_I_INITIAL"));
    const auto loaded = other.initialWave.load ();
    ASSERT_TRUE (loaded->hasFrames (2));
    // Compared as bytes over waveBytes per frame, because a float comparison would fail on NaNs
    // and treat the two zeros as equal.
    EXPECT_EQ (std::memcmp (loaded->frame (0), wave->frame (0), StateSections::waveBytes), 0);
    EXPECT_EQ (std::memcmp (loaded->frame (1), wave->frame (1), StateSections::waveBytes), 0);
}

TEST_F (SourceParamsState, PotentialListRoundTripsAndRebuildsTheField)
{
    Utilities::PTables list;
    // Positions 37 apart modulo 512 and types cycling through 0..11, so every shape appears, with
    // only 17 of the 24 entries counted.
    for (size_t m = 0; m < 24; ++m)
    {
        list.positions[m] = (int)(m * 37 % 512);
        list.types[m] = (int)(m % 12);
    }
    source->potentialList.store (Utilities::makePTables (list));
    source->potentialCount = 17;

    juce::ValueTree potentials ("POTENTIALS");
    source->savePotentials (potentials, "SRC_I_POTENTIALS", nullptr);
    const auto child = potentials.getChildWithName ("SRC_I_POTENTIALS");
    // potsN records the stored array length while numPotentials keeps the count, so uncounted
    // entries are saved too.
    EXPECT_EQ ((int)child["version"], 2);
    EXPECT_EQ ((int)child["potsN"], 24);
    EXPECT_EQ ((int)child["numPotentials"], 17);

    SourceParams other (handles.sources[1], 1);
    // Pushing first gives the second source non-zero strengths, so the field it rebuilds on load
    // is compared against real shapes.
    other.pushAllParameters ();
    ASSERT_TRUE (other.loadPotentials (juce::ValueTree::fromXml (potentials.toXmlString ()), "SRC_I_POTENTIALS"));
    const auto loaded = other.potentialList.load ();
    EXPECT_EQ (loaded->positions, list.positions);
    EXPECT_EQ (loaded->types, list.types);
    EXPECT_EQ (other.potentialCount.load (), 17);

    PotentialField expected;
    PotentialFieldBuilder::Strengths strengths;
    for (size_t t = 0; t < strengths.size (); ++t)
        strengths[t] = other.potentialStrengths[t].load ();
    PotentialFieldBuilder::build (list, 17, strengths, expected);
    // Loading rebuilds the field from the loaded list, the count and the current strengths,
    // matching a direct build bit for bit.
    EXPECT_TRUE (sameField (*other.potentialField.load (), expected));
}

TEST_F (SourceParamsState, MissingOrDamagedSectionsKeepThePreviousTables)
{
    const auto wave = makeWave ([] (int k) { return (float)k; }, [] (int) { return 1.0f; });
    source->initialWave.store (wave);
    source->potentialList.store (makeList ({ { 5, 3 } }));
    source->potentialCount = 1;
    const auto list = source->potentialList.load ();
    // Pointers, not contents, are kept, so the checks below prove that the same objects stay
    // published.
    const auto field = source->potentialField.load ();

    juce::ValueTree empty ("WAVES");
    // A tree without the named children makes both loads report failure.
    EXPECT_FALSE (source->loadInitialWave (empty, "SRC_I_INITIAL"));
    EXPECT_FALSE (source->loadPotentials (empty, "SRC_I_POTENTIALS"));

    juce::ValueTree damaged ("POTENTIALS");
    juce::ValueTree child ("SRC_I_POTENTIALS");
    child.setProperty ("numPotentials", 3, nullptr);
    // Payloads that cannot be read as the arrays make the whole load fail, leaving both the list
    // and the count as they were.
    child.setProperty ("potPos_b64", "-1." + juce::String::repeatedString (".", 128), nullptr);
    child.setProperty ("potType_b64", "96." + juce::String::repeatedString (".", 128), nullptr);
    damaged.appendChild (child, nullptr);
    EXPECT_FALSE (source->loadPotentials (damaged, "SRC_I_POTENTIALS"));

    juce::ValueTree shortWave ("WAVES");
    source->saveInitialWave (shortWave, "SRC_I_INITIAL", nullptr);
    // A size other than the 512 points saved makes the wave load fail.
    shortWave.getChildWithName ("SRC_I_INITIAL").setProperty ("size", 256, nullptr);
    EXPECT_FALSE (source->loadInitialWave (shortWave, "SRC_I_INITIAL"));

    // After all four failures, every published pointer and the count are exactly as before.
    EXPECT_EQ (source->initialWave.load (), wave);
    EXPECT_EQ (source->potentialList.load (), list);
    EXPECT_EQ (source->potentialCount.load (), 1);
    EXPECT_EQ (source->potentialField.load (), field);

    // The caller's fallback for a missing wave.
    source->clearInitialWave ();
    // Every value must be +0.0 bit for bit, not merely compare equal to zero, as -0.0 also would.
    const auto cleared = source->initialWave.load ();
    ASSERT_TRUE (cleared->hasFrames (2));
    for (size_t f = 0; f < 2; ++f)
        for (float v : cleared->frames[f].values)
            EXPECT_EQ (std::bit_cast<uint32_t> (v), 0u);
}

// A potentials section without a count loads its arrays and no potentials; a count of 30 loads 24.
TEST_F (SourceParamsState, StoredCountIsClampedAndDefaultsToZero)
{
    // Only numPotentials changes between loads; child shares its data with the tree inside
    // potentials, so the next load sees each edit.
    source->potentialList.store (makeList ({ { 1, 0 }, { 2, 0 } }));
    juce::ValueTree potentials ("POTENTIALS");
    source->savePotentials (potentials, "SRC_I_POTENTIALS", nullptr);
    auto child = potentials.getChildWithName ("SRC_I_POTENTIALS");

    // Stored counts above 24 are cut to 24, and negative ones to 0.
    for (const auto& [stored, loaded] : { std::pair { 30, 24 }, std::pair { -4, 0 }, std::pair { 2, 2 } })
    {
        child.setProperty ("numPotentials", stored, nullptr);
        ASSERT_TRUE (source->loadPotentials (potentials, "SRC_I_POTENTIALS"));
        EXPECT_EQ (source->potentialCount.load (), loaded) << stored;
    }

    // Without the property the count defaults to 0, yet the arrays still load, as the second
    // position shows.
    child.removeProperty ("numPotentials", nullptr);
    ASSERT_TRUE (source->loadPotentials (potentials, "SRC_I_POTENTIALS"));
    EXPECT_EQ (source->potentialCount.load (), 0);
    EXPECT_EQ (source->potentialList.load ()->positions[1], 2);
}
