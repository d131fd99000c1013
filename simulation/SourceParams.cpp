#include "simulation/SourceParams.h"

SourceParams::SourceParams (SourceParameterHandles& handlesToUse, int sourceIndex)
    : handles (handlesToUse), index (sourceIndex)
{
    startTimerHz (30);
}

SourceParams::~SourceParams()
{
    stopTimer();
}

void SourceParams::pushAllParameters()
{
    ParameterSet::pushSourceParameters (handles);
}

void SourceParams::requestRefresh()
{
    // The display frame itself is built by the display path; nothing is drawn from here yet.
}

void SourceParams::refreshNow()
{
    requestRefresh();
}

void SourceParams::timerCallback()
{
    if (refreshNowRequested.exchange (false, std::memory_order_relaxed))
        refreshNow();
}
