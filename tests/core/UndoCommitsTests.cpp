/*
 * Tests the undo transactions and the edit revision behind each commit. Each table commit (waves,
 * potentials, modulation matrix) is one named transaction that advances the revision. External
 * sample edits are named transactions that leave the revision alone, and repeating a commit
 * records nothing. Other tests cover the revision wrapping from 255, undo restoring sections, the
 * properties stored for a sample reference, copying one source to the other, and taking, reverting
 * and autosaving the live wave. Each test gets a processor that has already run its start-up
 * message.
 */
#include "core/StateDocumentFixture.h"

using namespace StateTesting;

namespace
{
    struct UndoCommits : ::testing::Test
    {
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor ();
        // Declared after processor, so they bind to it once it exists.
        Params& params = processor->getParams ();
        juce::UndoManager& undo = params.undoManager;

        int revision () { return editRevision (params).get (); }
        juce::ValueTree section (const char* type) { return params.apvts.state.getChildWithName (type); }

        // Runs `commit` and returns the names of the transactions it added.
        juce::StringArray transactionsOf (const std::function<void ()>& commit)
        {
            const auto before = undo.getUndoDescriptions ();
            commit ();
            runMessageLoop (5);
            auto after = undo.getUndoDescriptions (); // newest first
            // The descriptions are newest first, so removing the last before.size() entries leaves
            // only the new ones. For example, with 2 before and 4 after, removing 2 from index 2
            // keeps indices 0 and 1.
            after.removeRange (after.size () - before.size (), before.size ());
            return after;
        }
    };
}

TEST_F (UndoCommits, EachCommitIsOneNamedTransactionAndOnlyTablesAdvanceTheRevision)
{
    juce::TemporaryFile sample (".wav");
    sample.getFile ().replaceWithText ("x");

    struct Case
    {
        const char* name;
        std::function<void (Params&)> commit;
        bool bumps;
    };
    // The cases run in order on one processor, so the clear cases find a path that the set cases
    // recorded.
    const Case cases[] = {
        { "Edit Initial Wave I",
            [] (Params& p)
            {
                setWave (p, 0, 2.0f);
                p.commitInitialWave (0);
            },
            true },
        { "Edit Initial Wave II",
            [] (Params& p)
            {
                setWave (p, 1, 3.0f);
                p.commitInitialWave (1);
            },
            true },
        { "Edit Potentials I",
            [] (Params& p)
            {
                setPotentials (p, 0, 1, 4);
                p.commitPotentials (0);
            },
            true },
        { "Edit Potentials II",
            [] (Params& p)
            {
                setPotentials (p, 1, 2, 6);
                p.commitPotentials (1);
            },
            true },
        { "Edit Modulation Matrix",
            [] (Params& p)
            {
                p.modulatorParams.addRoute (3, 12, 0.25f);
                p.commitModulationMatrix ();
            },
            true },
        { "Set external sample (I)", [&] (Params& p) { p.setExternalSample (0, sample.getFile ()); }, false },
        { "Set external sample (II)", [&] (Params& p) { p.setExternalSample (1, sample.getFile ()); }, false },
        { "Clear external sample (I)", [] (Params& p) { p.clearExternalSample (0); }, false },
        { "Clear external sample (II)", [] (Params& p) { p.clearExternalSample (1); }, false },
    };

    for (const auto& c : cases)
    {
        const auto before = revision ();
        EXPECT_EQ (transactionsOf ([&] { c.commit (params); }), juce::StringArray (c.name));
        EXPECT_EQ (revision (), c.bumps ? before + 1 : before) << c.name;
        // getRevision has caught up with the parameter by the time transactionsOf has run the
        // message loop.
        EXPECT_EQ (params.getRevision (), revision ()) << c.name;
    }

    // The same commit again changes nothing: it records nothing and the host sees no step.
    const auto before = revision ();
    EXPECT_TRUE (transactionsOf (
        [&]
        {
            params.commitInitialWave (0);
            params.commitPotentials (1);
            params.commitModulationMatrix ();
        }).isEmpty ());
    EXPECT_EQ (revision (), before);
}

TEST_F (UndoCommits, RevisionWrapsFrom255ToZero)
{
    auto doc = params.apvts.copyState ();
    for (auto child : doc)
        if (child["id"].toString () == "editRevision")
            child.setProperty ("value", 254.0, nullptr);
    // Loading 254 means the three commits give 255, then 0, then 1.
    params.replaceState (doc);

    for (int expected : { 255, 0, 1 })
    {
        // The seed changes at each step so each commit really changes the list; an unchanged
        // commit would not advance the revision.
        setPotentials (params, 0, expected, 3);
        params.commitPotentials (0);
        runMessageLoop (5);
        EXPECT_EQ (revision (), expected);
    }
}

TEST_F (UndoCommits, UndoingACommitRestoresTheSection)
{
    setPotentials (params, 0, 1, 4);
    params.commitPotentials (0);
    // A deep copy, because the live child changes with the next commit.
    const auto first = section ("POTENTIALS").getChildWithName ("SRC_I_POTENTIALS").createCopy ();
    setPotentials (params, 0, 2, 9);
    params.commitPotentials (0);

    undo.undo ();
    EXPECT_TRUE (section ("POTENTIALS").getChildWithName ("SRC_I_POTENTIALS").isEquivalentTo (first));
    EXPECT_EQ (params.sources[0].potentialCount.load (), 4) << "the count follows the document at once";

    params.modulatorParams.addRoute (1, 5, 0.5f);
    params.commitModulationMatrix ();
    // The first route commit writes a MOD child for each of the twelve sources.
    ASSERT_EQ (section ("MODS").getNumChildren (), 12);
    undo.undo ();
    EXPECT_EQ (section ("MODS").getNumChildren (), 0) << "a fresh state's map was empty";
}

