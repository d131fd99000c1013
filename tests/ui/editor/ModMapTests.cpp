/*
 * Tests the modulation map, which shows one bipolar amount box per modulation source for the
 * selected target and turns box edits into routes in ModulatorParams. The fixture clears every
 * route, rebuilds the table, commits the matrix and clears undo history, so each test starts from
 * an empty map with no history. Helpers read or move a box, look up a route's depth (NaN when
 * there is none), and record the undo transactions and editRevision steps one gesture leaves
 * behind. The tests cover the grid layout, the signed-square mapping between box value and depth,
 * one commit per changing gesture, listener order, and the map sliding in and out inside the full
 * editor.
 */
#include "ControlCensus.h"

#include "ui/controls/ControlTestFixture.h"
#include "ui/controls/Theme.h"
#include "ui/editor/ModMapComponent.h"

#include <cmath>
#include <limits>

using namespace ControlCensus;

namespace
{
    // NaN marks "no route". Because NaN never equals anything, checks use std::isnan instead of
    // ==.
    constexpr float noRoute = std::numeric_limits<float>::quiet_NaN();

    struct ModMap : ::testing::Test
    {
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor();
        Params& params = processor->getParams();
        ModulatorParams& modulators = params.modulatorParams;
        // Declared after params, because the map is built from them.
        ModMapComponent map { params };

        ModMap()
        {
            // Start from an empty, committed map and a clean history.
            for (int s = 0; s < ModulatorParams::numSources; ++s)
                modulators.clearRoutes (s);
            // The live table is rebuilt and committed, so the document matches the empty live map
            // before the history is cleared.
            modulators.rebuildModulationTable();
            params.commitModulationMatrix();
            // Drains queued messages before clearing the undo history, so nothing left from setup
            // lands in a test's history.
            runMessageLoop (5);
            params.undoManager.clearUndoHistory();
            map.setBounds (0, 0, 254, 156);
        }

        LCDBox<float>& box (int source) { return map.amountBoxes[(size_t) source]; }
        // Returns the text the box displays for its current value, such as "0.00".
        juce::String shown (int source) { return box (source).slider.getTextFromValue (box (source).slider.getValue()); }
        // The synchronous notification means the route change has already happened when this
        // returns.
        void moveBox (int source, double value) { box (source).slider.setValue (value, juce::sendNotificationSync); }

        // Scans the source's routes and returns the depth of the first route to the target, or NaN
        // if there is none.
        float depthOf (int source, int target)
        {
            for (const auto& entry : *modulators.getRoutes (source))
                if (entry.target == target)
                    return entry.depth;
            return noRoute;
        }

        int revision() { return dynamic_cast<juce::AudioParameterInt&> (*params.state().getParameter ("editRevision")).get(); }

        // The transactions and host steps that one gesture leaves behind.
        struct Record
        {
            juce::StringArray transactions;
            int revisionSteps;
        };

        Record recordOf (const std::function<void()>& gesture)
        {
            const auto before = params.undoManager.getUndoDescriptions();
            const auto revisionBefore = revision();
            gesture();
            runMessageLoop (5);
            auto after = params.undoManager.getUndoDescriptions(); // newest first
            // Descriptions are newest first, so removing the last before.size() entries leaves
            // only the transactions this gesture added.
            after.removeRange (after.size() - before.size(), before.size());
            // The revision count wraps at 256; going from 255 to 0 gives (0 - 255 + 256) % 256 = 1
            // step.
            return { after, (revision() - revisionBefore + 256) % 256 };
        }
    };

    // A press, a drag of dy pixels and back to where it started, and a release: one gesture that
    // ends where it began.
    void dragThereAndBack (juce::Component& component, float dy)
    {
        const auto start = component.getLocalBounds().getCentre().toFloat();
        const auto mods = juce::ModifierKeys::leftButtonModifier;
        component.mouseDown (mouseEventAt (component, start, mods, start));
        // Drags dy pixels away, then back to the start, so the gesture ends with zero net
        // movement.
        component.mouseDrag (mouseEventAt (component, start + juce::Point<float> (0.0f, dy), mods, start));
        component.mouseDrag (mouseEventAt (component, start, mods, start));
        component.mouseUp (mouseEventAt (component, start, {}, start));
    }

