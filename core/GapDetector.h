#pragma once

#include <cstdint>

// Tells when the host paused the audio for more than a second, so that hanging notes can be
// stopped. The clock is injectable so the rule can be tested without sleeping.
class GapDetector
{
public:
    using Clock = std::uint32_t (*)();

    static constexpr std::uint32_t maxGapMs = 1000;

    explicit GapDetector (Clock clockToUse);

    // After preparation the next two blocks are not checked.
    void prepared();
    void released();

    // Called at the start of every block; true when the pause since the previous block was too long.
    bool blockStarts();

private:
    Clock clock;
    std::uint32_t lastProcessMs = 0;
    bool hasProcessed = false;
    int gapCheckSkip = 0;
};
