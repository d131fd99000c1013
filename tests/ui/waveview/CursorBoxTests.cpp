/*
 * Drives the box that edits a source's wave, through its mouse handlers, tool methods and
 * parameters, without a window. The fixture builds a processor and takes its params and source I.
 * It also makes a 512×100 box for source 0, whose millisecond clock reads the fixture's clock
 * field, so tests move time by hand. Results are read from the box's edit arrays, from the
 * source's initial wave, potential list and pending-edit buffer, from the undo history, and from
 * the edit revision, which wraps at 256. Further tests cover external draw steps from another
 * thread, callbacks after destruction, cursors and cursor images.
 */
#include "core/StateDocumentFixture.h"
#include "support/AllocationCounter.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/CursorBoxComponent.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>

using namespace StateTesting;

namespace
{
    // The box is 512 wide, so in these tests x = i / 512 falls on index i.
    constexpr int boxWidth = 512;
    constexpr int boxHeight = 100;

    struct CursorBox : ::testing::Test
    {
        // Members are initialised in declaration order: params and source need the processor, and
        // makeBox needs params. clock is declared after the box, but it is read only when the box
        // asks for the time, after construction.
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor ();
        Params& params = processor->getParams ();
        SourceParams& source = params.source (0);
        std::unique_ptr<CursorBoxComponent> box = makeBox ();
        // The box's only time source; tests move time by adding to it, for example +300, then
        // +499, then +1.
        uint32_t clock = 1000;

        std::unique_ptr<CursorBoxComponent> makeBox ()
        {
            auto b = std::make_unique<CursorBoxComponent> (params, 0);
            b->setSize (boxWidth, boxHeight);
            b->setMillisecondClock ([this] { return clock; });
            return b;
        }

        // Sets a parameter of source I by its plain value, as the host would.
        void set (const juce::String& base, float value)
        {
            // Each name gets the suffix I, naming source I's parameter.
            auto* parameter = params.apvts.getParameter (base + "I");
            ASSERT_NE (parameter, nullptr) << base;
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            // convertTo0to1 maps the plain value through the parameter's own range before it is
            // sent as the host would.
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
        }

        // The tests expect this counter to step by one per commit, modulo 256.
        int revision () { return editRevision (params).get (); }

        // A mouse event at index/height position (x 0..1 of the width, y 0..1 from the bottom).
        juce::MouseEvent event (float x, float y, juce::ModifierKeys mods = {})
        {
            // y is flipped against component coordinates: event(0.25, 0.9) lands at (128, 10).
            const juce::Point<float> at (x * (float)boxWidth, (1.0f - y) * (float)boxHeight);
            return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), at, mods, 0.0f, 0.0f, 0.0f,
                0.0f, 0.0f, box.get (), box.get (), juce::Time (), at, juce::Time (), 1, false);
        }

        void click (float x, float y)
        {
            box->mouseDown (event (x, y));
            box->mouseUp (event (x, y));
        }

        // A press, `steps` even moves, then a release at x1. With the default 4 steps, a drag from
        // 0.2 to 0.6 passes 0.3, 0.4, 0.5 and 0.6.
        void drag (float x0, float x1, float y = 0.5f, int steps = 4)
        {
            box->mouseDown (event (x0, y));
            for (int i = 1; i <= steps; ++i)
                box->mouseDrag (event (x0 + (x1 - x0) * (float)i / (float)steps, y));
            box->mouseUp (event (x1, y));
        }

        // Replaces the source's list and count directly, bypassing the box and the undo history.
        void setPotentialList (std::vector<int> positions)
        {
            Utilities::PTables list;
            for (size_t i = 0; i < positions.size (); ++i)
                list.positions[i] = positions[i];
            source.potentialList.store (Utilities::makePTables (list));
            source.potentialCount.store ((int)positions.size ());
        }

        // Reads the first potentialCount entries of the current list.
        std::vector<int> potentialPositions ()
        {
            const auto list = source.potentialList.load ();
            std::vector<int> out;
            for (int k = 0; k < source.potentialCount.load (); ++k)
                out.push_back (list->positions[(size_t)k]);
            return out;
        }

        void showLiveVoice ()
        {
            // Selecting voice 0 leaves the initial-state view, so later edits target a live voice.
            source.setDisplayedVoice (0);
            ASSERT_FALSE (source.showInitial.load ());
        }

        // Collects the indices whose real edit value is not `untouched`. At every other index the
        // imaginary value must also be `untouched`, so both arrays mark the same points.
        std::set<int> writtenIndices ()
        {
            std::set<int> out;
            for (int i = 0; i < waveSize; ++i)
                if (box->getEditReal ()[(size_t)i] != CursorBoxComponent::untouched)
                    out.insert (i);
                else
                    EXPECT_EQ (box->getEditImag ()[(size_t)i], CursorBoxComponent::untouched) << i;
            return out;
        }
    };

    // An inclusive set between the two ends, in either order: range(14, 10) equals range(10, 14).
    std::set<int> range (int first, int last)
    {
        std::set<int> out;
        for (int i = std::min (first, last); i <= std::max (first, last); ++i)
            out.insert (i);
        return out;
    }
}

