/*
 * Compares each block's clock reading with the previous one and reports a gap over maxGapMs;
 * prepare and release reset that reading.
 */
#include "core/GapDetector.h"

GapDetector::GapDetector (Clock clockToUse) : clock (clockToUse)
{
}

void GapDetector::prepared()
{
    lastProcessMs = clock();
    hasProcessed = true;
    gapCheckSkip = 2;
}

void GapDetector::released()
{
    lastProcessMs = clock();
    hasProcessed = true;
}

bool GapDetector::blockStarts()
{
    const auto now = clock();
    bool gap = false;

    // Unsigned subtraction survives clock wrap: 5 - 4294967291 gives 10.
    if (gapCheckSkip > 0)
        --gapCheckSkip;
    else
        gap = hasProcessed && static_cast<std::uint32_t> (now - lastProcessMs) > maxGapMs;

    lastProcessMs = now;
    hasProcessed = true;
    return gap;
}
