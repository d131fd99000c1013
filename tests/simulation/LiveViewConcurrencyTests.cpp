#include "simulation/DisplayFrame.h"
#include "simulation/WaveTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The live view and the display frame carry pictures from the audio thread to the wave view. A reader
// must never see a picture that is half one frame and half the next: every frame written here has all
// points of all its frames derived from one frame number, so a torn copy shows at once. These tests
// also run under the thread sanitizer, which reports any write into a table a reader still holds.

namespace
{
    struct Frames
    {
        WaveFrame real, imag, values;

        void fill (int k)
        {
            real.values.fill ((float)k);
            imag.values.fill ((float)k + 0.25f);
            values.values.fill ((float)k + 0.5f);
        }
    };

    // Whether all three frames of a table come from one publication; returns its number or -1.
    int frameNumber (const Utilities::WFTables& table)
    {
        const auto k = table.frames[0][0];
        for (std::size_t f = 0; f < 3; ++f)
        {
            const auto expected = k + 0.25f * (float)f;
            if (!std::all_of (table.frames[f].values.begin (), table.frames[f].values.end (),
                    [expected] (float v) { return v == expected; }))
                return -1;
        }
        return (int)k;
    }
} // namespace

TEST (LiveViewBuffers, ATableHeldByAReaderIsNeverWrittenAndFramesAreDroppedWhenAllAreHeld)
{
    LiveViewBuffers live;
    Utilities::WFTablesSlot slot { live.initialView () };
    Frames frames;

    // A reader keeps the table of frame 1 while many frames follow.
    frames.fill (1);
    ASSERT_TRUE (live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ()));
    auto held = slot.load ();
    for (int k = 2; k < 40; ++k)
    {
        frames.fill (k);
        ASSERT_TRUE (live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ()));
        EXPECT_NE (slot.load (), held);
        EXPECT_EQ (frameNumber (*slot.load ()), k);
    }
    EXPECT_EQ (frameNumber (*held), 1);

    // Readers hold every table (the slot shares the last one): the next frame is dropped and the
    // picture on show stays the last one published.
    std::vector<Utilities::WFTablesPtr> readers { held };
    while (readers.size () < LiveViewBuffers::tableCount)
    {
        frames.fill (100 + (int)readers.size ());
        ASSERT_TRUE (live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ()));
        readers.push_back (slot.load ());
    }
    const auto shown = slot.load ();
    const auto counted = live.frameCounter ();
    frames.fill (500);
    EXPECT_FALSE (live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ()));
    EXPECT_EQ (slot.load (), shown);
    EXPECT_EQ (live.frameCounter (), counted);
    EXPECT_EQ (live.droppedFrames (), 1);
    for (const auto& table : readers)
        EXPECT_GE (frameNumber (*table), 1);

    // Once a reader lets go, its table takes the next frame.
    const auto* freed = held.get ();
    held.reset ();
    readers.erase (readers.begin ());
    EXPECT_TRUE (live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ()));
    EXPECT_EQ (slot.load ().get (), freed);
    EXPECT_EQ (frameNumber (*slot.load ()), 500);
    EXPECT_EQ (live.frameCounter (), counted + 1);

    slot.store (nullptr);
}

TEST (LiveViewBuffers, ANullOutputFrameIsWrittenAsZeros)
{
    LiveViewBuffers live;
    Utilities::WFTablesSlot slot { live.initialView () };
    EXPECT_EQ (slot.load ()->frames[2][3], 0.0f);
    Frames frames;
    frames.fill (7);
    live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ());
    live.publish (slot, frames.real.data (), frames.imag.data (), nullptr);
    for (int k = 0; k < 8; ++k)
        live.publish (slot, frames.real.data (), frames.imag.data (), k % 2 == 0 ? nullptr : frames.values.data ());
    live.publish (slot, frames.real.data (), frames.imag.data (), nullptr);
    const auto table = slot.load ();
    EXPECT_EQ (table->frames[0][9], 7.0f);
    EXPECT_TRUE (std::all_of (table->frames[2].values.begin (), table->frames[2].values.end (), [] (float v) { return v == 0.0f; }));
    slot.store (nullptr);
}

