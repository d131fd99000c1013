/*
 * Checks how a host's changes to the "editRevision" parameter become steps of the processor's own
 * undo history. Session loads a chosen starting revision, then makes commits; each commit raises
 * the revision by one, modulo 256, and adds one undoable step. hostSets moves the parameter the
 * way a host undo or redo would. The processor compares the new value with the last revision it
 * saw and takes one undo, one redo or nothing, handling the change on the message thread.
 * runMessageLoop gives queued messages time to run between steps.
 */
#include "core/StateDocumentFixture.h"

#include <thread>

using namespace StateTesting;

namespace
{
    // A processor whose "editRevision" starts at a chosen value (as loaded from a document) and a
    // history of potentials commits, each of them one step of the host's own undo.
    struct Session
    {
        // Copies the state, sets the value of the child whose id is "editRevision", loads the
        // result back, then runs the loop so the load's queued messages are handled before any
        // commit.
        explicit Session (int loadedRevision)
        {
            auto doc = params.apvts.copyState ();
            for (auto child : doc)
                if (child["id"].toString () == "editRevision")
                    child.setProperty ("value", (double)loadedRevision, nullptr);
            params.replaceState (doc);
            runMessageLoop (5);
        }

        // Each commit sets different potentials (the commit count), so every step changes the
        // document and the revision advances by one per commit.
        void commitPotentials (int times)
        {
            for (int i = 0; i < times; ++i)
            {
                ++commits;
                setPotentials (params, 0, commits, commits);
                params.commitPotentials (0);
                runMessageLoop (5);
            }
        }

        // The host moves the parameter, as its undo or redo does.
        void hostSets (int value, bool deliver = true)
        {
            // setValueNotifyingHost takes a normalised 0..1 value, so the revision is converted
            // through the parameter's own range first.
            auto& p = editRevision (params);
            p.setValueNotifyingHost (p.convertTo0to1 ((float)value));
            // With deliver false the change stays queued, which lets a test stack several changes
            // or destroy the processor before they are handled.
            if (deliver)
                runMessageLoop (5);
        }

        // Counts the steps by the number of descriptions the undo manager lists.
        int undoable () { return params.undoManager.getUndoDescriptions ().size (); }
        int redoable () { return params.undoManager.getRedoDescriptions ().size (); }

        // Declared before `params` because that reference is bound to this processor when the
        // members are initialised.
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor ();
        Params& params = processor->getParams ();
        int commits = 0;
    };

    // Counts the value changes of one parameter that reach listeners, as the host's would.
    struct ChangeCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override { }
        int changes = 0;
    };
}