    // Alt together with the left button, as the alt-click gestures below need.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
}

TEST_F (ModMap, BuildsTwelveBipolarBoxesInSourceOrder)
{
    EXPECT_EQ (map.titleLabel.getText(), "None Selected");
    // 41 is the target the map treats as none, as the later test shows.
    EXPECT_EQ (map.getTarget(), 41);
    EXPECT_EQ (map.closeButton.getButtonText(), "X");
    EXPECT_EQ (map.closeButton.getTooltip(), "Hides the modulation map window");

    const juce::StringArray names { "LFO1", "LFO2", "Env1", "Env2", "Spray1", "Spray2",
                                    "Key", "Vel", "After", "ModW", "M_Slide", "M_Press" };
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (box (i).caption.getText(), names[i]);
        EXPECT_TRUE (box (i).showCaption);
        EXPECT_EQ (box (i).slider.getTooltip(), "(Mod Amount) Bipolar amount of modulation to apply to selected parameter");
        EXPECT_EQ (box (i).slider.getMinimum(), -1.0);
        EXPECT_EQ (box (i).slider.getMaximum(), 1.0);
        EXPECT_EQ (box (i).slider.getInterval(), 0.0);
        EXPECT_EQ (shown (i), "0.00");
        EXPECT_EQ (box (i).slider.parameter, nullptr) << "the amounts are routes, not parameters";
    }

    // Layout at the size the body gives it: the title row, "X" over its left end, a centred 4 x 3 grid.
    const auto bw = std::max (box (10).getPreferredWidth(), box (11).getPreferredWidth());
    const auto bh = box (0).getPreferredHeight();
    // The grid is four columns with three 15 pixel gaps, centred in the 234 pixels inside a 10
    // pixel margin. With bw 40: 4*40 + 45 = 205, (234 - 205) / 2 = 14, so x0 = 24.
    const auto x0 = 10 + (234 - (4 * bw + 45)) / 2;
    EXPECT_EQ (map.titleLabel.getBounds(), juce::Rectangle<int> (0, 10, 254, 17));
    EXPECT_EQ (map.closeButton.getBounds(), juce::Rectangle<int> (13, 10, 20, 17));
    // Rows are 39 pixels apart from y 37, and each box is centred vertically in its row.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (box (i).getBounds(),
                   juce::Rectangle<int> (x0 + (i % 4) * (bw + 15), 37 + (i / 4) * 39 + (39 - bh) / 2, bw, bh))
            << names[i];
}

TEST_F (ModMap, BoxesShowTheSignedRootOfTheDepthAndStoreTheSignedSquare)
{
    // A button on target 5 is lit only while some route reaches that target.
    ModButton potentialI (modulators);
    potentialI.setup (5, 0, paletteBlush);

    map.showTarget (5);
    EXPECT_EQ (map.titleLabel.getText(), "Potential I");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (shown (i), "0.00");

    // A box at 0.5 stores 0.5 squared, which is 0.25.
    moveBox (0, 0.5);
    EXPECT_FLOAT_EQ (depthOf (0, 5), 0.25f);
    EXPECT_TRUE (potentialI.isLit());
    moveBox (0, 0.0);
    EXPECT_TRUE (std::isnan (depthOf (0, 5))) << "back to 0.00 removes the route";
    EXPECT_FALSE (potentialI.isLit());

    moveBox (3, -0.5);
    EXPECT_FLOAT_EQ (depthOf (3, 5), -0.25f);

    // At 0.0009 the square is no route; at 0.001 it lies just above the threshold.
    moveBox (1, 0.0009);
    EXPECT_TRUE (std::isnan (depthOf (1, 5)));
    moveBox (1, 0.001);
    EXPECT_FLOAT_EQ (depthOf (1, 5), 0.001f * 0.001f);
    moveBox (1, -0.0009);
    EXPECT_TRUE (std::isnan (depthOf (1, 5))) << "a route falling below the threshold is removed";

    // Depths stored elsewhere (a preset) are read back by the next showTarget of the target.
    modulators.addRoute (2, 5, -0.09f);
    modulators.addRoute (4, 5, 1.0f);
    modulators.addRoute (6, 7, 0.64f);
    EXPECT_EQ (shown (2), "0.00") << "the boxes are refreshed only by showTarget";
    map.showTarget (5);
    EXPECT_EQ (shown (2), "-0.30");
    EXPECT_EQ (shown (4), "1.00");
    // Source 6's route goes to target 7, so while target 5 is shown its box reads zero.
    EXPECT_EQ (shown (6), "0.00");
    map.showTarget (7);
    EXPECT_EQ (map.titleLabel.getText(), "PreGain I");
    EXPECT_EQ (shown (6), "0.80");
    EXPECT_EQ (shown (2), "0.00");
}

