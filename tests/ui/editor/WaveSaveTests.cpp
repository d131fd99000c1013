/*
 * Checks the wave-save panel of each source: which parameter and tooltip each toggle and trigger
 * is bound to, where the controls sit at the base size, when the manual commands are shown, and
 * what each trigger commits. The WaveSavePanel fixture adds three helpers on top of PanelTest.
 * storeWave publishes and commits a wave, revision reads the edit-revision counter, and
 * transactionsOf runs a command, pumps the message loop and returns only the undo transactions
 * that command added. Stored tables are compared by pointer to prove that a new table was
 * published, and byte for byte to prove that its content was carried over.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/WaveSaveComponent.h"

#include <cmath>
#include <cstring>

using namespace SourcePanelTesting;

namespace
{
    // Builds a two-frame table whose content depends on seed, so tables built from different seeds
    // are told apart by sameFrames. Frame 0 is a sine whose rate scales with seed; frame 1 is a
    // half-amplitude cosine whose phase is shifted by seed.
    Utilities::WFTables waveOf (float seed)
    {
        Utilities::WFTables wave (2);
        for (int i = 0; i < waveSize; ++i)
        {
            wave.frame (0)[i] = std::sin ((float)i * 0.05f * seed);
            wave.frame (1)[i] = std::cos ((float)i * 0.02f + seed) * 0.5f;
        }
        return wave;
    }

    // Compares with memcmp rather than a tolerance, so a match shows the frames were copied
    // unchanged. The result is false unless both tables pass hasFrames (2).
    bool sameFrames (const Utilities::WFTables& a, const Utilities::WFTables& b)
    {
        return a.hasFrames (2) && b.hasFrames (2)
            && std::memcmp (a.frame (0), b.frame (0), sizeof (float) * waveSize) == 0
            && std::memcmp (a.frame (1), b.frame (1), sizeof (float) * waveSize) == 0;
    }

    // Also requires at least one usable frame, so a table with no frames never counts as cleared.
    bool allZero (const Utilities::WFTables& table)
    {
        for (size_t f = 0; f < table.usableFrames (); ++f)
            for (int i = 0; i < waveSize; ++i)
                if (table.frame (f)[i] != 0.0f)
                    return false;
        return table.usableFrames () > 0;
    }

    struct WaveSavePanel : PanelTest
    {
        juce::UndoManager& undo () { return params ().undoManager; }
        // getValue gives the parameter's normalised 0..1 value, and convertFrom0to1 maps it back
        // to the counter. The tests expect that counter to wrap modulo 256.
        int revision ()
        {
            return (int)parameter (Params::editRevisionId)
                .convertFrom0to1 (parameter (Params::editRevisionId).getValue ());
        }
        SourceParams& source (int s) { return params ().source (s); }

        // Publishes a wave as the source's initial wave and commits it as the stored one.
        void storeWave (int s, float seed)
        {
            source (s).initialWave.store (Utilities::makeWFTables (waveOf (seed)));
            params ().commitInitialWave (s);
            // Pumps the message loop so anything the commit posted has run before the test reads
            // the state.
            runMessageLoop (5);
        }

        // The names of the transactions that `command` adds, newest first, after its messages ran.
        juce::StringArray transactionsOf (const std::function<void ()>& command)
        {
            // Newest-first order means the `before` older entries sit at the end of the list, and
            // that is the range cut off. For example, with 3 before and 5 after, removeRange (2,
            // 3) leaves the two new names.
            const auto before = undo ().getUndoDescriptions ().size ();
            command ();
            runMessageLoop (5);
            auto after = undo ().getUndoDescriptions ();
            after.removeRange (after.size () - before, before);
            return after;
        }
    };
}

TEST_F (WaveSavePanel, BindsEveryControlOfItsTable)
{
    // Triggers carry nullptr where toggles name their parameter, because a trigger is bound to
    // none and reports an empty id.
    const Expected expected[] = {
        { "editInitToggle", "Initial State Edit", "editInitOnly_",
            "(Edit Init Only) If on only the initial wave state is editable/viewable. Otherwise, it only is when "
            "voices "
            "are off and if not the active voices are" },
        { "autosaveToggle", "Autosave Edits", "autoSaveEdits_",
            "(Autosave Edits) Whenever the initial state is edited, it is automatically stored to memory for "
            "presets/recollection. Otherwise trigger saves manually" },
        { "clearTrigger", "Clear", nullptr, "(Clear) Clears the initial state values" },
        { "saveInitTrigger", "Save Init", nullptr,
            "(Save Initial) If Autosave is disabled, use this to store the current initial state manually (for preset "
            "recollection or reversion)" },
        { "useCurrentTrigger", "Use Current Voice", nullptr,
            "(Use Current Voice) If a voice is active this sets the latest voice's current state as the initial "
            "state" },
        { "revertTrigger", "Revert", nullptr,
            "(Revert) If Autosave is disabled, this reverts the initial state to the last stored state" },
        { "copyTrigger", "Copy", nullptr,
            "(Copy Over) This copies the initial state and all Potentials over to the other source" },
    };

    for (int source = 0; source < 2; ++source)
    {
        WaveSaveComponent panel (params (), source);
        const auto toggle = [] (ControlBool& b) -> Actual {
            return { b.getButtonText (), boundId (b), b.getTooltip (), nullptr };
        };
        // Triggers are checked for the source's accent colour and for a set click handler, neither
        // of which expectRows covers.
        const auto trigger = [source] (ControlTrigger& t) -> Actual
        {
            EXPECT_EQ (t.accent, accentOf (source));
            EXPECT_TRUE (t.onClick != nullptr) << t.getButtonText ();
            return { t.getButtonText (), {}, t.getTooltip (), nullptr };
        };

        expectRows (expected,
            { toggle (panel.editInitToggle), toggle (panel.autosaveToggle), trigger (panel.clearTrigger),
                trigger (panel.saveInitTrigger), trigger (panel.useCurrentTrigger), trigger (panel.revertTrigger),
                trigger (panel.copyTrigger) },
            source);
    }
}

TEST_F (WaveSavePanel, LayoutAtTheBaseSize)
{
    WaveSaveComponent panel (params (), 0);
    // saveArea is the fixture's base-size area. Rows are 26 high at y 13, 42, 73, 104 and 135.
    // Save Init and Revert share one row, as do Clear and Copy. The edit-init toggle and "Use
    // Current Voice" are 30 px wider than their preferred widths.
    panel.setBounds (saveArea);

    const auto width = [] (const ControlTrigger& t) { return t.getPreferredWidth (); };
    expectPlacements ({
        { "editInitToggle", panel.editInitToggle, { 57, 13, panel.editInitToggle.getPreferredWidth () + 30, 26 } },
        { "autosaveToggle", panel.autosaveToggle, { 29, 42, panel.autosaveToggle.getPreferredWidth (), 26 } },
        { "saveInitTrigger", panel.saveInitTrigger, { 40, 73, width (panel.saveInitTrigger), 26 } },
        { "revertTrigger", panel.revertTrigger, { 145, 73, width (panel.revertTrigger), 26 } },
        { "useCurrentTrigger", panel.useCurrentTrigger, { 49, 104, width (panel.useCurrentTrigger) + 30, 26 } },
        { "clearTrigger", panel.clearTrigger, { 57, 135, width (panel.clearTrigger), 26 } },
        { "copyTrigger", panel.copyTrigger, { 145, 135, width (panel.copyTrigger), 26 } },
    });
}

TEST_F (WaveSavePanel, SaveInitAndRevertOnlyWhileAutosaveIsOff)
{
    WaveSaveComponent panel (params (), 1);
    // Both manual triggers start hidden, before any parameter value has been delivered to the
    // panel.
    EXPECT_FALSE (panel.saveInitTrigger.isVisible () || panel.revertTrigger.isVisible ()) << "hidden at first";

    struct Case
    {
        float autosave;
        bool manualCommandsShown;
    };
    // The off, on, off order checks that visibility changes in both directions. The other three
    // triggers must stay visible in every case.
    for (const auto& c : { Case { 0.0f, true }, Case { 1.0f, false }, Case { 0.0f, true } })
    {
        set ("autoSaveEdits_II", c.autosave);
        SCOPED_TRACE (c.autosave);
        EXPECT_EQ (panel.saveInitTrigger.isVisible (), c.manualCommandsShown);
        EXPECT_EQ (panel.revertTrigger.isVisible (), c.manualCommandsShown);
        EXPECT_TRUE (
            panel.clearTrigger.isVisible () && panel.useCurrentTrigger.isVisible () && panel.copyTrigger.isVisible ());
    }
}

TEST_F (WaveSavePanel, ClearWithAutosaveIsOneUndoStepAndOneRevisionStep)
{
    WaveSaveComponent panel (params (), 0);
    // With autosave on, Clear commits at once.
    set ("autoSaveEdits_I", 1.0f);
    storeWave (0, 2.0f);
    const auto revisionBefore = revision ();
    const auto stored = source (0).initialWave.load ();

    EXPECT_EQ (transactionsOf ([&] { panel.clearTrigger.onClick (); }), juce::StringArray ("Edit Initial Wave I"));
    // The expected revision is taken modulo 256, so the check still holds when the counter wraps
    // from 255 to 0.
    EXPECT_EQ (revision (), (revisionBefore + 1) % 256);

    const auto cleared = source (0).initialWave.load ();
    EXPECT_NE (cleared, stored) << "a new table, never the published one written in place";
    EXPECT_TRUE (allZero (*cleared));
    // The old table still holds waveOf (2.0f), which shows Clear wrote its zeros into a fresh
    // table.
    EXPECT_TRUE (sameFrames (*stored, waveOf (2.0f))) << "the old table is untouched";
}

TEST_F (WaveSavePanel, ClearWithoutAutosaveCommitsNothingAndRevertRestores)
{
    WaveSaveComponent panel (params (), 1);
    // The wave is committed before autosave is turned off, so it is the one Revert goes back to.
    storeWave (1, 3.0f);
    set ("autoSaveEdits_II", 0.0f);
    const auto revisionBefore = revision ();

    // With autosave off, Clear changes the live initial wave but adds no transaction and leaves
    // the revision alone.
    EXPECT_TRUE (transactionsOf ([&] { panel.clearTrigger.onClick (); }).isEmpty ());
    EXPECT_EQ (revision (), revisionBefore);
    EXPECT_TRUE (allZero (*source (1).initialWave.load ()));

    // Revert brings back the committed wave, also without a transaction.
    EXPECT_TRUE (transactionsOf ([&] { panel.revertTrigger.onClick (); }).isEmpty ());
    EXPECT_EQ (revision (), revisionBefore);
    EXPECT_TRUE (sameFrames (*source (1).initialWave.load (), waveOf (3.0f)));

    // "Save Init" makes the current wave the one "Revert" returns to.
    source (1).initialWave.store (Utilities::makeWFTables (waveOf (5.0f)));
    EXPECT_EQ (transactionsOf ([&] { panel.saveInitTrigger.onClick (); }), juce::StringArray ("Edit Initial Wave II"));
    EXPECT_EQ (revision (), (revisionBefore + 1) % 256);
    // Clearing and then reverting lands on seed 5 rather than seed 3. This proves Save Init moved
    // the point that Revert restores.
    panel.clearTrigger.onClick ();
    panel.revertTrigger.onClick ();
    EXPECT_TRUE (sameFrames (*source (1).initialWave.load (), waveOf (5.0f)));
}

TEST_F (WaveSavePanel, CopyCommitsWaveAndPotentialsIntoTheOtherSource)
{
    struct Case
    {
        int from;
        const char* waveTransaction;
        const char* potentialTransaction;
    };
    // The expected lists are newest first, so the wave transaction comes before the potentials
    // one. Each copy raises the revision by two.
    for (const auto& c : { Case { 0, "Edit Initial Wave II", "Edit Potentials II" },
             Case { 1, "Edit Initial Wave I", "Edit Potentials I" } })
    {
        SCOPED_TRACE (c.from);
        const auto to = 1 - c.from;
        // The source side is only stored, never committed, so any transaction that appears comes
        // from the copy into the other source.
        source (c.from).initialWave.store (Utilities::makeWFTables (waveOf (4.0f + (float)c.from)));
        Utilities::PTables list;
        // Positions and types depend on c.from, so the two copy directions produce different
        // lists. For example, i = 1 with c.from = 1 gives position 38 % waveSize and type 2.
        for (int i = 0; i < Utilities::PTables::maxPotentials; ++i)
        {
            list.positions[(size_t)i] = (31 * i + 7 * c.from) % waveSize;
            list.types[(size_t)i] = (i + c.from) % 12;
        }
        source (c.from).potentialList.store (Utilities::makePTables (list));
        source (c.from).potentialCount.store (5 + c.from);

        WaveSaveComponent panel (params (), c.from);
        const auto revisionBefore = revision ();
        EXPECT_EQ (transactionsOf ([&] { panel.copyTrigger.onClick (); }),
            juce::StringArray (c.potentialTransaction, c.waveTransaction));
        EXPECT_EQ (revision (), (revisionBefore + 2) % 256);

        EXPECT_TRUE (sameFrames (*source (to).initialWave.load (), waveOf (4.0f + (float)c.from)));
        EXPECT_EQ (source (to).potentialList.load ()->positions, list.positions);
        EXPECT_EQ (source (to).potentialList.load ()->types, list.types);
        EXPECT_EQ (source (to).potentialCount.load (), 5 + c.from);
    }
}

TEST_F (WaveSavePanel, UseCurrentVoiceDoesNothingBeforeAVoicePublishedAFrame)
{
    WaveSaveComponent panel (params (), 0);
    storeWave (0, 6.0f);
    const auto initial = source (0).initialWave.load ();
    const auto revisionBefore = revision ();
    // The first half of the test assumes no frame has been published yet, so a nonzero counter
    // stops the test here instead of producing misleading failures.
    ASSERT_EQ (source (0).liveBuffers.frameCounter (), 0);

    // The live view holds only zeros then: taking it would wipe the initial wave.
    EXPECT_TRUE (transactionsOf ([&] { panel.useCurrentTrigger.onClick (); }).isEmpty ());
    EXPECT_EQ (source (0).initialWave.load (), initial);
    EXPECT_EQ (revision (), revisionBefore);

    // Once a voice has published its wave, the command takes it and commits it whatever the autosave.
    set ("autoSaveEdits_I", 0.0f);
    const auto live = waveOf (8.0f);
    source (0).liveBuffers.publish (source (0).liveView, live.frame (0), live.frame (1), nullptr);
    EXPECT_EQ (transactionsOf ([&] { panel.useCurrentTrigger.onClick (); }), juce::StringArray ("Edit Initial Wave I"));
    EXPECT_TRUE (sameFrames (*source (0).initialWave.load (), live));
    EXPECT_EQ (revision (), (revisionBefore + 1) % 256);
}