//==============================================================================
TEST_F (CursorBox, DrawSegmentWritesExactlyThePointsAfterThePreviousOne)
{
    struct Case
    {
        const char* name;
        float p0, y0, p1, y1;
        bool erase;
        bool bipolar; // "Single" value mode, else "Combine" with "r² + i²"
        std::set<int> written;
        int first;    // the first written index, which takes y0
        float firstReal, firstImag;
    };
    // at(i) is the x of index i.
    const auto at = [] (int i) { return (float)i / 512.0f; };
    // The start point's own index is never written: 10→14 writes 11..14, and 14→10 writes 10..13,
    // with 13 taking y0. A move within one index writes nothing. An x past 1 or below 0 is clipped
    // to index 511 or 0, which is why "past both ends" writes from 1.
    const Case cases[] = {
        { "left to right", at (10), 0.2f, at (14), 0.6f, false, false, range (11, 14), 11, 0.2f, 0.45f },
        { "right to left", at (14), 0.2f, at (10), 0.6f, false, false, range (10, 13), 13, 0.2f, 0.45f },
        { "one index", at (20), 0.2f, at (20) + 0.0009f, 0.9f, false, false, {}, -1, 0, 0 },
        { "right edge", at (508), 0.5f, 1.0f, 0.5f, false, false, range (509, 511), 509, 0.5f, 0.75f },
        { "past both ends", -0.5f, 0.5f, at (2), 0.5f, false, false, range (1, 2), 1, 0.5f, 0.75f },
        { "erase", at (10), 0.2f, at (13), 0.9f, true, false, range (11, 13), 11, 0.0f, 0.0f },
        { "bipolar top", at (30), 1.0f, at (32), 1.0f, false, true, range (31, 32), 31, 1.0f, 2.0f * 0.25f - 1.0f },
        { "bipolar bottom", at (30), 0.0f, at (32), 0.0f, false, true, range (31, 32), 31, -1.0f, 2.0f * 0.25f - 1.0f },
        { "unipolar top", at (30), 1.0f, at (32), 1.0f, false, false, range (31, 32), 31, 1.0f, 0.25f },
        { "unipolar bottom", at (30), 0.0f, at (32), 0.0f, false, false, range (31, 32), 31, 0.0f, 0.25f },
    };

    // iPhaseDraw_ stays at 0.25 for every case, and the expected imaginary values depend on it.
    set ("iPhaseDraw_", 0.25f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("eraseMode_", c.erase ? 1.0f : 0.0f);
        set ("valueMode_", c.bipolar ? 1.0f : 0.0f);
        // Each expected set holds only its own case's points, so each drawSegment starts from
        // untouched edit arrays. `before` lets the indices the case leaves alone be checked
        // against the wave as it was before.
        const auto before = source.initialWave.load ();

        box->drawSegment (c.p0, c.y0, c.p1, c.y1);

        EXPECT_EQ (writtenIndices (), c.written);
        const auto after = source.initialWave.load ();
        for (int i = 0; i < waveSize; ++i)
        {
            const bool written = c.written.count (i) > 0;
            // Written indices must hold the edit values, real in frame 0 and imaginary in frame 1;
            // every other index keeps the earlier wave's value.
            EXPECT_EQ (after->frame (0)[i], written ? box->getEditReal ()[(size_t)i] : before->frame (0)[i]) << i;
            EXPECT_EQ (after->frame (1)[i], written ? box->getEditImag ()[(size_t)i] : before->frame (1)[i]) << i;
        }
        if (c.first >= 0)
        {
            EXPECT_FLOAT_EQ (box->getEditReal ()[(size_t)c.first], c.firstReal);
            EXPECT_FLOAT_EQ (box->getEditImag ()[(size_t)c.first], c.firstImag);
        }
    }
}

