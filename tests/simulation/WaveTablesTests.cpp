#include "simulation/WaveTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace
{
    bool isAligned64 (const void* p)
    {
        return (reinterpret_cast<std::uintptr_t> (p) & 63u) == 0;
    }

    Utilities::WFTables rampTable (std::size_t frames, float offset)
    {
        Utilities::WFTables t (frames);
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t i = 0; i < (std::size_t)waveSize; ++i)
                t.frames[f][i] = offset + (float)(f * 1000 + i);
        return t;
    }
} // namespace

TEST (WaveTables, MakeWFTablesCopiesEveryFrameIntoAlignedStorage)
{
    const auto source = rampTable (3, 0.5f);
    const auto copy = Utilities::makeWFTables (source);
    ASSERT_EQ (copy->frameCount, 3u);
    ASSERT_EQ (copy->frames.size (), 3u);
    EXPECT_NE (copy->frame (0), source.frame (0));
    EXPECT_TRUE (isAligned64 (copy->frame (0)));
    // Frame f lies at floats f * 512 .. f * 512 + 511 of one block.
    EXPECT_EQ (copy->frame (2), copy->frame (0) + 2 * waveSize);
    for (std::size_t f = 0; f < 3; ++f)
        for (std::size_t i = 0; i < (std::size_t)waveSize; i += 97)
            EXPECT_EQ (copy->frames[f][i], source.frames[f][i]);
}

TEST (WaveTables, MakeWFTablesOfATableWithoutFramesKeepsItsCountAndHasNoStorage)
{
    for (std::size_t count : { 0u, 2u })
    {
        Utilities::WFTables empty;
        empty.frameCount = count;
        const auto copy = Utilities::makeWFTables (empty);
        EXPECT_EQ (copy->frameCount, count);
        EXPECT_TRUE (copy->frames.empty ());
        EXPECT_FALSE (copy->hasFrames (1));
        EXPECT_EQ (copy->frame (0), nullptr);
    }
}

TEST (WaveTables, ATableWithFewerFramesThanNeededReadsAsEmpty)
{
    // A reader of the live view needs three frames; an initial wave carries two.
    const Utilities::WFTables twoFrames (2);
    EXPECT_TRUE (twoFrames.hasFrames (2));
    EXPECT_FALSE (twoFrames.hasFrames (3));
    EXPECT_NE (twoFrames.frame (1), nullptr);
    EXPECT_EQ (twoFrames.frame (2), nullptr);

    // A count that promises more frames than the storage holds is not trusted either.
    Utilities::WFTables overstated (1);
    overstated.frameCount = 3;
    EXPECT_EQ (overstated.usableFrames (), 1u);
    EXPECT_FALSE (overstated.hasFrames (2));
    EXPECT_EQ (overstated.frame (1), nullptr);

    Utilities::WFTablesSlot slot { Utilities::makeWFTables (twoFrames) };
    EXPECT_NE (Utilities::loadTable (slot, 2), nullptr);
    EXPECT_EQ (Utilities::loadTable (slot, 3), nullptr);
    slot.store (nullptr);
    EXPECT_EQ (Utilities::loadTable (slot, 0), nullptr);
}

TEST (WaveTables, MakePTablesCopiesIntoOneAlignedAllocation)
{
    Utilities::PTables list;
    list.positions[0] = 17;
    list.types[0] = 11;
    list.positions[23] = 511;
    const auto copy = Utilities::makePTables (list);
    EXPECT_TRUE (isAligned64 (copy.get ()));
    EXPECT_EQ (copy->positions[0], 17);
    EXPECT_EQ (copy->types[0], 11);
    EXPECT_EQ (copy->positions[23], 511);
    EXPECT_EQ (copy->types[23], 0);

    const auto field = Utilities::makePotentialField (PotentialField {});
    EXPECT_TRUE (isAligned64 (field->data ()));
}

TEST (WaveTables, AReaderKeepsItsSnapshotWhileAWriterPublishesNewOnes)
{
    Utilities::WFTablesSlot slot { Utilities::makeWFTables (rampTable (2, 0.0f)) };

    // Two publications in a row leave the slot on the second; an early reader keeps the first.
    const auto held = slot.load ();
    slot.store (Utilities::makeWFTables (rampTable (2, 1.0f)));
    slot.store (Utilities::makeWFTables (rampTable (2, 2.0f)));
    EXPECT_EQ (slot.load ()->frames[0][0], 2.0f);
    EXPECT_EQ (held->frames[1][5], 1005.0f);

    // Under load: every snapshot a reader sees is whole (all points carry the same offset).
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };
    std::thread reader (
        [&]
        {
            while (!stop.load ())
            {
                const auto t = slot.load ();
                const auto offset = t->frames[0][0];
                for (std::size_t f = 0; f < 2; ++f)
                    for (std::size_t i = 0; i < (std::size_t)waveSize; i += 31)
                        if (t->frames[f][i] != offset + (float)(f * 1000 + i))
                            torn.fetch_add (1);
            }
        });
    for (int k = 0; k < 2000; ++k)
        slot.store (Utilities::makeWFTables (rampTable (2, (float)(k % 7))));
    stop.store (true);
    reader.join ();
    EXPECT_EQ (torn.load (), 0);
}

TEST (LiveViewBuffers, PublishesTheTwoTablesInTurnAndCountsPublications)
{
    LiveViewBuffers live;
    Utilities::WFTablesSlot slot { live.initialView () };
    const auto first = slot.load ();
    ASSERT_TRUE (first->hasFrames (3));
    EXPECT_EQ (first->frames[2][0], 0.0f);

    WaveFrame real, imag, values;
    real.values.fill (1.0f);
    imag.values.fill (2.0f);
    values.values.fill (3.0f);

    live.publish (slot, real.data (), imag.data (), values.data ());
    const auto published = slot.load ();
    EXPECT_EQ (live.frameCounter (), 1);
    EXPECT_NE (published, first); // even the first frame leaves the table on show alone
    EXPECT_EQ (first->frames[0][511], 0.0f);
    EXPECT_EQ (published->frames[0][511], 1.0f);
    EXPECT_EQ (published->frames[1][0], 2.0f);
    EXPECT_EQ (published->frames[2][7], 3.0f);

    // The next frame goes to the other table, so a reader of the last one is not disturbed.
    real.values.fill (5.0f);
    live.publish (slot, real.data (), imag.data (), nullptr);
    const auto second = slot.load ();
    EXPECT_NE (second, published);
    EXPECT_NE (second, first); // still held here, so never written
    EXPECT_EQ (live.frameCounter (), 2);
    EXPECT_EQ (published->frames[0][0], 1.0f);
    EXPECT_EQ (second->frames[0][0], 5.0f);
    EXPECT_EQ (second->frames[2][100], 0.0f); // a freshly loaded wave has no output values yet
}
