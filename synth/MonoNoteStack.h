#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The keys of the mono mode: every note pressed and not yet let go (or let go under the pedal), most
// recent last, each at most once, with the velocity and channel of its last note-on, and the note the
// voice plays. Fixed storage: nothing allocates on the audio thread.
class MonoNoteStack
{
public:
    static constexpr int numNotes = 128;
    static constexpr int fallbackVelocity = 100;

    // Marks the key down, remembers velocity and channel, and moves the note to the top.
    void press (int note, int velocity, int channel) noexcept;

    void markKeyUp (int note) noexcept;
    void remove (int note) noexcept;

    // Drops notes whose key is up from the top, until the top note is held.
    void popReleasedFromTop () noexcept;

    // Drops every note whose key is up; the others keep their order.
    void removeReleased () noexcept;

    // The most recent note, or -1 when the stack is empty.
    int top () const noexcept { return size > 0 ? notes[(std::size_t)size - 1] : -1; }
    bool isEmpty () const noexcept { return size == 0; }
    int getSize () const noexcept { return size; }
    int noteAt (int index) const noexcept { return notes[(std::size_t)index]; }

    bool isKeyDown (int note) const noexcept { return isValid (note) && keyDown[(std::size_t)note]; }
    int channelOf (int note) const noexcept { return isValid (note) ? channel[(std::size_t)note] : 0; }

    // The stored velocity of the note, or the fallback where none was stored.
    int velocityFor (int note) const noexcept;

    // The note the voice plays, -1 when silent.
    int sounding = -1;

    void clear () noexcept;

private:
    static bool isValid (int note) noexcept { return note >= 0 && note < numNotes; }

    std::array<uint8_t, numNotes> notes {};
    int size = 0;
    std::array<uint8_t, numNotes> velocity {};
    std::array<bool, numNotes> keyDown {};
    std::array<uint8_t, numNotes> channel {};
};