TEST_F (ModMap, WithNoTargetShownEditsChangeNoRoute)
{
    // Target 41 shows "None", and moving boxes then publishes no route.
    map.showTarget (41);
    EXPECT_EQ (map.titleLabel.getText(), "None");
    const auto before = modulators.getRoutes (0);
    moveBox (0, 0.7);
    EXPECT_EQ (modulators.getRoutes (0), before) << "nothing was published";

    // An out-of-range target clears the title and falls back to 41.
    map.showTarget (200);
    EXPECT_EQ (map.titleLabel.getText(), "");
    EXPECT_EQ (map.getTarget(), 41) << "a target beyond the list is none";
    moveBox (0, -0.2);
    EXPECT_EQ (modulators.getRoutes (0), before);
}

TEST_F (ModMap, EachGestureThatChangesARouteIsOneUndoStepAndOneHostStep)
{
    map.showTarget (12);
    auto& slider = box (0).slider;

    struct Case
    {
        const char* gesture;
        std::function<void()> perform;
        // committed means the gesture must leave exactly one "Edit Modulation Matrix" transaction
        // and one revision step; routed means a route exists afterwards.
        bool committed;
        bool routed;
    };
    // The cases run in order on the same box, each starting from the state the last one left. That
    // is why the second alt-click finds no route to remove.
    const Case cases[] = {
        { "drag up adds a route", [&] { dragWithMouse (slider, 0.0f, -103.0f); }, true, true },
        { "drag further moves it", [&] { dragWithMouse (slider, 0.0f, -41.0f); }, true, true },
        { "a click that moves nothing", [&] { clickWithMouse (slider); }, false, true },
        { "a drag there and back", [&] { dragThereAndBack (slider, -60.0f); }, false, true },
        { "alt-click removes it", [&] { clickWithMouse (slider, alt); }, true, false },
        { "alt-click without a route", [&] { clickWithMouse (slider, alt); }, false, false },
        { "drag down adds a negative route", [&] { dragWithMouse (slider, 0.0f, 82.0f); }, true, true },
        { "double-click removes it", [&] {
              const auto centre = slider.getLocalBounds().getCentre().toFloat();
              // The last argument makes this a double click (click count 2) at the box's centre.
              slider.mouseDoubleClick (mouseEventAt (slider, centre, juce::ModifierKeys::leftButtonModifier, centre, 2));
          }, true, false },
    };

    auto previousDepth = depthOf (0, 12);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gesture);
        const auto record = recordOf (c.perform);
        const auto depth = depthOf (0, 12);
        EXPECT_EQ (! std::isnan (depth), c.routed);
        if (c.committed)
        {
            EXPECT_EQ (record.transactions, juce::StringArray ("Edit Modulation Matrix"));
            EXPECT_EQ (record.revisionSteps, 1);
            // The depth must have changed. Two NaNs count as equal here, since == cannot compare
            // them.
            EXPECT_FALSE (depth == previousDepth || (std::isnan (depth) && std::isnan (previousDepth)));
        }
        else
        {
            EXPECT_TRUE (record.transactions.isEmpty());
            EXPECT_EQ (record.revisionSteps, 0);
        }
        if (c.routed)
        {
            // A box at v stores sign(v) × v².
            const auto v = (float) slider.getValue();
            // |v| * v is sign(v) * v squared: v = -0.5 gives -0.25.
            EXPECT_FLOAT_EQ (depth, (v < 0.0f ? -v : v) * v) << "box at " << v;
        }
        previousDepth = depth;
    }

    // The committed document holds the live routing.
    dragWithMouse (slider, 0.0f, -82.0f);
    runMessageLoop (5);
    // Reads the first MODS child's d_12 property from the committed state and checks it against
    // the live depth from source 0 to target 12.
    const auto mod = params.state().state.getChildWithName ("MODS").getChild (0);
    EXPECT_FLOAT_EQ ((float) mod.getProperty ("d_12"), depthOf (0, 12));
}

