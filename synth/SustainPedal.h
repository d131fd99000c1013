#pragma once

#include <array>
#include <cstddef>

// The sustain pedal of the poly mode: while it is down, note-offs are held back and remembered by
// the channel and note they came on, so that an MPE controller (notes on member channels, pedal on
// the master channel) gets every held note released on its own channel when the pedal lifts. A key
// pressed again on its channel before the pedal lifts is not released by the pedal. Audio thread.
class SustainPedal
{
public:
    static constexpr int numChannels = 16;
    static constexpr int numNotes = 128;

    bool isDown () const noexcept { return down; }

    // True when the pedal changed state.
    bool setDown (bool shouldBeDown) noexcept
    {
        if (shouldBeDown == down)
            return false;
        down = shouldBeDown;
        return true;
    }

    void keyPressed (int channel, int note) noexcept;

    // True when the note-off is held back by the pedal.
    bool keyReleased (int channel, int note) noexcept;

    // Calls sendNoteOff (channel, note) for every held note whose key is up, and forgets it.
    template <typename Function> void releaseHeldNotes (Function&& sendNoteOff)
    {
        for (int c = 0; c < numChannels; ++c)
            for (int n = 0; n < numNotes; ++n)
                if (held[(std::size_t)c][(std::size_t)n] && !keyDown[(std::size_t)c][(std::size_t)n])
                {
                    held[(std::size_t)c][(std::size_t)n] = false;
                    sendNoteOff (c + 1, n);
                }
    }

    bool isHeld (int channel, int note) const noexcept;

    // Forgets keys and held notes; the pedal keeps its state.
    void clearNotes () noexcept;

private:
    static bool isValid (int channel, int note) noexcept
    {
        return channel >= 1 && channel <= numChannels && note >= 0 && note < numNotes;
    }

    using Grid = std::array<std::array<bool, numNotes>, numChannels>;
    Grid keyDown {};
    Grid held {};
    bool down = false;
};