TEST_F (UndoCommits, ExternalSampleRecordsPathNameSizeAndTimeAndClearKeepsAllButPath)
{
    juce::TemporaryFile file (".aif");
    file.getFile ().replaceWithText ("0123456789");
    params.setExternalSample (1, file.getFile ());

    auto child = section ("SAMPLES").getChildWithName ("SRC_II_SAMPLE");
    EXPECT_EQ (child["path"].toString (), file.getFile ().getFullPathName ());
    EXPECT_EQ (child["name"].toString (), file.getFile ().getFileName ());
    // Ten characters of text give 10 bytes.
    EXPECT_EQ ((juce::int64)child["size"], 10);
    EXPECT_EQ ((juce::int64)child["mtime"], file.getFile ().getLastModificationTime ().toMilliseconds ());
    EXPECT_EQ (params.getExternalSamplePath (1), file.getFile ().getFullPathName ());

    params.clearExternalSample (1);
    EXPECT_EQ (child["path"].toString (), "");
    EXPECT_EQ (child["name"].toString (), file.getFile ().getFileName ());
    EXPECT_EQ ((juce::int64)child["size"], 10);

    // A file that does not exist still records its name, with size and time 0.
    params.setExternalSample (0, juce::File ("/no/such/folder/gone.ogg"));
    const auto missing = section ("SAMPLES").getChildWithName ("SRC_I_SAMPLE");
    EXPECT_EQ (missing["name"].toString (), "gone.ogg");
    EXPECT_EQ ((juce::int64)missing["size"], 0);
    EXPECT_EQ ((juce::int64)missing["mtime"], 0);

    undo.undo ();
    EXPECT_EQ (params.getExternalSamplePath (0), "");
}

TEST_F (UndoCommits, CopySourceToOtherMakesTwoTransactionsForTheOtherSource)
{
    setWave (params, 0, 4.0f);
    setPotentials (params, 0, 5, 7);

    EXPECT_EQ (transactionsOf ([&] { params.copySourceToOther (0); }),
        juce::StringArray ("Edit Potentials II", "Edit Initial Wave II"));
    // A fresh processor starts at revision 0, so two table commits give 2.
    EXPECT_EQ (revision (), 2);

    auto& other = params.sources[1];
    // The pointers are equal because the other source holds the same table object, not a copy.
    EXPECT_EQ (other.initialWave.load (), params.sources[0].initialWave.load ()) << "the same immutable table";
    EXPECT_EQ (other.potentialList.load (), params.sources[0].potentialList.load ());
    EXPECT_EQ (other.potentialCount.load (), 7);
    EXPECT_EQ (other.potentialField.load ()->values, params.sources[0].potentialField.load ()->values);

    // The count went with the wave's transaction.
    const auto potentials = [&] { return section ("POTENTIALS").getChildWithName ("SRC_II_POTENTIALS"); };
    undo.undo ();
    EXPECT_EQ ((int)potentials ()["numPotentials"], 7);
    undo.undo ();
    EXPECT_EQ ((int)potentials ()["numPotentials"], 0);
}

TEST_F (UndoCommits, CurrentWaveRevertAndAutosave)
{
    // Before any voice was shown the live view is all zero.
    setWave (params, 0, 1.0f);
    params.useCurrentWaveAsInitial (0);
    for (int i = 0; i < waveSize; ++i)
        ASSERT_EQ (params.sources[0].initialWave.load ()->frame (1)[i], 0.0f);
    EXPECT_EQ (undo.getUndoDescription (), "Edit Initial Wave I");

    // The last published live frame becomes the initial wave.
    const auto live = waveOf (6.0f);
    // Publishing into source II's live view makes this the frame that useCurrentWaveAsInitial
    // takes.
    params.sources[1].liveBuffers.publish (params.sources[1].liveView, live.frame (0), live.frame (1), nullptr);
    params.useCurrentWaveAsInitial (1);
    const auto taken = params.sources[1].initialWave.load ();
    EXPECT_EQ (std::memcmp (taken->frame (0), live.frame (0), sizeof (float) * waveSize), 0);
    EXPECT_EQ (std::memcmp (taken->frame (1), live.frame (1), sizeof (float) * waveSize), 0);

    // Revert brings back the committed wave and records nothing.
    setWave (params, 1, 9.0f);
    const auto transactions = undo.getUndoDescriptions ().size ();
    // Brings back the wave from the useCurrentWaveAsInitial commit, undoing setWave's seed 9
    // table.
    params.revertInitialWave (1);
    EXPECT_EQ (params.sources[1].initialWave.load ()->frame (0)[3], live.frame (0)[3]);
    EXPECT_EQ (undo.getUndoDescriptions ().size (), transactions);

    // Autosave commits only while "Autosave Edits" is on.
    auto* autosave = params.apvts.getParameter ("autoSaveEdits_II");
    // With autosave off, the autosave call adds no transaction.
    autosave->setValueNotifyingHost (0.0f);
    setWave (params, 1, 7.0f);
    params.autoSaveInitialWave (1);
    EXPECT_EQ (undo.getUndoDescriptions ().size (), transactions);
    autosave->setValueNotifyingHost (1.0f);
    params.autoSaveInitialWave (1);
    EXPECT_EQ (undo.getUndoDescription (), "Edit Initial Wave II");
}
