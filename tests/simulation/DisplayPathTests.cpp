#include "SourceParamsFixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <numbers>
#include <thread>

namespace
{
    // The display path with the parameters at their defaults ("Combine", "r² + i²", "Soft Clip", edge
    // fade 10 points, every other step neutral).
    struct DisplayPath : SourceParamsFixture
    {
        DisplayPath () { source->pushAllParameters (); }

        // Shows `wave` as the initial state and rebuilds the picture.
        template <typename Real, typename Imag> void showInitialWave (Real real, Imag imag)
        {
            source->initialWave.store (makeWave (real, imag));
            source->refreshNow ();
        }

        std::vector<int> pointsWithFlag (uint8_t flag) const
        {
            std::vector<int> points;
            for (int k = 0; k < waveSize; ++k)
                if (frontFlags ()[(size_t)k] == flag)
                    points.push_back (k);
            return points;
        }
    };

    // The display path before any parameter push: the constructor builds no picture.
    using DisplayFrameSlots = SourceParamsFixture;

    // Overlapping refreshes, also run under the thread sanitizer.
    using DisplayPathConcurrency = DisplayPath;

    float turn (int k)
    {
        return 2.0f * std::numbers::pi_v<float> * (float)k / (float)waveSize;
    }
    float cosine (int k)
    {
        return std::cos (turn (k));
    }
    float sine (int k)
    {
        return std::sin (turn (k));
    }
    float minusSine (int k)
    {
        return -std::sin (turn (k));
    }
    float zero (int)
    {
        return 0.0f;
    }
}

TEST_F (DisplayPath, AllZeroInitialWaveDrawsMinusOneWithClockwiseFlags)
{
    ASSERT_EQ (source->edgeFade.load (), 10);
    showInitialWave (zero, zero);

    EXPECT_TRUE (std::all_of (frontValues ().begin (), frontValues ().end (), [] (float v) { return v == -1.0f; }));
    EXPECT_TRUE (std::all_of (frontFlags ().begin (), frontFlags ().end (), [] (uint8_t f) { return f == 1; }));
}

// A wave turning counter-clockwise is flagged 0, its mirror image 1; faded ends (value 0) do not turn.
TEST_F (DisplayPath, DirectionFlagsFollowTheTurnOfTheShapedWave)
{
    set ("ampMode_", 0); // "Hard Clip"
    set ("edgeFade_", 0);

    showInitialWave (cosine, sine);
    EXPECT_EQ (pointsWithFlag (1).size (), 0u);

    showInitialWave (cosine, minusSine);
    EXPECT_EQ (pointsWithFlag (0).size (), 0u);

    set ("edgeFade_", 0.2f); // 10 points
    showInitialWave (cosine, sine);
    EXPECT_EQ (pointsWithFlag (1), (std::vector<int> { 0, 510, 511 }));
}

// Not-a-number cross products count as clockwise, and the values pass through as they are.
TEST_F (DisplayPath, NonFiniteWavesGiveClockwiseFlags)
{
    set ("ampMode_", 0);
    set ("edgeFade_", 0);
    set ("valueMode_", 1); // "Single": the real part itself
    showInitialWave ([] (int) { return std::numeric_limits<float>::quiet_NaN (); }, sine);

    EXPECT_EQ (pointsWithFlag (0).size (), 0u);
    EXPECT_TRUE (std::isnan (frontValues ()[100]));
}

// The shaped values of the initial picture: "Single" real part, a pre-gain of +6 dB and "Hard Clip".
TEST_F (DisplayPath, InitialPictureIsExtractedAndShapedWithTheSourcesOwnValues)
{
    set ("valueMode_", 1);
    set ("ampMode_", 0);
    set ("edgeFade_", 0);
    set ("preGain_", 0.76f); // 10^(6/20)
    showInitialWave ([] (int k) { return (float)(k - 256) / 256.0f; }, zero);

    const float gain = std::pow (10.0f, 6.0f / 20.0f);
    for (int k : { 0, 128, 256, 300, 511 })
        EXPECT_NEAR (frontValues ()[(size_t)k], std::clamp ((float)(k - 256) / 256.0f * gain, -1.0f, 1.0f), 1e-5f)
            << "point " << k;

    set ("absValues_", 1); // unipolar now: |x| mapped to 2|x| - 1
    source->refreshNow ();
    EXPECT_NEAR (frontValues ()[0], 1.0f, 1e-6f);
    EXPECT_NEAR (frontValues ()[256], -1.0f, 1e-6f);
}

TEST_F (DisplayPath, LiveFrameIsPublishedAsTheVoiceShapedIt)
{
    // Shaping values of the source that would change any frame they touched.
    set ("preGain_", 1);
    set ("waveStep_", 22);
    set ("edgeFade_", 1);
    set ("ampMode_", 3);

    WaveFrame real, imag, values;
    for (size_t k = 0; k < (size_t)waveSize; ++k)
    {
        real[k] = cosine ((int)k);
        imag[k] = sine ((int)k);
        values[k] = 5.0f - 0.01f * (float)k;
    }
    source->liveBuffers.publish (source->liveView, real.data (), imag.data (), values.data ());

    source->displayActive = true;
    source->setDisplayedVoice (0);
    ASSERT_EQ (source->showInitial.load (), false);
    EXPECT_EQ (std::memcmp (frontValues ().data (), values.data (), sizeof (WaveFrame)), 0);
}