// The audio thread publishes as fast as it can while two readers take the table, copy it slowly and
// keep it over several publications before checking it again: the table they hold stays the frame
// they loaded.
TEST (LiveViewConcurrency, ReadersHoldingATableNeverSeeItChange)
{
    LiveViewBuffers live;
    Utilities::WFTablesSlot slot { live.initialView () };
    Frames frames;
    frames.fill (1); // readers find a numbered frame from the start
    live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ());
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, checked { 0 };

    auto reader = [&]
    {
        while (!stop.load ())
        {
            const auto table = Utilities::loadTable (slot, 3);
            if (table == nullptr)
                continue;
            const auto first = frameNumber (*table);
            const auto counter = live.frameCounter ();
            while (!stop.load () && live.frameCounter () < counter + 3)
                std::this_thread::yield ();
            if (first < 0 || frameNumber (*table) != first)
                torn.fetch_add (1);
            checked.fetch_add (1);
        }
    };
    std::thread readerA (reader), readerB (reader);

    int published = 1;
    for (int k = 2; k <= 20000 && (k < 2000 || checked.load () < 50); ++k)
    {
        frames.fill (k);
        if (live.publish (slot, frames.real.data (), frames.imag.data (), frames.values.data ()))
            ++published;
    }
    stop = true;
    readerA.join ();
    readerB.join ();

    EXPECT_EQ (torn.load (), 0);
    EXPECT_GT (checked.load (), 0);
    EXPECT_EQ (live.frameCounter (), published);
    slot.store (nullptr);
}

// Pictures published back to back by two writers in turn (as the audio and message threads do) while
// the view's poll copies them: every copy it accepts is one whole picture.
TEST (DisplayFrameConcurrency, AcceptedCopiesAreNeverTorn)
{
    DisplayFrame frame;
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, accepted { 0 };

    std::thread reader (
        [&]
        {
            std::array<float, waveSize> values {};
            std::array<uint8_t, waveSize> flags {};
            int seen = 0;
            while (!stop.load ())
            {
                if (!frame.copyIfNew (seen, values.data (), flags.data ()))
                    continue;
                accepted.fetch_add (1);
                const auto k = values[0];
                const auto flag = (uint8_t)((int)k & 1);
                if (!std::all_of (values.begin (), values.end (), [k] (float v) { return v == k; })
                    || !std::all_of (flags.begin (), flags.end (), [flag] (uint8_t f) { return f == flag; }))
                    torn.fetch_add (1);
            }
        });

    std::atomic<bool> writing { false };
    auto writer = [&] (int parity)
    {
        std::array<float, waveSize> values {};
        std::array<uint8_t, waveSize> flags {};
        for (int k = parity; k < 40000 && (k < 4000 || accepted.load () < 50); k += 2)
        {
            values.fill ((float)k);
            flags.fill ((uint8_t)(k & 1));
            // One writer at a time, as the source model's refresh guarantees.
            while (writing.exchange (true, std::memory_order_acquire))
                std::this_thread::yield ();
            frame.publish (values.data (), flags.data ());
            writing.store (false, std::memory_order_release);
        }
    };
    std::thread writerA (writer, 0), writerB (writer, 1);
    writerA.join ();
    writerB.join ();

    // A last picture with nothing else writing is always accepted.
    std::array<float, waveSize> last {};
    std::array<uint8_t, waveSize> lastFlags {};
    last.fill (2.0f);
    frame.publish (last.data (), lastFlags.data ());
    for (int waited = 0; accepted.load () == 0 && waited < 2000; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    stop = true;
    reader.join ();

    EXPECT_EQ (torn.load (), 0);
    EXPECT_GT (accepted.load (), 0);
}
