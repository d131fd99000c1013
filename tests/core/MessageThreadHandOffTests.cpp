/*
 * Checks MessageThreadHandOff, which passes a value, or a bare request, from any thread to a
 * handler that runs on the message thread. A post made on the message thread calls the handler at
 * once. A post from another thread only leaves its value in one slot, so the newest value wins,
 * and a timer tick or deliverAllPending delivers it later. A request always waits for the timer.
 * The test's main thread acts as the message thread, and onOtherThread joins its worker so every
 * post is finished before the checks.
 */
#include "core/MessageThreadHandOff.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

// The test's main thread is the message thread.
namespace
{
    // The worker is joined before returning, so every post it made is complete when the caller
    // checks.
    void onOtherThread (const std::function<void ()>& work)
    {
        std::thread other (work);
        other.join ();
    }

    // Lets the timers run, without the tests' immediate delivery.
    void runTimersOnly (int milliseconds)
    {
        // Runs the real dispatch loop for the given time, so any delivery here comes only from the
        // hand-off's timer.
        juce::MessageManager::getInstance ()->runDispatchLoopUntil (milliseconds);
    }

    // Polls in 10 ms slices, at most 300 times, and returns whether `done` holds at the end.
    bool runTimersUntil (const std::function<bool ()>& done)
    {
        for (int i = 0; i < 300 && !done (); ++i)
            runTimersOnly (10);
        return done ();
    }
} // namespace

TEST (MessageThreadHandOff, AValueReachesTheHandlerAtOnceOnTheMessageThreadAndTheNewestOneFromElsewhere)
{
    std::vector<int> delivered;
    MessageThreadHandOff<int> handOff ([&] (int value) { delivered.push_back (value); });

    // This post is made on the message thread, so the handler runs inside it.
    handOff.post (1);
    EXPECT_EQ (delivered, std::vector<int> { 1 });

    onOtherThread (
        [&]
        {
            // Values 2 and 3 share one slot, so a single delivery of 3 follows. deliverAllPending
            // returns how many handlers it ran.
            handOff.post (2);
            handOff.post (3);
        });
    EXPECT_EQ (delivered, std::vector<int> { 1 }) << "nothing runs on the posting thread";
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 1);
    EXPECT_EQ (delivered, (std::vector<int> { 1, 3 }));
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 0) << "each value is delivered once";

    // A pending false is still a value and must be delivered.
    MessageThreadHandOff<bool> flag ([&] (bool on) { delivered.push_back (on ? 10 : 20); });
    onOtherThread ([&] { flag.post (false); });
    MessageThreadHandOffBase::deliverAllPending ();
    EXPECT_EQ (delivered.back (), 20) << "false is a value like any other";
}

TEST (MessageThreadHandOff, RequestsWithoutAValueRunTheHandlerOnceAtTheTimersNextTick)
{
    int runs = 0;
    MessageThreadHandOff<> handOff ([&] { ++runs; });

    // Three requests from two threads collapse into one run, and nothing runs before a timer tick.
    handOff.request ();
    onOtherThread ([&] { handOff.request (); });
    handOff.request ();
    EXPECT_EQ (runs, 0) << "a request waits for the timer, on the message thread too";
    ASSERT_TRUE (runTimersUntil ([&] { return runs > 0; }));
    // Several more timer intervals pass to show the handler does not run a second time.
    runTimersOnly (4 * MessageThreadHandOffBase::intervalMs);
    EXPECT_EQ (runs, 1);

    handOff.post ();
    EXPECT_EQ (runs, 2) << "a post on the message thread runs at once";
    onOtherThread ([&] { handOff.post (); });
    EXPECT_EQ (runs, 2);
    EXPECT_TRUE (runTimersUntil ([&] { return runs > 2; }));
    EXPECT_EQ (runs, 3);
}

