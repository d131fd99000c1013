#pragma once

#include "core/ParameterSet.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// The message-side model of one sound source: its parameter handles and what the editor shows of it.
class alignas (64) SourceParams : private juce::Timer
{
public:
    SourceParams (SourceParameterHandles& handles, int sourceIndex);
    ~SourceParams() override;

    SourceParams (const SourceParams&) = delete;
    SourceParams& operator= (const SourceParams&) = delete;

    // Delivers the current value of the source's parameters through their callbacks again.
    void pushAllParameters();

    // Display refresh: throttled request, and an immediate rebuild on the message thread.
    void requestRefresh();
    void refreshNow();

    // Asks for `refreshNow` from the next timer tick; safe on any thread.
    void requestRefreshOnMessageThread() { refreshNowRequested.store (true, std::memory_order_relaxed); }

    int getIndex() const { return index; }

    SourceParameterHandles& handles;

    // Called with the new preview state by `Params::updateSourcePreviews`; the editor's level lights
    // install their own handler while they exist.
    std::function<void (bool)> displayActiveHook = [] (bool) {};
    std::atomic<bool> displayActive { false };

private:
    void timerCallback() override;

    const int index;
    std::atomic<bool> refreshNowRequested { false };
};
