#include "core/ModulatorParams.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float negligibleDepth = 1.0e-6f;

    bool isRoutable (int target) { return target >= 0 && target < ModulatorParams::numTargets; }
    bool isSource (int source) { return source >= 0 && source < ModulatorParams::numSources; }

    // A depth compiles into the table only when it moves its target at all; a non-finite depth (only
    // a damaged state holds one) would turn every voice's value of that target into NaN or 1.
    bool actsOnTarget (float depth) { return std::isfinite (depth) && std::abs (depth) > negligibleDepth; }

    // Calls every listener registered when the call starts that is still registered when its turn
    // comes, in registration order, so listeners may remove themselves or others meanwhile.
    template <typename Listener, typename Call>
    void callInOrder (const std::vector<Listener*>& listeners, Call&& call)
    {
        const auto snapshot = listeners;
        for (auto* listener : snapshot)
            if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
                call (*listener);
    }

    template <typename Listener>
    void addOnce (std::vector<Listener*>& listeners, Listener* listener)
    {
        if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    template <typename Listener>
    void removeFrom (std::vector<Listener*>& listeners, Listener* listener)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
    }
}

ModulatorParams::ModulatorParams()
{
    // Created now, so that the weak references that notifications posted from other threads take
    // never race to create it.
    masterReference.getSharedPointer (this);
    for (int s = 0; s < numSources; ++s)
        clearRoutes (s);
}

ModulatorParams::~ModulatorParams()
{
    masterReference.clear();
}

//==============================================================================
std::shared_ptr<const ModulatorParams::RouteList> ModulatorParams::getRoutes (int source) const
{
    if (! isSource (source))
    {
        static const auto none = std::make_shared<const RouteList>();
        return none;
    }
    return routes[(size_t) source].load (std::memory_order_acquire);
}

// Copy-on-write with compare-exchange, so concurrent edits of one list are all kept. `edit` builds
// the new list from the current one, or returns null to leave the list as it is. Returns whether a
// new list was published.
template <typename Edit>
bool ModulatorParams::editRoutes (int source, Edit&& edit)
{
    if (! isSource (source))
        return false;

    auto& slot = routes[(size_t) source];
    auto expected = slot.load (std::memory_order_acquire);
    for (;;)
    {
        std::shared_ptr<const RouteList> next = edit (*expected);
        if (next == nullptr)
            return false;
        if (slot.compare_exchange_weak (expected, std::move (next), std::memory_order_acq_rel))
            return true;
    }
}

void ModulatorParams::addRoute (int source, int target, float depth)
{
    // A target outside 0..40 could only come from a damaged state; it is never stored.
    if (! isRoutable (target))
        return;

    editRoutes (source, [&] (const RouteList& current) {
        auto next = std::make_shared<RouteList>();
        next->reserve (current.size() + 1);
        next->assign (current.begin(), current.end());
        next->push_back ({ (std::uint8_t) target, depth });
        return next;
    });
}

// The changed flag is only set once the new list is published: an attempt that lost a race and
// then found the index gone has changed nothing.
void ModulatorParams::removeRoute (int source, size_t entryIndex, bool& changed)
{
    const auto published = editRoutes (source, [&] (const RouteList& current) -> std::shared_ptr<RouteList> {
        if (entryIndex >= current.size())
            return nullptr;
        auto next = std::make_shared<RouteList> (current);
        next->erase (next->begin() + (std::ptrdiff_t) entryIndex);
        return next;
    });
    if (published)
        changed = true;
}

void ModulatorParams::setRouteDepth (int source, size_t entryIndex, float depth, bool& changed)
{
    const auto published = editRoutes (source, [&] (const RouteList& current) -> std::shared_ptr<RouteList> {
        if (entryIndex >= current.size())
            return nullptr;
        auto next = std::make_shared<RouteList> (current);
        (*next)[entryIndex].depth = depth;
        return next;
    });
    if (published)
        changed = true;
}

void ModulatorParams::clearRoutes (int source)
{
    if (isSource (source))
        routes[(size_t) source].store (std::make_shared<const RouteList>(), std::memory_order_release);
}

//==============================================================================
void ModulatorParams::rebuildModulationTable()
{
    auto table = std::make_shared<CompiledRoutesDense>();
    for (auto& list : table->perTarget)
        list.reserve (4);

    for (int s = 0; s < numSources; ++s)
    {
        const auto list = getRoutes (s);
        for (const auto& entry : *list)
            if (isRoutable (entry.target) && actsOnTarget (entry.depth))
                table->perTarget[entry.target].push_back ({ (std::uint8_t) s, entry.depth });
    }

    compiled.store (std::move (table), std::memory_order_release);
    onMessageThread ([] (ModulatorParams& self) { self.tellRoutesListeners(); });
}

std::shared_ptr<const ModulatorParams::CompiledRoutesDense> ModulatorParams::getCompiledRoutes() const
{
    return compiled.load (std::memory_order_acquire);
}

float ModulatorParams::applyModulation (const CompiledRoutesDense* table, std::uint8_t target, float base,
                                        const float* sourceValues) noexcept
{
    if (table == nullptr || ! isRoutable (target))
        return base;

    float sum = base;
    for (const auto& route : table->perTarget[target])
        sum = sum + sourceValues[route.source] * route.amount;

    return sum < 0.0f ? 0.0f : std::min (1.0f, sum);
}

float ModulatorParams::modulate (std::uint8_t target, float base, const float* sourceValues) const
{
    const auto table = getCompiledRoutes();
    return applyModulation (table.get(), target, base, sourceValues);
}

bool ModulatorParams::hasRoutesForTarget (std::uint8_t target) const
{
    const auto table = getCompiledRoutes();
    return table != nullptr && isRoutable (target) && ! table->perTarget[target].empty();
}

//==============================================================================
void ModulatorParams::setSelectedTarget (std::uint8_t target, bool byUser)
{
    selectedTarget.store (target, std::memory_order_relaxed);
    onMessageThread ([target, byUser] (ModulatorParams& self) { self.tellModSelectListeners (target, byUser); });
}

void ModulatorParams::addModSelectListener (ModSelectListener* listener) { addOnce (modSelectListeners, listener); }
void ModulatorParams::removeModSelectListener (ModSelectListener* listener) { removeFrom (modSelectListeners, listener); }
void ModulatorParams::addRoutesListener (RoutesListener* listener) { addOnce (routesListeners, listener); }
void ModulatorParams::removeRoutesListener (RoutesListener* listener) { removeFrom (routesListeners, listener); }

void ModulatorParams::tellRoutesListeners()
{
    callInOrder (routesListeners, [] (RoutesListener& l) { l.routesChanged(); });
}

void ModulatorParams::tellModSelectListeners (std::uint8_t target, bool byUser)
{
    callInOrder (modSelectListeners, [&] (ModSelectListener& l) { l.modTargetSelected (target, byUser); });
}

void ModulatorParams::onMessageThread (std::function<void (ModulatorParams&)> call)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread())
    {
        call (*this);
        return;
    }

    juce::MessageManager::callAsync ([weak = juce::WeakReference<ModulatorParams> (this), call = std::move (call)] {
        if (auto* self = weak.get())
            call (*self);
    });
}
