#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Delivery of parameter values to their listeners.
//
// Values are delivered on whatever thread changes a parameter (the audio thread for host
// automation), while listeners come and go on the message thread. Both slot kinds therefore keep
// their function objects in an immutable snapshot behind an atomic shared pointer: a delivery walks
// the snapshot it loaded, and a writer publishes a new snapshot and then waits until no delivery
// still holds the old one. Only the writer (never the audio thread) waits, and the old snapshot is
// always released by the writer, so a delivery never frees memory.
namespace CallbackDelivery
{
    // Deliveries in progress on the calling thread; a writer called from inside a delivery must not
    // wait for that very delivery to finish.
    inline thread_local int depthOnThisThread = 0;

    struct ScopedDelivery
    {
        ScopedDelivery() noexcept { ++depthOnThisThread; }
        ~ScopedDelivery() { --depthOnThisThread; }
    };

    // Blocks until `retired` is referenced by the caller alone, then releases it.
    template <typename Snapshot>
    void releaseWhenUnused (std::shared_ptr<const Snapshot> retired)
    {
        if (retired == nullptr || depthOnThisThread > 0)
            return;

        // Releasing the last reference is an acquire-release decrement that reads every earlier
        // release by a delivery, so whatever the caller does next happens after those deliveries.
        while (retired.use_count() > 1)
            std::this_thread::yield();
        retired.reset();
    }
}

// A list of callbacks, called newest registration first. `add` returns the unsubscribe handle.
template <typename T>
class CallbackList
{
public:
    using Function = std::function<void (T)>;

    CallbackList() : entries (std::make_shared<const Snapshot>()) {}

    CallbackList (const CallbackList&) = delete;
    CallbackList& operator= (const CallbackList&) = delete;

    // Registers fn (not empty) at the front. The handle removes exactly this registration; call it
    // at most once, while the list still exists.
    std::function<void()> add (Function fn)
    {
        std::uint64_t id = 0;
        {
            const std::lock_guard<std::mutex> lock (writerMutex);
            id = ++lastId;
            auto next = std::make_shared<Snapshot> ();
            {
                const auto previous = entries.load (std::memory_order_acquire);
                next->reserve (previous->size() + 1);
                next->push_back ({ id, std::move (fn) });
                next->insert (next->end(), previous->begin(), previous->end());
            }
            replace (std::move (next));
        }
        return [this, id] { remove (id); };
    }

    void call (T value) const
    {
        const CallbackDelivery::ScopedDelivery delivering;
        const auto snapshot = entries.load (std::memory_order_acquire);
        for (const auto& entry : *snapshot)
            entry.function (value);
    }

    size_t size() const { return entries.load (std::memory_order_acquire)->size(); }

private:
    struct Entry
    {
        std::uint64_t id;
        Function function;
    };
    using Snapshot = std::vector<Entry>;

    void remove (std::uint64_t id)
    {
        const std::lock_guard<std::mutex> lock (writerMutex);
        auto next = std::make_shared<Snapshot> ();
        {
            const auto previous = entries.load (std::memory_order_acquire);
            next->reserve (previous->size());
            for (const auto& entry : *previous)
                if (entry.id != id)
                    next->push_back (entry);
        }
        replace (std::move (next));
    }

    void replace (std::shared_ptr<const Snapshot> next)
    {
        auto retired = entries.exchange (std::move (next), std::memory_order_acq_rel);
        CallbackDelivery::releaseWhenUnused (std::move (retired));
    }

    std::atomic<std::shared_ptr<const Snapshot>> entries;
    std::mutex writerMutex; // writers only; deliveries never touch it
    std::uint64_t lastId = 0;
};

// One replaceable callback. An empty function object is allowed and delivers nothing.
template <typename T>
class SingleCallback
{
public:
    using Function = std::function<void (T)>;

    SingleCallback() = default;
    SingleCallback (const SingleCallback&) = delete;
    SingleCallback& operator= (const SingleCallback&) = delete;

    // Installs fn; the previous callback is destroyed after the new one is in place and no delivery
    // still uses it, so its owner may be destroyed as soon as this returns.
    void set (Function fn)
    {
        const std::lock_guard<std::mutex> lock (writerMutex);
        auto retired = function.exchange (std::make_shared<const Function> (std::move (fn)),
                                          std::memory_order_acq_rel);
        CallbackDelivery::releaseWhenUnused (std::move (retired));
    }

    void call (T value) const
    {
        const CallbackDelivery::ScopedDelivery delivering;
        const auto current = function.load (std::memory_order_acquire);
        if (current != nullptr && *current)
            (*current) (value);
    }

    bool isSet() const
    {
        const auto current = function.load (std::memory_order_acquire);
        return current != nullptr && static_cast<bool> (*current);
    }

private:
    std::atomic<std::shared_ptr<const Function>> function;
    std::mutex writerMutex;
};
