#pragma once

#include <juce_events/juce_events.h>

#include "core/MessageThreadHandOff.h"

// Lets queued messages and timers run for a while on the test's (message) thread, then delivers
// what other threads left for it.
inline void runMessageLoop (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    MessageThreadHandOffBase::deliverAllPending ();
}
