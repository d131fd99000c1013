#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Every wave, frame and field in the simulation has this many points; indices wrap modulo it.
inline constexpr int waveSize = 512;

// One frame of a wave table or one single-cycle oscillator frame. The alignment lets the vector
// loops and the FFT run on any frame without a copy.
struct alignas (64) WaveFrame
{
    std::array<float, waveSize> values {};

    float* data () noexcept { return values.data (); }
    const float* data () const noexcept { return values.data (); }
    float& operator[] (std::size_t i) noexcept { return values[i]; }
    float operator[] (std::size_t i) const noexcept { return values[i]; }
};

static_assert (sizeof (WaveFrame) == waveSize * sizeof (float), "frames must lie back to back");

// The summed potential shapes of one source, each shape subtracted from zero.
using PotentialField = WaveFrame;

namespace Utilities
{
    // An immutable table of whole frames: an initial wave (real, imaginary), a live view (real,
    // imaginary, output values) or an edit buffer (real, imaginary). Always shared as a pointer to const.
    struct WFTables
    {
        WFTables () = default;

        // A table of `count` all-zero frames.
        explicit WFTables (std::size_t count)
            : frameCount (count)
            , frames (count)
        {
        }

        // The frames a reader may actually use: a table that claims more frames than it carries
        // offers only those it carries.
        std::size_t usableFrames () const noexcept { return frameCount < frames.size () ? frameCount : frames.size (); }

        // True when the table carries at least `needed` frames. A reader that needs more than the
        // table has treats it as empty.
        bool hasFrames (std::size_t needed) const noexcept { return usableFrames () >= needed; }

        // Frame f, or nullptr when the table does not carry it.
        const float* frame (std::size_t f) const noexcept { return f < usableFrames () ? frames[f].data () : nullptr; }
        float* frame (std::size_t f) noexcept { return f < usableFrames () ? frames[f].data () : nullptr; }

        std::size_t frameCount = 0;
        std::vector<WaveFrame> frames;
    };

    // The potential list: 24 positions (0..511) then 24 types (0..11). The number of valid entries is
    // kept by the source model; entries beyond it are ignored whatever they hold.
    struct alignas (64) PTables
    {
        static constexpr int maxPotentials = 24;

        std::array<int32_t, maxPotentials> positions {};
        std::array<int32_t, maxPotentials> types {};
    };

    using WFTablesPtr = std::shared_ptr<const WFTables>;
    using PTablesPtr = std::shared_ptr<const PTables>;
    using PotentialFieldPtr = std::shared_ptr<const PotentialField>;

    // Slots that carry the snapshots between threads: replaced as a whole by an atomic store, read
    // through a local copy taken with an atomic load.
    using WFTablesSlot = std::atomic<WFTablesPtr>;
    using PTablesSlot = std::atomic<PTablesPtr>;
    using PotentialFieldSlot = std::atomic<PotentialFieldPtr>;

    // Takes a reader's copy of the table in `slot`. A missing table, or one with fewer than `needed`
    // frames, reads as empty (null), so a reader never runs past the frames a table carries.
    WFTablesPtr loadTable (const WFTablesSlot& slot, std::size_t needed);

    // A new snapshot holding a copy of `source` in fresh 64-byte-aligned storage.
    WFTablesPtr makeWFTables (const WFTables& source);
    PTablesPtr makePTables (const PTables& source);
    PotentialFieldPtr makePotentialField (const PotentialField& source);
} // namespace Utilities

// The shown voice's live view: a few tables of three frames that the voice fills and publishes without
// handing over ownership, so that publishing a frame never allocates or frees on the audio thread.
//
// A reader may keep a table it loaded for as long as it likes. The writer fills only a table that
// nobody holds (neither the slot nor any reader): each publication wraps its table in a fresh shared
// pointer whose control block lives in storage reserved for that table, and the table becomes free
// again only when that block is released, after the last holder let go. When every table is held the
// frame is dropped rather than written over one that a reader may be copying; the previous frame stays
// on show and the next one tries again.
class LiveViewBuffers
{
public:
    static constexpr std::size_t frameCount = 3;
    static constexpr std::size_t tableCount = 4;

    LiveViewBuffers ();
    ~LiveViewBuffers ();

    LiveViewBuffers (const LiveViewBuffers&) = delete;
    LiveViewBuffers& operator= (const LiveViewBuffers&) = delete;

    // An all-zero table to show before any frame was written; the owner stores it into the slot once.
    // Null only when every table is held.
    Utilities::WFTablesPtr initialView () noexcept;

    // Copies the three frames into a free table, stores it into `slot` and counts the publication.
    // A null `values` writes an all-zero output frame (a voice that has just loaded its initial wave).
    // Returns false, publishing and counting nothing, when every table is still held.
    bool publish (Utilities::WFTablesSlot& slot, const float* real, const float* imag, const float* values) noexcept;

    // Number of publications so far; readers compare it with the value they saw last.
    int frameCounter () const noexcept { return counter.load (std::memory_order_acquire); }

    // Frames dropped because every table was held.
    int droppedFrames () const noexcept { return dropped.load (std::memory_order_relaxed); }

    // Storage for the control block of one table's shared pointer, and whether the table is free.
    struct Arena
    {
        static constexpr std::size_t bytes = 192;
        alignas (64) std::byte storage[bytes];
        std::atomic<bool> free { true };
    };

private:
    int claimFreeTable () noexcept;
    Utilities::WFTablesPtr share (int table) noexcept;

    std::array<Utilities::WFTables, tableCount> buffers;
    std::array<Arena, tableCount> arenas;
    int nextTable = 0; // writer only: where the search for a free table starts
    std::atomic<int> counter { 0 };
    std::atomic<int> dropped { 0 };
};