TEST_F (CursorBox, DrawSegmentInterpolatesFromThePreviousHeight)
{
    // Four points are written from index 1. They step by 0.8 / 4 = 0.2 from y0, so index 1 takes 0
    // and index 4 takes 0.6, and 0.8 itself is never reached.
    box->drawSegment (0.0f, 0.0f, 4.0f / 512.0f, 0.8f);
    const auto& real = box->getEditReal ();
    EXPECT_FLOAT_EQ (real[1], 0.0f);
    EXPECT_FLOAT_EQ (real[2], 0.2f);
    EXPECT_FLOAT_EQ (real[3], 0.4f);
    EXPECT_FLOAT_EQ (real[4], 0.6f);
}

TEST_F (CursorBox, MouseDrawingCommitsOnceAtRelease)
{
    box->setCursorMode (CursorBoxComponent::DRAW);
    const auto startRevision = revision ();
    const auto startUndo = params.undoManager.getUndoDescriptions ().size ();
    box->mouseDown (event (0.1f, 0.9f));
    box->mouseDrag (event (0.2f, 0.9f));
    box->mouseDrag (event (0.3f, 0.9f));
    runMessageLoop (5);
    // Nothing is committed while the button is held, even after the message loop has run.
    EXPECT_EQ (params.undoManager.getUndoDescriptions ().size (), startUndo);
    box->mouseUp (event (0.3f, 0.9f));
    runMessageLoop (5);
    EXPECT_EQ (params.undoManager.getUndoDescriptions ().size (), startUndo + 1);
    EXPECT_EQ (revision (), (startRevision + 1) % 256);
    // Index 100 lies within 0.1..0.3 of the width (51..153), so it was drawn at height 0.9.
    EXPECT_NEAR (source.initialWave.load ()->frame (0)[100], 0.9f, 1e-5f);
}

//==============================================================================
TEST_F (CursorBox, ParticleAmplitudeFollowsTheValueDisplay)
{
    struct Case
    {
        bool absOn;
        int valueMode, combine;
        float expected; // at y = 0.75
    };
    // √2 to float precision.
    const float r2 = 1.4142135f;
    const Case cases[] = {
        { true, 0, 0, 0.75f * r2 }, { true, 1, 6, 0.75f * r2 }, { true, 1, 3, 0.75f },
        { false, 1, 0, 0.5f * r2 }, { false, 0, 0, 0.75f * r2 }, { false, 0, 10, 0.75f },
        { false, 0, 6, 0.5f * r2 }, { false, 0, 1, 0.5f },
    };
    // Each case sets three parameters and asks for the amplitude at y = 0.75. 0.5 is 2 × 0.75 − 1,
    // the mapping the "r - i" comment below gives, and some cases scale either value by √2.
    for (const auto& c : cases)
    {
        set ("absValues_", c.absOn ? 1.0f : 0.0f);
        set ("valueMode_", (float)c.valueMode);
        set ("combinedMode_", (float)c.combine);
        EXPECT_FLOAT_EQ (box->particleAmplitude (0.75f), c.expected)
            << c.absOn << " " << c.valueMode << " " << c.combine;
    }
}

