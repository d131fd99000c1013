/*
 * Stores a source's initial wave and potential arrays as base64 text properties on named children
 * of a ValueTree, and reads them back into new tables. The writers create the child on first use
 * and record a version and a size. The readers return null on a missing child, a size mismatch, or
 * text whose stated byte count or decoded length is wrong. encode and decode copy raw memory, so
 * the stored bytes follow the host's byte order.
 */
#include "simulation/StateSections.h"

#include <algorithm>
#include <bit>
#include <cstring>

// A big-endian build would write byte-swapped arrays that a little-endian host reads as other
// values.
static_assert (std::endian::native == std::endian::little, "the state stores arrays little-endian, as they lie in memory");

namespace StateSections
{
    namespace
    {
        // These are the property names in saved states: if one is renamed, older states lack that
        // property and the readers return null.
        const juce::Identifier versionId { "version" }, sizeId { "size" }, realId { "real_b64" }, imagId { "imag_b64" },
            potsNId { "potsN" }, numPotentialsId { "numPotentials" }, positionsId { "potPos_b64" },
            typesId { "potType_b64" };

        // Returns the first child of that type, or appends a new empty one through undo so that
        // its creation can be undone along with the property changes.
        juce::ValueTree getOrCreateChild (juce::ValueTree& parent, const juce::Identifier& type, juce::UndoManager* undo)
        {
            auto child = parent.getChildWithName (type);
            if (! child.isValid())
            {
                child = juce::ValueTree (type);
                parent.appendChild (child, undo);
            }
            return child;
        }

        // The byte count in front of the dot, when it is a plain decimal number.
        bool readByteCount (const juce::String& text, size_t& count)
        {
            const int dot = text.indexOfChar ('.');
            // A dot at 0 leaves no digits, and -1 means there is no dot. At most nine digits keep
            // the count below a billion, so it cannot overflow. Example: "96." followed by text
            // gives dot 2 and count 96.
            if (dot <= 0 || dot > 9)
                return false;

            count = 0;
            for (int i = 0; i < dot; ++i)
            {
                const auto c = text[i];
                if (c < '0' || c > '9')
                    return false;
                count = count * 10 + (size_t) (c - '0');
            }
            return true;
        }
    }

    juce::String encode (const void* data, size_t numBytes)
    {
        return juce::MemoryBlock (data, numBytes).toBase64Encoding();
    }

    bool decode (const juce::String& text, size_t numBytes, void* destination)
    {
        size_t count = 0;
        if (! readByteCount (text, count) || count != numBytes)
            return false;

        juce::MemoryBlock block;
        // A longer block is accepted, and only its first numBytes bytes are copied.
        if (! block.fromBase64Encoding (text) || block.getSize() < numBytes)
            return false;

        std::memcpy (destination, block.getData(), numBytes);
        return true;
    }

    void writeWave (juce::ValueTree& parent, const juce::Identifier& childType, const Utilities::WFTables* wave,
                    juce::UndoManager* undoManager)
    {
        auto child = getOrCreateChild (parent, childType, undoManager);
        child.setProperty (versionId, 1, undoManager);
        // readWave compares this size with its own and refuses a state written for another wave
        // size.
        child.setProperty (sizeId, waveSize, undoManager);

        // Without a two-frame wave, only the version and size are written, and an existing child
        // keeps any arrays it already had.
        if (wave != nullptr && wave->hasFrames (2))
        {
            child.setProperty (realId, encode (wave->frame (0), waveBytes), undoManager);
            child.setProperty (imagId, encode (wave->frame (1), waveBytes), undoManager);
        }
    }

    Utilities::WFTablesPtr readWave (const juce::ValueTree& parent, const juce::Identifier& childType)
    {
        const auto child = parent.getChildWithName (childType);
        // A missing size reads as 0, which differs from waveSize, so the child is refused.
        if (! child.isValid() || (int) child.getProperty (sizeId, 0) != waveSize)
            return nullptr;

        // Frame 0 receives the real parts and frame 1 the imaginary parts; if either decode fails,
        // the table is dropped and null is returned.
        Utilities::WFTables wave (2);
        if (! decode (child.getProperty (realId).toString(), waveBytes, wave.frame (0))
            || ! decode (child.getProperty (imagId).toString(), waveBytes, wave.frame (1)))
            return nullptr;

        return Utilities::makeWFTables (wave);
    }

    void writePotentials (juce::ValueTree& parent, const juce::Identifier& childType, const Utilities::PTables* list,
                          int potentialCount, juce::UndoManager* undoManager)
    {
        auto child = getOrCreateChild (parent, childType, undoManager);
        child.setProperty (versionId, 2, undoManager);
        child.setProperty (potsNId, Utilities::PTables::maxPotentials, undoManager);
        // Written as given; readPotentials clamps it into range.
        child.setProperty (numPotentialsId, potentialCount, undoManager);

        if (list != nullptr)
        {
            child.setProperty (positionsId, encode (list->positions.data(), potentialBytes), undoManager);
            child.setProperty (typesId, encode (list->types.data(), potentialBytes), undoManager);
        }
    }

    Utilities::PTablesPtr readPotentials (const juce::ValueTree& parent, const juce::Identifier& childType, int& count)
    {
        const auto child = parent.getChildWithName (childType);
        if (! child.isValid() || ! child.hasProperty (positionsId) || ! child.hasProperty (typesId))
            return nullptr;

        Utilities::PTables list;
        if (! decode (child.getProperty (positionsId).toString(), potentialBytes, list.positions.data())
            || ! decode (child.getProperty (typesId).toString(), potentialBytes, list.types.data()))
            return nullptr;

        // A missing count reads as 0, and a stored 30 becomes 24. count is set only on success, so
        // on a null return the caller's value is unchanged.
        count = std::clamp ((int) child.getProperty (numPotentialsId, 0), 0, Utilities::PTables::maxPotentials);
        return Utilities::makePTables (list);
    }
}
