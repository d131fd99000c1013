/*
 * Checks that StateSections stores waves and potential lists as child trees of a ValueTree and
 * reads them back. A wave has to survive the XML text form bit for bit. Damaged or missing
 * properties make the readers return null. A stored potential count is clamped to the list length,
 * and a write made through a passed UndoManager can be undone.
 */
#include "simulation/StateSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Child names shared by every case; the readers find the child by this name, so a mismatch
    // reads as a missing child.
    const juce::Identifier waveChild { "SRC_I_INITIAL" }, potentialsChild { "SRC_II_POTENTIALS" };

    // Builds two frames meant to expose a lossy text form: values that use many mantissa bits, a
    // denormal at point 3 and a negative zero at point 7.
    Utilities::WFTablesPtr awkwardWave()
    {
        Utilities::WFTables wave (2);
        for (int i = 0; i < waveSize; ++i)
        {
            wave.frame (0)[i] = std::sin ((float) i * 0.1f) * 1e-3f + (float) i;
            // nextafter towards 1e9 moves each value up by one unit in the last place, so every
            // mantissa bit matters; for i = 0 it gives the smallest denormal, negated.
            wave.frame (1)[i] = -std::nextafter ((float) i, 1e9f);
        }
        wave.frame (0)[3] = std::numeric_limits<float>::denorm_min();
        wave.frame (1)[7] = -0.0f;
        return Utilities::makeWFTables (wave);
    }

    bool bitIdentical (const float* a, const float* b)
    {
        // Compares bytes rather than floats, because == would call -0.0 equal to 0.0 and so could
        // not catch a lost sign of zero.
        return std::memcmp (a, b, StateSections::waveBytes) == 0;
    }
}

TEST (StateSections, WaveRoundTripsBitForBitThroughTheTextForm)
{
    const auto wave = awkwardWave();
    juce::ValueTree waves ("WAVES");
    StateSections::writeWave (waves, waveChild, wave.get(), nullptr);

    const auto child = waves.getChildWithName (waveChild);
    EXPECT_EQ ((int) child["version"], 1);
    EXPECT_EQ ((int) child["size"], 512);
    // The text is the byte count, a dot, then the data: 512 floats of 4 bytes give 2048 bytes, and
    // 2048 × 8 bits at 6 bits per character is 2730.67, rounded up to 2731 characters.
    EXPECT_TRUE (child["real_b64"].toString().startsWith ("2048."));
    EXPECT_EQ (child["real_b64"].toString().length(), 5 + 2731);

    // Through XML text and back, as a saved state travels.
    const auto reloaded = juce::ValueTree::fromXml (waves.toXmlString());
    const auto loaded = StateSections::readWave (reloaded, waveChild);
    ASSERT_NE (loaded, nullptr);
    EXPECT_TRUE (bitIdentical (loaded->frame (0), wave->frame (0)));
    EXPECT_TRUE (bitIdentical (loaded->frame (1), wave->frame (1)));
}

TEST (StateSections, DamagedWaveChildrenAreRefused)
{
    const auto wave = awkwardWave();
    juce::ValueTree waves ("WAVES");
    StateSections::writeWave (waves, waveChild, wave.get(), nullptr);
    const auto realText = waves.getChildWithName (waveChild)["real_b64"].toString();
    // Keeps the dot and all that follows it, so each case can put its own count in front of an
    // intact payload.
    const auto payload = realText.fromFirstOccurrenceOf (".", true, false);

    struct Case { const char* what; juce::Identifier property; juce::var value; };
    const Case cases[] = {
        { "size 256", "size", 256 },
        { "size missing", "size", juce::var() },
        { "2047 bytes", "real_b64", "2047" + payload },
        { "negative count", "real_b64", "-1" + payload },
        { "huge count", "real_b64", "4000000000" + payload },
        { "no dot", "imag_b64", "2048" },
        { "empty", "imag_b64", "" },
        { "missing", "imag_b64", juce::var() },
    };

    for (const auto& c : cases)
    {
        // Each case damages a fresh copy, so one broken property never leaks into the next case.
        auto copy = waves.createCopy();
        auto child = copy.getChildWithName (waveChild);
        // A void value in the table stands for removing the property.
        if (c.value.isVoid())
            child.removeProperty (c.property, nullptr);
        else
            child.setProperty (c.property, c.value, nullptr);
        EXPECT_EQ (StateSections::readWave (copy, waveChild), nullptr) << c.what;
    }

    // A tree that has no child of that name is refused as well.
    EXPECT_EQ (StateSections::readWave (juce::ValueTree ("WAVES"), waveChild), nullptr) << "no child";
}