TEST_F (CursorBox, AParticleClickAddsAFlatPacketAndCommitsOnce)
{
    set ("velocityParticle_", 0.0f);
    set ("widthParticle_", 0.5f); // 0.3 * 0.5² of the wave: 38 points
    set ("iPhaseParticle_", 60.0f);
    set ("particleMode_", 0.0f);   // "Sine"
    set ("combinedMode_", 1.0f);   // "r - i": amplitude 2y - 1
    const auto startRevision = revision ();
    // A copy of the table, so the wave from before the click survives the commit that swaps in a
    // new table.
    const auto before = *source.initialWave.load ();

    // No cursor mode is set first, so this click uses the box's starting mode, which adds a
    // particle.
    click (0.25f, 0.9f);
    runMessageLoop (5);

    // The packet by hand: centre 0.25 × 512 = 128, amplitude 2 × 0.9 − 1 = 0.8, width 38 points; with
    // no velocity the real carrier is cos 0 = 1 and the imaginary one sin φ, φ = 60 × 0.017453: the
    // same phase at every point.
    const double phi = 60.0 * 0.017453;
    const auto after = source.initialWave.load ();
    for (size_t i = 0; i < 512; ++i)
    {
        const double l = (double)i - 128.0;
        // A Gaussian with a standard deviation of 38 points around index 128. At i = 166, one
        // width away, it is 0.8 × e^−0.5 ≈ 0.485.
        const double envelope = 0.8 * std::exp (-l * l / (2.0 * 38.0 * 38.0));
        const double real = after->frame (0)[i] - before.frame (0)[i];
        const double imag = after->frame (1)[i] - before.frame (1)[i];
        EXPECT_NEAR (real, envelope, 1e-5) << i;
        EXPECT_NEAR (imag, envelope * std::sin (phi), 1e-5) << i;
        // The phase is compared only where the envelope is above 0.05, away from the near-zero
        // tails.
        if (envelope > 0.05)
        {
            EXPECT_NEAR (std::atan2 (imag, real), std::atan2 (std::sin (phi), 1.0), 1e-4) << "a flat phase, at " << i;
        }
    }
    EXPECT_EQ (revision (), (startRevision + 1) % 256);
    EXPECT_EQ (params.undoManager.getUndoDescriptions ()[0], "Edit Initial Wave I");
}

