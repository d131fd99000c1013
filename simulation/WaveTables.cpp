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

LiveViewBuffers::LiveViewBuffers ()
    : buffers { Utilities::WFTables (frameCount), Utilities::WFTables (frameCount) }
{
    // The views share the tables without owning them: releasing the last view frees nothing.
    for (std::size_t k = 0; k < buffers.size (); ++k)
        views[k] = Utilities::WFTablesPtr (&buffers[k], [] (const Utilities::WFTables*) {});
}

void LiveViewBuffers::publish (
    Utilities::WFTablesSlot& slot, const float* real, const float* imag, const float* values) noexcept
{
    const auto index = writeIndex.load (std::memory_order_relaxed);
    auto& table = buffers[(std::size_t)index];
    constexpr auto bytes = waveSize * sizeof (float);
    std::memcpy (table.frames[0].data (), real, bytes);
    std::memcpy (table.frames[1].data (), imag, bytes);
    if (values != nullptr)
        std::memcpy (table.frames[2].data (), values, bytes);
    else
        std::fill (table.frames[2].values.begin (), table.frames[2].values.end (), 0.0f);

    slot.store (views[(std::size_t)index], std::memory_order_release);
    writeIndex.store (1 - index, std::memory_order_relaxed);
    counter.fetch_add (1, std::memory_order_acq_rel);
}