TEST_F (ModMap, DragsWhileNoTargetIsShownLeaveNoUndoOrHostStep)
{
    // With no target shown the gesture changes nothing, so nothing may be committed.
    map.showTarget (41);
    // With the none target shown, a drag must commit nothing.
    const auto record = recordOf ([&] { dragWithMouse (box (3).slider, 0.0f, -120.0f); });
    EXPECT_TRUE (record.transactions.isEmpty());
    EXPECT_EQ (record.revisionSteps, 0);

    // Not even when the document's map differs from the live one: an edit made elsewhere and not
    // committed must not be recorded under the map's gesture.
    modulators.addRoute (5, 3, 0.5f);
    // The live table now differs from the committed document, yet the map's gesture must still not
    // commit that edit.
    modulators.rebuildModulationTable();
    const auto second = recordOf ([&] { dragWithMouse (box (5).slider, 0.0f, -60.0f); });
    EXPECT_TRUE (second.transactions.isEmpty());
    EXPECT_EQ (second.revisionSteps, 0);
}

TEST_F (ModMap, ListenersAreToldInRegistrationOrder)
{
    struct Recorder : ModulatorParams::RoutesListener, ModulatorParams::ModSelectListener
    {
        Recorder (std::vector<juce::String>& logToUse, juce::String nameToUse) : log (logToUse), name (std::move (nameToUse)) {}
        void routesChanged() override { log.push_back ("routes " + name); }
        void modTargetSelected (std::uint8_t target, bool byUser) override
        {
            log.push_back ("select " + name + " " + juce::String (target) + (byUser ? " user" : " load"));
        }
        std::vector<juce::String>& log;
        juce::String name;
    };

    std::vector<juce::String> log;
    Recorder first (log, "a"), second (log, "b"), third (log, "c");
    // Routes listeners are registered in the order b, a, c, and the log must show that same order.
    for (auto* r : { &second, &first, &third })
        modulators.addRoutesListener (r);
    // Only c and a listen for selections, so b never appears in the select log.
    for (auto* r : { &third, &first })
        modulators.addModSelectListener (r);

    map.showTarget (20);
    moveBox (7, 0.3);
    EXPECT_EQ (log, (std::vector<juce::String> { "routes b", "routes a", "routes c" }));

    log.clear();
    ModButton button (modulators);
    button.setup (4, 16, paletteGreen);
    button.setBounds (0, 0, 15, 15);
    clickWithMouse (button);
    // The button click reports target 20 as the user's selection, in registration order.
    EXPECT_EQ (log, (std::vector<juce::String> { "select c 20 user", "select a 20 user" }));

    // Unregisters the recorders before they go out of scope at the end of the test.
    for (auto* r : { &first, &second, &third })
    {
        modulators.removeRoutesListener (r);
        modulators.removeModSelectListener (r);
    }
}