// One host change moves at most one step, however far the value jumps. The forward distance from
// the last seen revision, modulo 256, decides the direction: 1 to 128 is a redo and 129 to 255 is
// an undo. For example, with 11 last seen, 139 is 128 ahead (redo, to 12) and 140 is 129 ahead
// (undo, to 10). The last seen revision then becomes where the step landed. From revision 5, a
// host value of 2 undoes to 4.
TEST (HostUndo, EachHostChangeBecomesAtMostOneLocalStep)
{
    enum Action
    {
        none,
        undo,
        redo
    };
    struct Case
    {
        const char* name;
        int start, commits;
        std::vector<int> before; // host values applied first, one local step each
        int host;
        Action expected;
        int lastSeen;
    };
    const Case cases[] = {
        { "one back", 0, 2, {}, 1, undo, 1 },
        { "jump from 5 to 2", 3, 2, {}, 2, undo, 4 },
        { "wrap back from 0 to 255", 254, 2, {}, 255, undo, 255 },
        { "wrap forward from 255 to 0", 254, 2, { 255 }, 0, redo, 0 },
        { "128 above is a redo", 10, 2, { 11 }, 139, redo, 12 },
        { "129 above is an undo", 10, 2, { 11 }, 140, undo, 10 },
        { "nothing to undo", 0, 0, {}, 200, none, 0 },
        { "nothing to redo", 0, 1, {}, 2, none, 1 },
        { "after loading revision 73", 73, 1, {}, 73, undo, 73 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Session session (c.start);
        session.commitPotentials (c.commits);
        // The revision wraps at 256: a start of 254 plus 2 commits gives 0.
        EXPECT_EQ (session.params.getRevision (), (c.start + c.commits) % 256);
        for (auto value : c.before)
            session.hostSets (value);

        const auto undoable = session.undoable ();
        const auto redoable = session.redoable ();
        const auto revision = session.params.getRevision ();
        session.hostSets (c.host);

        // An undo moves one step from the undo list to the redo list, and a redo moves one back,
        // so `moved` is the expected change in the undo count.
        const int moved = c.expected == undo ? -1 : c.expected == redo ? 1 : 0;
        EXPECT_EQ (session.undoable (), undoable + moved);
        EXPECT_EQ (session.redoable (), redoable - moved);
        EXPECT_EQ (session.params.getLastSeenRevision (), c.lastSeen);
        EXPECT_EQ (session.params.getRevision (), c.expected == none ? revision : c.lastSeen);
        // The parameter keeps exactly what the host set, even when the local step lands elsewhere.
        EXPECT_EQ (editRevision (session.params).get (), c.host) << "the host's value stays";
    }
}

// Both changes are queued before delivery. Only the later value, 1, is handled, and it still moves
// a single step, from 3 to 2.
TEST (HostUndo, TwoHostChangesBeforeTheMessageRunsMakeOneStepToTheLaterValue)
{
    Session session (0);
    session.commitPotentials (3);
    const auto undoable = session.undoable ();

    session.hostSets (2, false);
    session.hostSets (1, false);
    runMessageLoop (5);

    EXPECT_EQ (session.undoable (), undoable - 1);
    EXPECT_EQ (session.params.getLastSeenRevision (), 2);
}

// Revisions 1 to 4 are made by a potentials commit, a wave commit, a route added to the map and a
// second potentials commit. Each undo or redo reloads that part from the document rather than
// keeping the engine's current tables.
TEST (HostUndo, UndoAndRedoReloadWavesPotentialsAndTheMap)
{
    Session session (0);
    auto& params = session.params;
    session.commitPotentials (1);
    const auto potentialsBefore = params.sources[0].potentialList.load ()->positions;
    setWave (params, 1, 2.0f);
    params.commitInitialWave (1);
    params.modulatorParams.addRoute (9, 36, 0.75f);
    params.commitModulationMatrix ();
    setPotentials (params, 0, 40, 11);
    params.commitPotentials (0);
    runMessageLoop (5);
    ASSERT_EQ (params.getRevision (), 4);

    // The engine's tables are changed behind the document's back; the undo brings back the document.
    setWave (params, 1, 8.0f);
    // This undoes revision 4, so the potentials from revision 1 return and the wave reads 2.0, not
    // the uncommitted 8.0.
    session.hostSets (3);
    EXPECT_EQ (params.sources[0].potentialList.load ()->positions, potentialsBefore);
    EXPECT_EQ (params.sources[0].potentialCount.load (), 1);
    EXPECT_EQ (params.sources[1].initialWave.load ()->frame (0)[7], waveOf (2.0f).frame (0)[7]);

    // This undoes revision 3 and removes the route added to the map.
    session.hostSets (2);
    EXPECT_TRUE (params.modulatorParams.getRoutes (9)->empty ());
    EXPECT_FALSE (params.modulatorParams.hasRoutesForTarget (36));

    // Two redos bring back the route and then the second potentials commit.
    session.hostSets (3);
    session.hostSets (4);
    EXPECT_EQ (params.modulatorParams.getRoutes (9)->size (), (size_t)1);
    EXPECT_EQ (params.sources[0].potentialCount.load (), 11);
    EXPECT_EQ (params.sources[0].potentialList.load ()->positions, potentialsOf (40).positions);
}

TEST (HostUndo, TheLocalStepNeverMovesEditRevisionBackAtTheHost)
{
    Session session (0);
    session.commitPotentials (2);
    // The long run gives the parameter state time to copy parameter values into the document.
    runMessageLoop (250); // the parameter state copies parameter values into the document meanwhile

    ChangeCounter counter;
    auto& parameter = editRevision (session.params);
    parameter.addListener (&counter);
    session.hostSets (1);
    runMessageLoop (250);
    session.hostSets (2);
    runMessageLoop (250);
    parameter.removeListener (&counter);

    // Listeners see only the two host changes; the local undo step never sends its own revision
    // back through the parameter.
    EXPECT_EQ (counter.changes, 2) << "only the host's own two changes";
    EXPECT_EQ (parameter.get (), 2);
    EXPECT_EQ (session.params.getLastSeenRevision (), 2);
    EXPECT_FALSE (session.params.undoManager.canRedo ());
}

TEST (HostUndoConcurrency, AHostChangeFromTheAudioThreadIsHandledOnTheMessageThread)
{
    Session session (0);
    session.commitPotentials (2);
    const auto undoable = session.undoable ();

    // The change is made from another thread and not delivered, as an audio thread would make it.
    std::thread audio ([&] { session.hostSets (1, false); });
    audio.join ();
    EXPECT_EQ (session.undoable (), undoable) << "nothing happens off the message thread";

    runMessageLoop (250);
    EXPECT_EQ (session.undoable (), undoable - 1);
    EXPECT_EQ (session.params.getLastSeenRevision (), 1);
    EXPECT_EQ (editRevision (session.params).get (), 1);
}

// The processor is destroyed with a host revision change, a revision bump and display refreshes
// still queued. Running the loop afterwards must not reach it, and the test passes if nothing
// fails.
TEST (HostUndo, QueuedMessagesDoNothingOnceTheProcessorIsGone)
{
    {
        Session session (0);
        session.commitPotentials (2);
        session.hostSets (1, false); // host revision message queued
        setPotentials (session.params, 1, 3, 3);
        session.params.commitPotentials (1); // revision bump queued
        session.params.setEditorShowing (true); // display refreshes queued
    }
    runMessageLoop (20);
    SUCCEED ();
}