TEST (StateSections, PotentialsRoundTripAndCountIsClamped)
{
    Utilities::PTables list;
    for (int m = 0; m < 24; ++m)
    {
        // Positions start at -5 and types cycle through 0 to 12, so a slip in sign or offset
        // during encoding would show in the comparison.
        list.positions[(size_t) m] = m * 21 - 5;
        list.types[(size_t) m] = m % 13;
    }

    juce::ValueTree potentials ("POTENTIALS");
    StateSections::writePotentials (potentials, potentialsChild, &list, 7, nullptr);
    auto child = potentials.getChildWithName (potentialsChild);
    EXPECT_EQ ((int) child["version"], 2);
    EXPECT_EQ ((int) child["potsN"], 24);
    EXPECT_EQ ((int) child["numPotentials"], 7);

    int count = -1;
    auto loaded = StateSections::readPotentials (juce::ValueTree::fromXml (potentials.toXmlString()), potentialsChild, count);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (count, 7);
    EXPECT_EQ (loaded->positions, list.positions);
    EXPECT_EQ (loaded->types, list.types);

    struct Case { juce::var stored; int expected; };
    // child refers to the same node that potentials holds, so these edits reach the tree read
    // below. A stored 30 is clamped to the 24 entries in potsN, and both -4 and a missing value
    // give 0.
    for (const auto& c : { Case { 30, 24 }, Case { -4, 0 }, Case { juce::var(), 0 } })
    {
        if (c.stored.isVoid())
            child.removeProperty ("numPotentials", nullptr);
        else
            child.setProperty ("numPotentials", c.stored, nullptr);
        ASSERT_NE (StateSections::readPotentials (potentials, potentialsChild, count), nullptr);
        EXPECT_EQ (count, c.expected);
    }
}

TEST (StateSections, AllZeroPotentialListHasItsKnownText)
{
    const Utilities::PTables zeros;
    juce::ValueTree potentials ("POTENTIALS");
    StateSections::writePotentials (potentials, potentialsChild, &zeros, 0, nullptr);
    // 96 bytes come from 24 entries of 4 bytes each, and 96 × 8 / 6 gives 128 characters after the
    // dot.
    EXPECT_EQ (potentials.getChildWithName (potentialsChild)["potPos_b64"].toString(),
               "96." + juce::String::repeatedString (".", 128));
}

TEST (StateSections, DamagedPotentialChildrenAreRefused)
{
    const Utilities::PTables zeros;
    juce::ValueTree potentials ("POTENTIALS");
    StateSections::writePotentials (potentials, potentialsChild, &zeros, 3, nullptr);

    // Each bad value is tried on both list properties: missing, empty, a count of 95 that
    // disagrees with the list size, a negative count and an oversized one.
    for (const char* property : { "potPos_b64", "potType_b64" })
        for (const juce::var& value : { juce::var(), juce::var (""), juce::var ("95.abc"), juce::var ("-1."), juce::var ("99999999.A") })
        {
            auto copy = potentials.createCopy();
            auto child = copy.getChildWithName (potentialsChild);
            if (value.isVoid())
                child.removeProperty (property, nullptr);
            else
                child.setProperty (property, value, nullptr);
            int count = 0;
            EXPECT_EQ (StateSections::readPotentials (copy, potentialsChild, count), nullptr)
                << property << " = " << value.toString();
        }
}

TEST (StateSections, WritesGoThroughTheUndoManager)
{
    juce::UndoManager undo;
    juce::ValueTree waves ("WAVES");
    // The write is recorded inside this transaction, so the single undo below removes the whole
    // child.
    undo.beginNewTransaction ("Edit Initial Wave I");
    StateSections::writeWave (waves, waveChild, awkwardWave().get(), &undo);
    EXPECT_TRUE (waves.getChildWithName (waveChild).isValid());
    undo.undo();
    EXPECT_FALSE (waves.getChildWithName (waveChild).isValid());
}