//==============================================================================
TEST_F (CursorBox, PotentialsAreAddedPickedDraggedAndRemovedThroughTheState)
{
    box->setCursorMode (CursorBoxComponent::POTENTIAL);
    // Markers added from here take type 3, as checked after the first click.
    set ("potentialMode_", 3.0f);
    const auto undoCount = [this] { return params.undoManager.getUndoDescriptions ().size (); };

    // Add: a click away from every marker.
    auto startUndo = undoCount ();
    auto startRevision = revision ();
    // A click at half the width lands on index 256: one marker, one undo step and one revision
    // step.
    click (0.5f, 0.5f);
    runMessageLoop (5);
    EXPECT_EQ (potentialPositions (), std::vector<int> { 256 });
    EXPECT_EQ (source.potentialList.load ()->types[0], 3);
    EXPECT_EQ (undoCount (), startUndo + 1);
    EXPECT_EQ (revision (), (startRevision + 1) % 256);
    EXPECT_EQ (params.numPotentialsOf (0).get (), 1);

    // Two markers in reach of a click: the earlier one in the list is taken.
    setPotentialList ({ 110, 100, 300 });
    startUndo = undoCount ();
    startRevision = revision ();
    click (105.0f / 512.0f, 0.5f);
    runMessageLoop (5);
    EXPECT_EQ (potentialPositions (), (std::vector<int> { 100, 300 }));
    EXPECT_EQ (undoCount (), startUndo + 1);
    EXPECT_EQ (revision (), (startRevision + 1) % 256);

    // Drag beyond either end: clamped, one transaction and one revision step, at release.
    for (const float target : { 1.5f, -0.5f })
    {
        setPotentialList ({ 100, 300 });
        startUndo = undoCount ();
        startRevision = revision ();
        box->mouseDown (event (300.0f / 512.0f, 0.5f));
        box->mouseDrag (event (0.8f, 0.5f));
        box->mouseDrag (event (target, 0.5f));
        runMessageLoop (5);
        // While the button is held, neither the undo list nor the revision changes.
        EXPECT_EQ (undoCount (), startUndo);
        EXPECT_EQ (revision (), startRevision);
        box->mouseUp (event (target, 0.5f));
        runMessageLoop (5);
        EXPECT_EQ (potentialPositions (), (std::vector<int> { 100, target > 1.0f ? 511 : 0 }));
        EXPECT_EQ (undoCount (), startUndo + 1);
        EXPECT_EQ (revision (), (startRevision + 1) % 256);
    }

    // Full list: a click on no marker adds nothing.
    std::vector<int> full;
    // 24 markers at 0, 4, …, 92. A click at 0.9 (index 460) is far from all of them, yet nothing
    // is added.
    for (int k = 0; k < 24; ++k)
        full.push_back (k * 4);
    setPotentialList (full);
    click (0.9f, 0.5f);
    EXPECT_EQ (potentialPositions (), full);
}

TEST_F (CursorBox, ASelectionNeverOutlivesItsClick)
{
    // A potential is dragged and released, then a drawing click turns into a potential click when
    // Shift goes down before the release: the earlier selection must not remove the potential.
    box->setCursorMode (CursorBoxComponent::POTENTIAL);
    setPotentialList ({ 200 });
    // Moves the marker from 200 to 210; the release must end its selection.
    drag (200.0f / 512.0f, 210.0f / 512.0f);
    ASSERT_EQ (potentialPositions (), std::vector<int> { 210 });

    box->setCursorMode (CursorBoxComponent::DRAW);
    box->mouseDown (event (0.9f, 0.5f));
    box->shiftChanged (true);
    box->mouseUp (event (0.9f, 0.5f));
    box->shiftChanged (false);
    EXPECT_EQ (potentialPositions (), std::vector<int> { 210 });
    // −1 means that no marker is selected.
    EXPECT_EQ (box->getSelectedPotential (), -1);

    // At count 0 no removal can take the count below zero, and a stale index does nothing.
    setPotentialList ({});
    // Index 0 at count 0 and a negative index: both calls must leave the count at 0.
    box->removePotential (0);
    box->removePotential (-1);
    EXPECT_EQ (source.potentialCount.load (), 0);
    // Adding still works normally afterwards.
    box->addPotential (42);
    EXPECT_EQ (potentialPositions (), std::vector<int> { 42 });
}

