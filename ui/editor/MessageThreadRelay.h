#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

class MessageThreadRelayBase
{
public:
    virtual ~MessageThreadRelayBase () = default;
    virtual void deliverIfPending () = 0;
};

// One message-thread timer for every relay of the process. Posting a message from the audio thread
// allocates and may lock, so relays leave their values in atomics and this timer collects them.
class MessageThreadRelayPoller : private juce::Timer
{
public:
    static constexpr int intervalMs = 15;

    ~MessageThreadRelayPoller () override { stopTimer(); }

    void add (MessageThreadRelayBase& relay)
    {
        relays.push_back (&relay);
        if (! isTimerRunning())
            startTimer (intervalMs);
    }

    void remove (MessageThreadRelayBase& relay)
    {
        relays.erase (std::remove (relays.begin(), relays.end(), &relay), relays.end());
        if (relays.empty())
            stopTimer();
    }

    // Delivers whatever is pending now (tests call this instead of waiting for the timer).
    void pollNow ()
    {
        // A handler may destroy relays (an editor closing): walk a copy and skip the ones that went.
        const auto snapshot = relays;
        for (auto* relay : snapshot)
            if (std::find (relays.begin(), relays.end(), relay) != relays.end())
                relay->deliverIfPending();
    }

private:
    void timerCallback () override { pollNow(); }

    std::vector<MessageThreadRelayBase*> relays;
};

// Carries a value from any thread to a handler on the message thread. On the message thread the
// handler runs at once; elsewhere the latest value waits in an atomic (no allocation, no lock) until
// the shared poller delivers it. Create and destroy on the message thread; after destruction nothing
// is delivered.
template <typename Value>
class MessageThreadRelay final : public MessageThreadRelayBase
{
    static_assert (std::is_trivially_copyable_v<Value>);

public:
    explicit MessageThreadRelay (std::function<void (Value)> onMessageThread)
        : handler (std::move (onMessageThread)), messageThread (std::this_thread::get_id())
    {
        poller->add (*this);
    }

    ~MessageThreadRelay () override { poller->remove (*this); }

    void post (Value value)
    {
        if (std::this_thread::get_id() == messageThread)
        {
            pending.store (false, std::memory_order_relaxed);
            handler (value);
            return;
        }
        latest.store (value, std::memory_order_relaxed);
        pending.store (true, std::memory_order_release);
    }

    void deliverIfPending () override
    {
        if (pending.exchange (false, std::memory_order_acquire))
            handler (latest.load (std::memory_order_relaxed));
    }

private:
    std::function<void (Value)> handler;
    std::thread::id messageThread;
    std::atomic<Value> latest {};
    std::atomic<bool> pending { false };
    juce::SharedResourcePointer<MessageThreadRelayPoller> poller;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadRelay)
};
