#include "simulation/WaveTables.h"

#include <algorithm>
#include <cstring>

namespace Utilities
{
    WFTablesPtr makeWFTables (const WFTables& source)
    {
        auto copy = std::make_shared<WFTables> ();
        copy->frameCount = source.frameCount;
        copy->frames.assign (source.frames.begin (), source.frames.begin () + (std::ptrdiff_t)source.usableFrames ());
        return copy;
    }

    WFTablesPtr loadTable (const WFTablesSlot& slot, std::size_t needed)
    {
        auto table = slot.load (std::memory_order_acquire);
        if (table == nullptr || !table->hasFrames (needed))
            return {};
        return table;
    }

    PTablesPtr makePTables (const PTables& source)
    {
        return std::make_shared<const PTables> (source);
    }

    PotentialFieldPtr makePotentialField (const PotentialField& source)
    {
        return std::make_shared<const PotentialField> (source);
    }
} // namespace Utilities

namespace
{
    // Places the one control block of a live-view pointer in its table's arena and marks the table free
    // when the block is released: that is the last thing the shared pointer does with the block, after
    // every holder has let go, so the writer may then refill the table and reuse the arena.
    template <typename T> struct ArenaAllocator
    {
        using value_type = T;

        explicit ArenaAllocator (LiveViewBuffers::Arena& a) noexcept
            : arena (&a)
        {
        }
        template <typename U>
        ArenaAllocator (const ArenaAllocator<U>& other) noexcept
            : arena (other.arena)
        {
        }

        T* allocate (std::size_t n) noexcept
        {
            static_assert (sizeof (T) <= LiveViewBuffers::Arena::bytes && alignof (T) <= 64,
                "the control block must fit its arena");
            static_cast<void> (n); // shared_ptr asks for exactly one block
            return reinterpret_cast<T*> (arena->storage);
        }

        void deallocate (T*, std::size_t) noexcept { arena->free.store (true, std::memory_order_release); }

        template <typename U> bool operator== (const ArenaAllocator<U>& other) const noexcept
        {
            return arena == other.arena;
        }

        LiveViewBuffers::Arena* arena;
    };

    struct KeepTable
    {
        void operator() (const Utilities::WFTables*) const noexcept {}
    };
} // namespace

LiveViewBuffers::LiveViewBuffers ()
{
    for (auto& table : buffers)
        table = Utilities::WFTables (frameCount);
}

// Every pointer handed out must be gone by now (the owner empties its slot first): releasing one later
// would mark a table of a destroyed object free.
LiveViewBuffers::~LiveViewBuffers () = default;

int LiveViewBuffers::claimFreeTable () noexcept
{
    for (std::size_t k = 0; k < tableCount; ++k)
    {
        const auto table = (nextTable + (int)k) % (int)tableCount;
        auto& free = arenas[(std::size_t)table].free;
        if (free.load (std::memory_order_acquire))
        {
            free.store (false, std::memory_order_relaxed);
            nextTable = (table + 1) % (int)tableCount;
            return table;
        }
    }
    return -1;
}

Utilities::WFTablesPtr LiveViewBuffers::share (int table) noexcept
{
    auto& arena = arenas[(std::size_t)table];
    return Utilities::WFTablesPtr (
        &buffers[(std::size_t)table], KeepTable {}, ArenaAllocator<Utilities::WFTables> (arena));
}

Utilities::WFTablesPtr LiveViewBuffers::initialView () noexcept
{
    const auto table = claimFreeTable ();
    if (table < 0)
        return {};
    for (auto& frame : buffers[(std::size_t)table].frames)
        frame.values.fill (0.0f);
    return share (table);
}

bool LiveViewBuffers::publish (
    Utilities::WFTablesSlot& slot, const float* real, const float* imag, const float* values) noexcept
{
    const auto index = claimFreeTable ();
    if (index < 0)
    {
        dropped.fetch_add (1, std::memory_order_relaxed);
        return false;
    }

    auto& table = buffers[(std::size_t)index];
    constexpr auto bytes = waveSize * sizeof (float);
    std::memcpy (table.frames[0].data (), real, bytes);
    std::memcpy (table.frames[1].data (), imag, bytes);
    if (values != nullptr)
        std::memcpy (table.frames[2].data (), values, bytes);
    else
        std::fill (table.frames[2].values.begin (), table.frames[2].values.end (), 0.0f);

    slot.store (share (index), std::memory_order_release);
    counter.fetch_add (1, std::memory_order_acq_rel);
    return true;
}