TEST_F (DisplayFrameSlots, EmptyTablesPublishNothing)
{
    source->initialWave.store (nullptr);
    source->refreshNow ();
    EXPECT_EQ (publications (), 0);
    EXPECT_EQ (source->displayFrame.getFrontIndex (), -1);

    source->initialWave.store (makeWave (zero, zero));
    source->refreshNow ();
    ASSERT_EQ (publications (), 1);

    source->liveView.store (nullptr);
    source->displayActive = true;
    source->setDisplayedVoice (1);
    EXPECT_EQ (publications (), 1);
    EXPECT_EQ (frontValues ()[0], -1.0f); // the previous picture stays

    // A table that claims more frames than it carries counts as empty too.
    Utilities::WFTables truncated (2);
    truncated.frameCount = 3;
    source->liveView.store (Utilities::makeWFTables (truncated));
    source->refreshNow ();
    EXPECT_EQ (publications (), 1);
}

TEST_F (DisplayFrameSlots, PublicationsAlternateTheSlots)
{
    auto& frame = source->displayFrame;
    EXPECT_EQ (frame.getFrontIndex (), -1);
    EXPECT_EQ (frame.getWriteIndex (), 0);

    struct Expected
    {
        int front, write, counter;
    };
    for (const auto e : { Expected { 0, 1, 1 }, Expected { 1, 0, 2 }, Expected { 0, 1, 3 } })
    {
        source->refreshNow ();
        EXPECT_EQ (frame.getFrontIndex (), e.front);
        EXPECT_EQ (frame.getWriteIndex (), e.write);
        EXPECT_EQ (frame.getUpdateCounter (), e.counter);
    }
}

TEST_F (DisplayFrameSlots, ReaderCopiesOnlyNewFrames)
{
    std::array<float, waveSize> values {};
    std::array<uint8_t, waveSize> flags {};
    int seen = 0;
    EXPECT_FALSE (source->displayFrame.copyIfNew (seen, values.data (), flags.data ()));

    source->refreshNow ();
    EXPECT_TRUE (source->displayFrame.copyIfNew (seen, values.data (), flags.data ()));
    EXPECT_EQ (seen, 1);
    EXPECT_EQ (values[7], -1.0f);
    EXPECT_EQ (flags[7], 1);
    EXPECT_FALSE (source->displayFrame.copyIfNew (seen, values.data (), flags.data ()));
}

// The audio thread (a new shown voice) and the message thread (the timer) refresh at the same time,
// one drawing the live frame (values 0.5, turning counter-clockwise) and the other the initial wave
// (values -1, no turn). Every picture published must be one of the two, never a mix of both
// refreshes' work. (The reader may copy a slot while it is rewritten, which the display tolerates, so
// this test stays out of the thread-sanitizer run.)
TEST_F (DisplayPath, OverlappingRefreshesNeverMixTheirPictures)
{
    set ("edgeFade_", 0);
    WaveFrame real, imag, live;
    for (size_t k = 0; k < (size_t)waveSize; ++k)
    {
        real[k] = cosine ((int)k);
        imag[k] = sine ((int)k);
    }
    live.values.fill (0.5f);
    source->liveBuffers.publish (source->liveView, real.data (), imag.data (), live.data ());
    source->initialWave.store (makeWave (zero, zero));
    source->displayActive = true;

    auto isPicture = [] (const auto& values, const auto& flags, float value, uint8_t flag)
    {
        return std::all_of (values.begin (), values.end (), [value] (float v) { return v == value; })
            && std::all_of (flags.begin (), flags.end (), [flag] (uint8_t f) { return f == flag; });
    };

    std::atomic<bool> stop { false };
    std::atomic<int> mixed { 0 }, checked { 0 };
    std::thread reader (
        [&]
        {
            std::array<float, waveSize> values {};
            std::array<uint8_t, waveSize> flags {};
            int seen = 0;
            while (!stop.load ())
            {
                const auto before = source->displayFrame.getUpdateCounter ();
                if (!source->displayFrame.copyIfNew (seen, values.data (), flags.data ()))
                    continue;
                // Two publications during the copy may legitimately overwrite the slot being read.
                if (source->displayFrame.getUpdateCounter () - before > 1)
                    continue;
                checked.fetch_add (1);
                if (!isPicture (values, flags, 0.5f, 0) && !isPicture (values, flags, -1.0f, 1))
                    mixed.fetch_add (1);
            }
        });

    std::thread audio (
        [&]
        {
            for (int k = 0; k < 4000; ++k)
                source->setDisplayedVoice (4);
        });
    for (int k = 0; k < 4000; ++k)
    {
        source->setDisplayedVoice (-1); // through the throttle: only the flag changes
        source->refreshDisplay ();
    }

    audio.join ();
    stop = true;
    reader.join ();

    EXPECT_GT (checked.load (), 0);
    EXPECT_EQ (mixed.load (), 0);
}

// A refresh that finds another one running does not publish; it leaves one for the next tick.
TEST_F (DisplayPathConcurrency, SkippedRefreshIsLeftPendingForTheTimer)
{
    std::atomic<bool> stop { false };
    std::thread other (
        [&]
        {
            while (!stop.load ())
                source->refreshDisplay ();
        });

    bool sawSkip = false;
    for (int k = 0; k < 200000 && !sawSkip; ++k)
    {
        source->refreshPending = false;
        source->refreshDisplay ();
        sawSkip = source->refreshPending.load ();
    }
    stop = true;
    other.join ();

    if (!sawSkip)
        GTEST_SKIP () << "the two refreshes never overlapped on this machine";
    const auto before = publications ();
    clock += 100;
    source->timerCallback ();
    EXPECT_EQ (publications (), before + 1);
    EXPECT_FALSE (source->refreshPending.load ());
}
