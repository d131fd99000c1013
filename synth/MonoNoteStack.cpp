/*
 * Tracks mono-mode keys as a stack of distinct notes, most recent on top, with per-note key state,
 * velocity and channel. Releasing a key only clears its flag; the note stays until
 * popReleasedFromTop or removeReleased drops it.
 */
#include "synth/MonoNoteStack.h"

#include <algorithm>

void MonoNoteStack::press (int note, int newVelocity, int newChannel) noexcept
{
    if (!isValid (note))
        return;
    keyDown[(std::size_t)note] = true;
    velocity[(std::size_t)note] = (uint8_t)std::clamp (newVelocity, 0, 127);
    channel[(std::size_t)note] = (uint8_t)std::clamp (newChannel, 1, 16);
    // Removing before pushing keeps each note at most once, so size never exceeds the 128 slots.
    remove (note);
    notes[(std::size_t)size++] = (uint8_t)note;
}

void MonoNoteStack::markKeyUp (int note) noexcept
{
    if (isValid (note))
        keyDown[(std::size_t)note] = false;
}

void MonoNoteStack::remove (int note) noexcept
{
    const auto end = notes.begin () + size;
    size = (int)(std::remove (notes.begin (), end, (uint8_t)note) - notes.begin ());
}

void MonoNoteStack::popReleasedFromTop () noexcept
{
    // Stops at the first held note; released notes beneath it stay.
    while (size > 0 && !keyDown[notes[(std::size_t)size - 1]])
        --size;
}

void MonoNoteStack::removeReleased () noexcept
{
    const auto end = notes.begin () + size;
    size = (int)(std::remove_if (notes.begin (), end, [this] (uint8_t n) { return !keyDown[n]; }) - notes.begin ());
}

int MonoNoteStack::velocityFor (int note) const noexcept
{
    const auto stored = isValid (note) ? (int)velocity[(std::size_t)note] : 0;
    // A stored 0, as after clear or a zero-velocity press, gives 100.
    return stored > 0 ? stored : fallbackVelocity;
}

void MonoNoteStack::clear () noexcept
{
    size = 0;
    sounding = -1;
    velocity.fill (0);
    keyDown.fill (false);
    channel.fill (0);
}