// Hosts build plug-ins on threads of their own; the message thread stays the one that delivers.
TEST (MessageThreadHandOff, OneBuiltOnAnotherThreadIsDeliveredOnTheMessageThread)
{
    // The hand-off is built and first posted to on another thread. Every delivery, including the
    // timer's, must still run on the main thread.
    std::vector<std::thread::id> threads;
    std::unique_ptr<MessageThreadHandOff<int>> handOff;
    onOtherThread (
        [&]
        {
            handOff = std::make_unique<MessageThreadHandOff<int>> (
                [&] (int) { threads.push_back (std::this_thread::get_id ()); });
            handOff->post (1);
        });
    EXPECT_TRUE (threads.empty ());
    ASSERT_TRUE (runTimersUntil ([&] { return !threads.empty (); }));
    handOff->post (2);
    EXPECT_EQ (threads, (std::vector<std::thread::id> (2, std::this_thread::get_id ())));
    EXPECT_TRUE (MessageThreadHandOffBase::isMessageThread ());
    onOtherThread ([] { EXPECT_FALSE (MessageThreadHandOffBase::isMessageThread ()); });
}

TEST (MessageThreadHandOff, AHandOffDestroyedByAnEarlierHandlerIsNotDelivered)
{
    int secondRuns = 0;
    std::unique_ptr<MessageThreadHandOff<>> second;
    // When the first handler runs it destroys the second hand-off. Its pending request must be
    // dropped, so only one handler runs.
    MessageThreadHandOff<> first ([&] { second.reset (); });
    second = std::make_unique<MessageThreadHandOff<>> ([&] { ++secondRuns; });

    onOtherThread (
        [&]
        {
            first.request ();
            second->request ();
        });
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 1);
    EXPECT_EQ (secondRuns, 0);
}

TEST (MessageThreadHandOff, PostsFromAnotherThreadAllocateNothing)
{
    // Three thousand posts and requests from another thread are counted by ScopedAllocationCounter
    // while it is in scope. Afterwards the loop delivers what was left pending.
    MessageThreadHandOff<int> value ([] (int) {});
    MessageThreadHandOff<> request ([] {});
    int allocations = -1;
    onOtherThread (
        [&]
        {
            ScopedAllocationCounter counter;
            for (int i = 0; i < 1000; ++i)
            {
                value.post (i);
                request.request ();
                request.post ();
            }
            allocations = counter.count ();
        });
    EXPECT_EQ (allocations, 0);
    runMessageLoop (1);
}

// The audio thread leaves a value while the message thread posts a newer one: whatever the message
// thread's post does between the other post's steps, the newer value is the one that stays.
TEST (MessageThreadHandOffConcurrency, APostOnTheMessageThreadInTheMiddleOfAnotherThreadsPostKeepsTheNewerValue)
{
    // payloadLeft is overridden so that, off the message thread, the post stops after leaving its
    // value until the main thread has posted the newer one. The latches set the order: the audio
    // thread leaves 1 and waits, the main thread posts 2 and so shows it at once, then the audio
    // thread finishes. Whatever follows, the last value shown must be 2.
    struct PausingHandOff : MessageThreadHandOff<int>
    {
        using MessageThreadHandOff<int>::MessageThreadHandOff;

        void payloadLeft () noexcept override
        {
            if (!isMessageThread () && pause)
                pause ();
        }

        std::function<void ()> pause;
    };

    std::vector<int> shown;
    PausingHandOff handOff ([&] (int value) { shown.push_back (value); });
    std::latch olderLeft (1), newerPosted (1);
    handOff.pause = [&]
    {
        olderLeft.count_down ();
        newerPosted.wait ();
    };

    std::thread audio ([&] { handOff.post (1); });
    olderLeft.wait ();
    handOff.post (2);
    newerPosted.count_down ();
    audio.join ();
    MessageThreadHandOffBase::deliverAllPending ();

    ASSERT_FALSE (shown.empty ());
    EXPECT_EQ (shown.back (), 2) << "shown in turn: " << ::testing::PrintToString (shown);
}