//==============================================================================
TEST_F (CursorBox, LiveEditsTravelWithTheirModeAndTheAudioThreadNeitherAllocatesNorFrees)
{
    // With a live voice shown, edits go out as pending edits, and initialWave keeps its table.
    showLiveVoice ();
    const auto initialBefore = source.initialWave.load ();

    click (0.3f, 0.8f); // particle: add
    box->setCursorMode (CursorBoxComponent::DRAW);
    box->mouseDown (event (0.5f, 0.5f));
    box->mouseDrag (event (0.52f, 0.5f)); // draw: merge, replaces the add not taken yet
    box->mouseUp (event (0.52f, 0.5f));
    EXPECT_EQ (source.initialWave.load (), initialBefore);

    std::weak_ptr<const Utilities::WFTables> taken;
    {
        ScopedAllocationCounter counter;
        // takePendingEdit returns a code: 1 after the merged draw, 2 after the particle click
        // below, and 0 when nothing is pending. The counter shows that taking an edit neither
        // allocates nor frees.
        EXPECT_EQ (source.takePendingEdit (), 1);
        EXPECT_EQ (source.takePendingEdit (), 0);
        EXPECT_EQ (counter.count (), 0);
    }
    {
        // The taken table holds the box's edit values; frame 0 matches the real array point by
        // point.
        const auto table = source.editBuffer.load ();
        for (size_t i = 0; i < 512; ++i)
            EXPECT_EQ (table->frame (0)[i], box->getEditReal ()[i]) << i;
        // Only a weak reference is kept, so its expiry shows when the last owner lets the table
        // go.
        taken = table;
    }

    // The next edit replaces the taken table in the audio thread's hands; the old one must survive
    // that replacement and be released by the message thread.
    box->setCursorMode (CursorBoxComponent::PARTICLE);
    click (0.1f, 0.1f);
    {
        ScopedAllocationCounter counter;
        EXPECT_EQ (source.takePendingEdit (), 2);
        EXPECT_EQ (counter.count (), 0);
    }
    EXPECT_FALSE (taken.expired ());
    // The next message-thread edit is what releases the old table.
    click (0.2f, 0.1f);
    EXPECT_TRUE (taken.expired ());
}

TEST_F (CursorBox, ExternalStepsFromTheAudioThreadDrawOneSegmentOnTheMessageThread)
{
    set ("extDraw_", 1.0f);
    const auto before = source.initialWave.load ();
    // Three steps from another thread: x to 0.6, then x to 0.7, then y to 0.9.
    std::thread audio ([this]
        {
            set ("extDrawX_", 0.6f);
            set ("extDrawX_", 0.7f);
            set ("extDrawY_", 0.9f);
        });
    audio.join ();
    EXPECT_EQ (source.initialWave.load (), before) << "nothing is drawn off the message thread";

    // One pass of the message loop draws a single segment. It ends at 0.7 × 512 = 358.4, the
    // nearest index being 358, and its first point, 257, takes height 0.5.
    runMessageLoop (1);
    EXPECT_EQ (writtenIndices (), range (257, 358));
    EXPECT_FLOAT_EQ (box->getEditReal ()[257], 0.5f);
    EXPECT_NE (source.initialWave.load (), before);

    // On the message thread a step draws at once, from the latest external point.
    set ("extDrawY_", 0.1f);
    EXPECT_EQ (writtenIndices (), std::set<int> {});
    set ("extDrawX_", 0.72f);
    EXPECT_EQ (writtenIndices (), range (359, 369));
}

TEST_F (CursorBox, ExternalDrawingOnTheInitialStateCommitsAfterAPause)
{
    set ("extDraw_", 1.0f);
    const auto startUndo = params.undoManager.getUndoDescriptions ().size ();
    const auto startRevision = revision ();

    set ("extDrawX_", 0.6f);
    // The clock moves 300 ms between steps, and each step restarts the 500 ms wait from its own
    // time.
    clock += 300;
    set ("extDrawX_", 0.7f); // pushes the commit out to 500 ms after this step
    EXPECT_TRUE (box->isTimerRunning ());
    // At 499 ms after the last step the timer fires but does not commit.
    clock += 499;
    box->timerCallback ();
    runMessageLoop (5);
    EXPECT_EQ (params.undoManager.getUndoDescriptions ().size (), startUndo);

    // At exactly 500 ms the commit happens once and the timer stops; a later callback adds
    // nothing.
    clock += 1;
    box->timerCallback ();
    runMessageLoop (5);
    EXPECT_FALSE (box->isTimerRunning ());
    EXPECT_EQ (params.undoManager.getUndoDescriptions ().size (), startUndo + 1);
    EXPECT_EQ (revision (), (startRevision + 1) % 256);
    box->timerCallback ();
    runMessageLoop (5);
    EXPECT_EQ (params.undoManager.getUndoDescriptions ().size (), startUndo + 1);
}

