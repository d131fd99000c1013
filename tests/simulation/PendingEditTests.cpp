#include "SourceParamsFixture.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <thread>

namespace
{
    // An edit whose table carries its own mode in its first point, so a reader can tell whether the
    // table it applies belongs to the mode it took.
    Utilities::WFTablesPtr editMarkedWith (int32_t mode)
    {
        Utilities::WFTables table (2);
        table.frame (0)[0] = (float)mode;
        return Utilities::makeWFTables (table);
    }
}

using PendingEdits = SourceParamsFixture;

TEST_F (PendingEdits, TheAudioThreadTakesTableAndModeTogetherWithoutAllocating)
{
    std::atomic<bool> done { false };
    std::atomic<int> taken { 0 }, mismatched { 0 }, allocations { 0 };
    std::thread audio (
        [&]
        {
            ScopedAllocationCounter counter;
            while (!done.load ())
            {
                if (const auto mode = source->takePendingEdit (); mode > 0)
                {
                    ++taken;
                    const auto* table = source->editBuffer.load ().get ();
                    if (table->frame (0)[0] != (float)mode)
                        ++mismatched;
                }
            }
            allocations = counter.count ();
        });

    for (int i = 0; i < 20000; ++i)
        source->publishEdit (editMarkedWith (1 + (i % 2)), 1 + (i % 2));
    while (source->hasPendingEdit ())
        std::this_thread::yield ();
    done = true;
    audio.join ();

    EXPECT_GT (taken.load (), 0);
    EXPECT_EQ (mismatched.load (), 0);
    EXPECT_EQ (allocations.load (), 0);
}

TEST_F (PendingEdits, AnEditIsReleasedOnlyAfterItLeftTheAudioThread)
{
    auto first = editMarkedWith (2);
    const std::weak_ptr<const Utilities::WFTables> firstTable = first;
    source->publishEdit (std::move (first), 2);
    EXPECT_EQ (source->takePendingEdit (), 2);

    // Still in the edit buffer: a newer publication must not release it.
    source->publishEdit (editMarkedWith (1), 1);
    EXPECT_FALSE (firstTable.expired ());

    // Replaced in the edit buffer by the audio thread, which therefore did not free it.
    EXPECT_EQ (source->takePendingEdit (), 1);
    EXPECT_FALSE (firstTable.expired ());
    source->publishEdit (editMarkedWith (2), 2);
    EXPECT_TRUE (firstTable.expired ());
}
