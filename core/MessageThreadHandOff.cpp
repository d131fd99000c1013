#include "core/MessageThreadHandOff.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
    // Every hand-off alive, for deliverAllRequested. Taken on the threads that create and destroy
    // hand-offs, never by request ().
    std::mutex registryMutex;
    std::vector<MessageThreadHandOff*>& registry ()
    {
        static std::vector<MessageThreadHandOff*> handOffs;
        return handOffs;
    }
} // namespace

MessageThreadHandOff::MessageThreadHandOff (std::function<void ()> handlerToRun)
    : handler (std::move (handlerToRun))
{
    // Made elsewhere, the hand-off learns the message thread at its first timer tick.
    if (juce::MessageManager::existsAndIsCurrentThread ())
        messageThread.store (std::this_thread::get_id (), std::memory_order_relaxed);

    {
        const std::lock_guard<std::mutex> lock (registryMutex);
        registry ().push_back (this);
    }
    startTimer (intervalMs);
}

MessageThreadHandOff::~MessageThreadHandOff ()
{
    stopTimer ();
    const std::lock_guard<std::mutex> lock (registryMutex);
    auto& handOffs = registry ();
    handOffs.erase (std::remove (handOffs.begin (), handOffs.end (), this), handOffs.end ());
}

void MessageThreadHandOff::deliverIfRequested ()
{
    if (requested.exchange (false, std::memory_order_acquire))
        handler ();
}

void MessageThreadHandOff::timerCallback ()
{
    messageThread.store (std::this_thread::get_id (), std::memory_order_relaxed);
    deliverIfRequested ();
}

void MessageThreadHandOff::deliverAllRequested ()
{
    std::vector<MessageThreadHandOff*> requestedNow;
    {
        const std::lock_guard<std::mutex> lock (registryMutex);
        for (auto* handOff : registry ())
            if (handOff->requested.load (std::memory_order_acquire))
                requestedNow.push_back (handOff);
    }
    // A handler may destroy hand-offs: each is looked up again before it runs.
    for (auto* handOff : requestedNow)
    {
        {
            const std::lock_guard<std::mutex> lock (registryMutex);
            const auto& handOffs = registry ();
            if (std::find (handOffs.begin (), handOffs.end (), handOff) == handOffs.end ())
                continue;
        }
        handOff->deliverIfRequested ();
    }
}
