#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

// Carries a request, or a small value, from any thread to a handler on the message thread. Posting a
// message allocates and locks, which the audio thread must not do, so a post only leaves its value
// and a pending mark together in one atomic word; one message-thread timer for the whole process
// collects what was left. Value and mark are written in one store, so a delivery can never pair the
// mark of one post with the value of an earlier one: the newest value left always wins.
//
// A hand-off may be built on any thread (hosts build plug-ins off the message thread): built there,
// it tells the message thread at once; built elsewhere, from the timer's first tick. Destroy it on
// the message thread; afterwards its handler never runs.
class MessageThreadHandOffBase
{
public:
    static constexpr int intervalMs = 15;

    virtual ~MessageThreadHandOffBase ();

    // Any thread, without a lock: whether the caller is the message thread, as far as the hand-offs
    // know it yet.
    static bool isMessageThread () noexcept;

    // Message thread: runs the handler now with what is pending; false when nothing was.
    bool deliverIfPending ();

    // Message thread: delivers what every hand-off of the process has pending now instead of waiting
    // for the timer (tests call it), and returns the number of handlers that ran.
    static int deliverAllPending ();

protected:
    explicit MessageThreadHandOffBase (std::function<void (std::uint32_t)> handlerOfPayload);

    // Any thread, never allocating, locking or waiting: leaves the payload for the next delivery,
    // replacing one not yet delivered.
    void leave (std::uint32_t payload) noexcept;

    // Runs on the posting thread once its payload is left (tests stop a post there).
    virtual void payloadLeft () noexcept { }

private:
    using Word = std::uint64_t;
    static constexpr Word pendingMark = Word { 1 } << 32;
    static_assert (std::atomic<Word>::is_always_lock_free);

    std::function<void (std::uint32_t)> handler;
    std::atomic<Word> slot { 0 };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandOffBase)
};

// The form with a value: `post` hands a value of at most four bytes to the handler.
template <typename Value = void> class MessageThreadHandOff : public MessageThreadHandOffBase
{
    static_assert (std::is_trivially_copyable_v<Value> && sizeof (Value) <= sizeof (std::uint32_t));

public:
    explicit MessageThreadHandOff (std::function<void (Value)> onMessageThread)
        : MessageThreadHandOffBase (
            [handler = std::move (onMessageThread)] (std::uint32_t bits) { handler (fromBits (bits)); })
    {
    }

    // Any thread: on the message thread the handler runs at once, elsewhere the value waits for the
    // timer, and a later post before the delivery replaces it.
    void post (Value value)
    {
        leave (toBits (value));
        if (isMessageThread ())
            deliverIfPending ();
    }

private:
    static std::uint32_t toBits (Value value) noexcept
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (Value));
        return bits;
    }

    static Value fromBits (std::uint32_t bits) noexcept
    {
        Value value {};
        std::memcpy (&value, &bits, sizeof (Value));
        return value;
    }
};

// The form without a value: the handler runs once for any number of requests left before it.
template <> class MessageThreadHandOff<void> : public MessageThreadHandOffBase
{
public:
    explicit MessageThreadHandOff (std::function<void ()> onMessageThread)
        : MessageThreadHandOffBase ([handler = std::move (onMessageThread)] (std::uint32_t) { handler (); })
    {
    }

    // Any thread: the handler runs at the timer's next tick, on the message thread too.
    void request () noexcept { leave (0); }

    // Any thread: as `request`, except that on the message thread the handler runs at once.
    void post ()
    {
        leave (0);
        if (isMessageThread ())
            deliverIfPending ();
    }
};
