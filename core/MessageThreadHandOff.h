#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>

// Runs a handler on the message thread when any thread asks for it. Posting a message allocates and
// locks, which the audio thread must not do, so a request only sets a flag that a message-thread
// timer collects. It also tells whether the calling thread is the message thread without the
// framework's own check, which takes a lock. Create and destroy on the message thread; after
// destruction the handler never runs.
class MessageThreadHandOff : private juce::Timer
{
public:
    static constexpr int intervalMs = 15;

    explicit MessageThreadHandOff (std::function<void ()> handlerToRun);
    ~MessageThreadHandOff () override;

    // Any thread: the handler runs once on the message thread soon after, however many requests
    // came in between.
    void request () noexcept { requested.store (true, std::memory_order_release); }

    // Message thread: runs the handler now if it was requested.
    void deliverIfRequested ();

    // Any thread, without a lock.
    bool isMessageThread () const noexcept
    {
        return messageThread.load (std::memory_order_relaxed) == std::this_thread::get_id ();
    }

    // Message thread: delivers the requests of every hand-off of the process now (tests call this
    // instead of waiting for the timers).
    static void deliverAllRequested ();

private:
    void timerCallback () override;

    std::function<void ()> handler;
    std::atomic<bool> requested { false };
    std::atomic<std::thread::id> messageThread {};

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandOff)
};
