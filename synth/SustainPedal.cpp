/*
 * Tracks which keys are down and which released notes the pedal holds, per channel and note;
 * clearNotes empties both grids.
 */
#include "synth/SustainPedal.h"

void SustainPedal::keyPressed (int channel, int note) noexcept
{
    if (isValid (channel, note))
        keyDown[(std::size_t)channel - 1][(std::size_t)note] = true;
}

bool SustainPedal::keyReleased (int channel, int note) noexcept
{
    if (!isValid (channel, note))
        return false;
    keyDown[(std::size_t)channel - 1][(std::size_t)note] = false;
    // Stores the pedal state, so a release with the pedal up also drops an earlier hold of that
    // note.
    held[(std::size_t)channel - 1][(std::size_t)note] = down;
    return down;
}

bool SustainPedal::isHeld (int channel, int note) const noexcept
{
    return isValid (channel, note) && held[(std::size_t)channel - 1][(std::size_t)note];
}

void SustainPedal::clearNotes () noexcept
{
    for (auto& row : keyDown)
        row.fill (false);
    for (auto& row : held)
        row.fill (false);
}