TEST_F (CursorBox, ExternalDrawingOnALiveVoiceSendsMergeEditsAndNeverCommits)
{
    showLiveVoice ();
    set ("extDraw_", 1.0f);
    set ("extDrawX_", 0.6f);
    // On a live voice no commit timer starts; the step goes out as a merge edit, code 1.
    EXPECT_FALSE (box->isTimerRunning ());
    EXPECT_EQ (source.takePendingEdit (), 1);

    // With extDraw_ off, a change of x draws nothing and leaves nothing pending.
    set ("extDraw_", 0.0f);
    set ("extDrawX_", 0.8f);
    EXPECT_FALSE (source.hasPendingEdit ());
}

//==============================================================================
TEST_F (CursorBox, NoCallbackReachesAGoneCursorBox)
{
    // The box lives in storage of our own, which is overwritten with a pattern once it is gone: a
    // callback that still reached it would change the pattern.
    auto& handles = params.source (1).handles;
    const auto listSize = handles.potentialMode_->getNumCallbacks ();
    // Static storage with the box's own alignment, so its bytes can still be read after the
    // destructor has run.
    alignas (CursorBoxComponent) static std::byte storage[sizeof (CursorBoxComponent)];
    auto* gone = new (storage) CursorBoxComponent (params, 1);
    // Construction adds one callback to source II's potentialMode_ handle, and destruction removes
    // it again.
    EXPECT_EQ (handles.potentialMode_->getNumCallbacks (), listSize + 1);
    gone->~CursorBoxComponent ();
    EXPECT_EQ (handles.potentialMode_->getNumCallbacks (), listSize);
    std::memset (storage, 0x5a, sizeof (storage));

    const auto changeEveryToolParameter = [this]
    {
        for (const auto* base : { "particleMode_", "velocityParticle_", "widthParticle_", "iPhaseParticle_",
                 "potentialMode_", "eraseMode_", "iPhaseDraw_", "extDraw_", "extDrawX_", "extDrawY_", "widthWave_",
                 "iPhaseWave_" })
        {
            auto* parameter = params.apvts.getParameter (juce::String (base) + "II");
            ASSERT_NE (parameter, nullptr) << base;
            // Each parameter flips to 0.9 or 0.1, so every one of them changes: once from another
            // thread and once from this one.
            parameter->setValueNotifyingHost (parameter->getValue () < 0.5f ? 0.9f : 0.1f);
        }
    };
    std::thread audio (changeEveryToolParameter);
    audio.join ();
    changeEveryToolParameter ();
    // Lets any callbacks queued by the changes run before the storage is checked.
    runMessageLoop (20);

    EXPECT_TRUE (std::all_of (std::begin (storage), std::end (storage), [] (std::byte b) { return b == std::byte { 0x5a }; }));
}

TEST_F (CursorBox, AFullWidthWavePlacesTheWholeSampleWhereverTheClick)
{
    box->setCursorMode (CursorBoxComponent::WAVE);
    // With no sample loaded, a WAVE click leaves index 0 at 0.
    click (0.5f, 0.5f); // no sample: nothing happens
    EXPECT_EQ (box->getEditReal ()[0], 0.0f);

    const void* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE (getEmbeddedWave ("Saw Line", data, size));
    ASSERT_TRUE (box->sampleSlot.loadSampleFromMemory (data, size, "Saw Line"));
    const auto& samples = box->sampleSlot.getSample ()->buffer;
    // At a width of 1 the sample spans all 512 points. Its first sample lands on index 0 and its
    // last on 511, near either edge, scaled by the click height 0.5.
    set ("widthWave_", 1.0f);

    for (const float x : { 0.05f, 0.9f })
    {
        box->placeWave (x, 0.5f);
        EXPECT_FLOAT_EQ (box->getEditReal ()[0], samples.getSample (0, 0) * 0.5f);
        EXPECT_FLOAT_EQ (box->getEditReal ()[511], samples.getSample (0, samples.getNumSamples () - 1) * 0.5f);
    }
}