//==============================================================================
// The map inside the editor: the body slides it in and out as targets are selected. The slide's
// timer is driven by hand, one 40 ms tick at a time.
TEST (ModMapInEditor, OpensClosesAndSwitchesAsTargetsAreSelected)
{
    auto processor = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto& modulators = processor->getParams().modulatorParams;

    auto* map = findFirst<ModMapComponent> (*editor);
    ASSERT_NE (map, nullptr);
    auto* body = map->getParentComponent();
    ASSERT_NE (body, nullptr);
    // The body is also a Timer, and the test calls its callback by hand instead of waiting for
    // real time.
    auto* slide = dynamic_cast<juce::Timer*> (body);
    ASSERT_NE (slide, nullptr) << "the body slides the map with its timer";
    ASSERT_EQ (body->getBounds(), juce::Rectangle<int> (0, 40, 1035, 690));

    juce::ImageComponent* frame = nullptr;
    // The frame is the body's ImageComponent child; if there were several, the last one found
    // would be used.
    for (auto* child : body->getChildren())
        if (auto* image = dynamic_cast<juce::ImageComponent*> (child))
            frame = image;
    ASSERT_NE (frame, nullptr);

    // Open and closed positions differ only in y, by 168 pixels. The frame sits 6 pixels left and
    // 10 above the map, and is 10 wider and 18 taller.
    const juce::Rectangle<int> closedMap (390, 687, 254, 156), openMap (390, 519, 254, 156);
    const juce::Rectangle<int> closedFrame (384, 677, 264, 174), openFrame (384, 509, 264, 174);
    auto tick = [slide] { slide->timerCallback(); };

    auto expectClosed = [&] (const char* when) {
        EXPECT_FALSE (map->isVisible()) << when;
        EXPECT_FALSE (frame->isVisible()) << when;
        EXPECT_EQ (map->getBounds(), closedMap) << when;
        EXPECT_EQ (frame->getBounds(), closedFrame) << when;
        EXPECT_FALSE (slide->isTimerRunning()) << when;
    };
    // A slide takes ten ticks; the map moves at every one of them and stops where it belongs.
    auto slideToTheEnd = [&] (bool opening) {
        auto previousY = map->getY();
        for (int t = 1; t <= 10; ++t)
        {
            ASSERT_TRUE (slide->isTimerRunning()) << "tick " << t;
            tick();
            // Every one of the ten ticks must move the map strictly in the slide's direction.
            EXPECT_TRUE (opening ? map->getY() < previousY : map->getY() > previousY) << "tick " << t;
            previousY = map->getY();
        }
        EXPECT_FALSE (slide->isTimerRunning());
    };

    expectClosed ("built");

    // Selecting a target opens the map; the first tick puts it at 0.9 of its travel.
    modulators.setSelectedTarget (5, true);
    EXPECT_TRUE (map->isVisible());
    EXPECT_TRUE (frame->isVisible());
    EXPECT_EQ (map->getTarget(), 5);
    EXPECT_EQ (map->titleLabel.getText(), "Potential I");
    EXPECT_TRUE (slide->isTimerRunning());
    tick();
    // After one tick the map is 17 pixels above its closed y of 687.
    EXPECT_EQ (map->getY(), 670);
    for (int t = 2; t <= 10; ++t)
        tick();
    EXPECT_FALSE (slide->isTimerRunning());
    EXPECT_EQ (map->getBounds(), openMap);
    EXPECT_EQ (frame->getBounds(), openFrame);

    // Another target while open switches without sliding.
    modulators.setSelectedTarget (7, true);
    EXPECT_FALSE (slide->isTimerRunning());
    EXPECT_EQ (map->getTarget(), 7);
    EXPECT_EQ (map->titleLabel.getText(), "PreGain I");
    EXPECT_EQ (map->getBounds(), openMap);

    // The same target again closes it: it stays visible while it slides down, then hides.
    modulators.setSelectedTarget (7, true);
    EXPECT_TRUE (map->isVisible());
    slideToTheEnd (false);
    expectClosed ("closed by re-selecting");

    // A load's re-sent selection and the target "None" only tell the map the target.
    modulators.setSelectedTarget (9, false);
    EXPECT_EQ (map->getTarget(), 9);
    expectClosed ("a selection that is not the user's");
    modulators.setSelectedTarget (41, true);
    EXPECT_EQ (map->getTarget(), 41);
    expectClosed ("target None");

    // A modulation button opens it and "X" closes it, unmarking every button.
    ModButton* cutoffA = nullptr;
    // 32 is the target of filter A's cutoff button.
    for (auto* button : findAll<ModButton> (*editor))
        if (button->getTarget() == 32)
            cutoffA = button;
    ASSERT_NE (cutoffA, nullptr);
    clickWithMouse (*cutoffA);
    EXPECT_TRUE (cutoffA->isMarked());
    EXPECT_EQ (map->titleLabel.getText(), "Filter Cut A");
    slideToTheEnd (true);
    EXPECT_EQ (map->getBounds(), openMap);

    clickWithMouse (map->closeButton);
    // Pressing X clears the mark on every modulation button and starts the closing slide.
    EXPECT_FALSE (cutoffA->isMarked());
    EXPECT_TRUE (map->isVisible());
    slideToTheEnd (false);
    expectClosed ("closed by X");

    // "X" on a closed map does nothing.
    clickWithMouse (map->closeButton);
    // Even after the message loop runs, X on a closed map starts no slide.
    runMessageLoop (5);
    EXPECT_FALSE (slide->isTimerRunning());
}
