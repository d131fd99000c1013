#include "core/MessageThreadHandOff.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    std::atomic<std::thread::id> messageThread;

    void learnMessageThread ()
    {
        messageThread.store (std::this_thread::get_id (), std::memory_order_relaxed);
    }

    // The one timer of the process: it exists while any hand-off does.
    class Poller : private juce::Timer
    {
    public:
        Poller () { startTimer (MessageThreadHandOffBase::intervalMs); }
        ~Poller () override { stopTimer (); }

    private:
        // Touches nothing of this object after the deliveries: a handler may destroy the last
        // hand-off, and with it the poller.
        void timerCallback () override { MessageThreadHandOffBase::deliverAllPending (); }
    };

    // Every hand-off alive, and the poller. Taken on the threads that build and destroy hand-offs and
    // by the deliveries, never by a post.
    std::mutex registryMutex;

    std::vector<MessageThreadHandOffBase*>& registry ()
    {
        static std::vector<MessageThreadHandOffBase*> handOffs;
        return handOffs;
    }

    std::unique_ptr<Poller>& poller ()
    {
        static std::unique_ptr<Poller> instance;
        return instance;
    }

    bool isRegistered (const MessageThreadHandOffBase* handOff)
    {
        const std::lock_guard<std::mutex> lock (registryMutex);
        const auto& handOffs = registry ();
        return std::find (handOffs.begin (), handOffs.end (), handOff) != handOffs.end ();
    }
} // namespace

MessageThreadHandOffBase::MessageThreadHandOffBase (std::function<void (std::uint32_t)> handlerOfPayload)
    : handler (std::move (handlerOfPayload))
{
    if (juce::MessageManager::existsAndIsCurrentThread ())
        learnMessageThread ();

    const std::lock_guard<std::mutex> lock (registryMutex);
    registry ().push_back (this);
    if (poller () == nullptr)
        poller () = std::make_unique<Poller> ();
}

MessageThreadHandOffBase::~MessageThreadHandOffBase ()
{
    std::unique_ptr<Poller> lastPoller;
    {
        const std::lock_guard<std::mutex> lock (registryMutex);
        auto& handOffs = registry ();
        handOffs.erase (std::remove (handOffs.begin (), handOffs.end (), this), handOffs.end ());
        if (handOffs.empty ())
            lastPoller = std::move (poller ());
    }
}

bool MessageThreadHandOffBase::isMessageThread () noexcept
{
    return messageThread.load (std::memory_order_relaxed) == std::this_thread::get_id ();
}

void MessageThreadHandOffBase::leave (std::uint32_t payload) noexcept
{
    slot.store (pendingMark | payload, std::memory_order_release);
    payloadLeft ();
}

bool MessageThreadHandOffBase::deliverIfPending ()
{
    const auto word = slot.fetch_and (~pendingMark, std::memory_order_acquire);
    if ((word & pendingMark) == 0)
        return false;
    handler ((std::uint32_t)word);
    return true;
}

int MessageThreadHandOffBase::deliverAllPending ()
{
    learnMessageThread ();

    std::vector<MessageThreadHandOffBase*> pending;
    {
        const std::lock_guard<std::mutex> lock (registryMutex);
        for (auto* handOff : registry ())
            if ((handOff->slot.load (std::memory_order_relaxed) & pendingMark) != 0)
                pending.push_back (handOff);
    }

    // A handler may destroy hand-offs (an editor closing): each is looked up again before it runs.
    int delivered = 0;
    for (auto* handOff : pending)
        if (isRegistered (handOff) && handOff->deliverIfPending ())
            ++delivered;
    return delivered;
}