TEST_F (CursorBox, EachModeHasItsOwnCursorAndShiftShowsThePotentialOne)
{
    const juce::MouseCursor normal (juce::MouseCursor::NormalCursor);
    std::vector<juce::MouseCursor> seen;
    // Modes 0 to 3 must each give a distinct cursor that is not the normal one.
    for (int mode = 0; mode < 4; ++mode)
    {
        box->setCursorMode (mode);
        const auto cursor = box->getMouseCursor ();
        EXPECT_NE (cursor, normal) << "mode " << mode << ": its drawing did not parse";
        EXPECT_TRUE (std::find (seen.begin (), seen.end (), cursor) == seen.end ()) << mode;
        seen.push_back (cursor);
    }

    box->setCursorMode (CursorBoxComponent::POTENTIAL);
    const auto potential = box->getMouseCursor ();
    box->setCursorMode (CursorBoxComponent::DRAW);
    EXPECT_NE (box->getMouseCursor (), potential);
    // Holding Shift in DRAW mode shows the potential cursor.
    box->shiftChanged (true);
    EXPECT_EQ (box->getMouseCursor (), potential);
    // Mode 7, outside 0..3, falls back to the normal cursor once Shift is released.
    box->setCursorMode (7);
    box->shiftChanged (false);
    EXPECT_EQ (box->getMouseCursor (), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (CursorImages, AreDrawnInTheSourceColourWithoutThePlaceholder)
{
    // A strip of both sources' cursors, enlarged, to look at: build/tests/output/cursors.png.
    const int zoom = 4;
    // A 4-mode by 2-source grid of 24-pixel cells, each enlarged 4 times, on black.
    juce::Image strip (juce::Image::ARGB, 4 * 24 * zoom, 2 * 24 * zoom, true);
    juce::Graphics g (strip);
    g.fillAll (juce::Colours::black);
    for (int source = 0; source < 2; ++source)
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE (juce::String (source) + " " + juce::String (mode));
            const auto image = CursorBoxComponent::makeCursorImage (mode, source);
            ASSERT_TRUE (image.isValid ());
            // Mode 2's image is 19 pixels wide; the others are 24.
            EXPECT_EQ (image.getWidth (), mode == 2 ? 19 : 24);
            const auto colour = source == 0 ? palettePink : paletteGreen;
            int inColour = 0;
            for (int y = 0; y < image.getHeight (); ++y)
                for (int x = 0; x < image.getWidth (); ++x)
                {
                    const auto pixel = image.getPixelAt (x, y);
                    // Only nearly opaque pixels are judged, so antialiased edges do not count.
                    if (pixel.getAlpha () < 250)
                        continue;
                    EXPECT_NE (pixel.withAlpha ((juce::uint8)255), iconPlaceholderColour);
                    inColour += pixel.getRed () == colour.getRed () && pixel.getGreen () == colour.getGreen ()
                             && pixel.getBlue () == colour.getBlue ();
                }
            // Each image needs more than 3 pixels that exactly match its source's accent.
            EXPECT_GT (inColour, 3);
            g.drawImage (image, juce::Rectangle<float> ((float)(mode * 24 * zoom), (float)(source * 24 * zoom),
                                    (float)(image.getWidth () * zoom), (float)(image.getHeight () * zoom)));
        }
    const juce::File out (juce::String (QV_TEST_OUTPUT_DIR) + "/cursors.png");
    out.getParentDirectory ().createDirectory ();
    out.deleteFile ();
    juce::FileOutputStream stream (out);
    ASSERT_TRUE (juce::PNGImageFormat ().writeImageToStream (strip, stream));
}
