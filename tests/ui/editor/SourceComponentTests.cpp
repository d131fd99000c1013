/*
 * Tests the full source panel. It checks each child's bounds at the base body size and that the
 * static layout never yields negative sizes at small sizes or scales. It also checks the child
 * order and click routing, the switch that shows one settings page at a time, and screenshots of
 * both sources. Every panel here is handed the fixture's wave view, which is built for source 0,
 * even when the panel is for source 1.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/SourceComponent.h"
#include "ui/waveview/WaveGLComponent.h"

using namespace SourcePanelTesting;

namespace
{
    struct SourcePanel : PanelTest
    {
        // Members are built after the PanelTest base constructor has created the processor, so
        // params () is usable here.
        WaveGLComponent waveView { &params ().source (0) };
    };
}

TEST_F (SourcePanel, LayoutAtTheBaseSize)
{
    SourceComponent panel (params (), 0, waveView);
    // The base body size, 1035 × 690, which the fixture's area constants assume.
    panel.setBounds (0, 0, bodyWidth, bodyHeight);

    // The cursor box and the wave placeholder share one rectangle, the three settings pages share
    // pageArea, and the lights cover the whole body.
    expectPlacements ({
        { "lights", panel.lights, { 0, 0, 1035, 690 } },
        { "cursorPanel", panel.cursorPanel, { 368, 207, 297, 290 } },
        { "cursorBox", panel.cursorBox, { 368, 269, 297, 167 } },
        { "waveViewPlaceholder", panel.waveViewPlaceholder, { 368, 269, 297, 167 } },
        { "general", panel.general, generalArea },
        { "simulation", panel.simulation, simulationArea },
        { "values", panel.values, valuesArea },
        { "reinit", panel.reinit, reinitArea },
        { "mix", panel.mix, mixArea },
        { "save", panel.save, saveArea },
        { "settingsPageRadio", panel.settingsPageRadio, { 34, 357, 190, 26 } },
        { "ampPage", panel.ampPage, pageArea },
        { "warpPage", panel.warpPage, pageArea },
        { "edgePage", panel.edgePage, pageArea },
    });
}

TEST_F (SourcePanel, SmallSizesNeverGiveNegativeSizes)
{
    struct ScaleBack
    {
        // Resets the global UI scale when the test leaves scope, so later tests run at scale 1.
        ~ScaleBack () { setUiScale (1.0f); }
    } scaleBack;

    for (const auto scale : { 1.0f, 0.1f })
    {
        setUiScale (scale);
        // Sizes go down to 1 × 1 and 0 × 0, where proportional margins round to nothing or below.
        for (const auto& size : { juce::Point<int> (1035, 690), juce::Point<int> (200, 120), juce::Point<int> (100, 60),
                 juce::Point<int> (20, 10), juce::Point<int> (1, 1), juce::Point<int> (0, 0) })
        {
            SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y) + " at scale " + juce::String (scale));
            // layoutFor is static and gives every area without building a component.
            const auto layout = SourceComponent::layoutFor (size.x, size.y);
            for (const auto& area :
                { layout.lights, layout.cursorPanel, layout.cursorBox, layout.general, layout.simulation, layout.values,
                    layout.reinit, layout.mix, layout.save, layout.settingsPageRadio, layout.pages })
            {
                EXPECT_GE (area.getWidth (), 0) << area.toString ();
                EXPECT_GE (area.getHeight (), 0) << area.toString ();
            }

            // The strip and the pages stay inside the area below the values panel.
            const auto top = layout.values.getBottom () + juce::roundToInt (0.023f * (float)size.y);
            // At the base size, top = 336 + round (15.87) = 352 and bottom = 352 + 167 + round
            // (1.38) = 520. That matches pageArea, which runs from 388 to 520.
            const auto bottom = top + layout.values.getHeight () + juce::roundToInt (0.002f * (float)size.y);
            EXPECT_LE (layout.pages.getBottom (), bottom);
            EXPECT_GE (layout.pages.getY (), top);
        }
    }
}

TEST_F (SourcePanel, ChildrenInTheirOrderWithTheLightsOnTopTakingNoClicks)
{
    SourceComponent panel (params (), 0, waveView);
    panel.setBounds (0, 0, bodyWidth, bodyHeight);

    // Later children are painted over earlier ones, so the lights, listed last, are drawn over
    // everything.
    const juce::Component* expectedOrder[] = { &panel.waveViewPlaceholder, &panel.cursorPanel, &panel.cursorBox,
        &panel.simulation, &panel.values, &panel.save, &panel.general, &panel.reinit, &panel.mix, &panel.ampPage,
        &panel.warpPage, &panel.edgePage, &panel.settingsPageRadio, &panel.lights };
    ASSERT_EQ (panel.getNumChildComponents (), (int)std::size (expectedOrder));
    for (int i = 0; i < panel.getNumChildComponents (); ++i)
        EXPECT_EQ (panel.getChildComponent (i), expectedOrder[i]) << i;

    // A click on a command reaches it through the lights that cover the whole panel.
    panel.setVisible (true);
    // The trigger's centre, moved from the save panel's coordinates into the source panel's by
    // adding the save panel's position.
    const auto clearCentre = panel.save.getPosition () + panel.save.clearTrigger.getBounds ().getCentre ();
    // getComponentAt skips invisible components, hence the setVisible above. Finding the trigger
    // here means the lights do not intercept the click.
    EXPECT_EQ (panel.getComponentAt (clearCentre), &panel.save.clearTrigger);

    // The wave area takes no clicks itself: they belong to the cursor box.
    bool onItself = true, onChildren = true;
    // Both flags must come back false: clicks neither on the placeholder nor on its children.
    panel.waveViewPlaceholder.getInterceptsMouseClicks (onItself, onChildren);
    EXPECT_FALSE (onItself || onChildren);
}

TEST_F (SourcePanel, OneSettingsPageAtATime)
{
    SourceComponent panel (params (), 0, waveView);
    const auto tooltip = juce::String ("(Settings View) Selects which settings to display for the source");
    EXPECT_EQ (panel.settingsPageRadio.tooltip, tooltip);
    // A new panel starts on page 0, "Amp".
    EXPECT_EQ (panel.settingsPageRadio.getSelectedIndex (), 0);

    struct Case
    {
        int page;
        bool amp, warp, edge;
    };
    // Repeating page 1 covers a switch to the current page. Page 3 is recorded in settingsPage but
    // hides all three pages.
    const Case cases[] = {
        { 0, true, false, false }, // a new panel starts on "Amp"
        { 1, false, true, false },
        { 1, false, true, false },
        { 2, false, false, true },
        { 0, true, false, false },
        { 3, false, false, false }, // no such page: none shown
        { 2, false, false, true },
    };
    for (const auto& c : cases)
    {
        panel.showSettingsPage (c.page);
        SCOPED_TRACE (c.page);
        EXPECT_EQ (panel.settingsPage, c.page);
        EXPECT_EQ (panel.ampPage.isVisible (), c.amp);
        EXPECT_EQ (panel.warpPage.isVisible (), c.warp);
        EXPECT_EQ (panel.edgePage.isVisible (), c.edge);
    }

    // The radio drives the pages.
    panel.settingsPageRadio.buttons[1]->triggerClick ();
    // The click reaches the page switch through the message loop.
    runMessageLoop (5);
    EXPECT_TRUE (panel.warpPage.isVisible ());
    EXPECT_FALSE (panel.edgePage.isVisible ());
}

TEST_F (SourcePanel, ScreenshotsOfBothSources)
{
    for (int source = 0; source < 2; ++source)
    {
        // Every hidden control on show: parallel filters, single plane, collapse, auto re-initialisation,
        // compression, and no autosave.
        const auto suffix = suffixOf (source);
        // filterRoute_ takes no source suffix. All of these values are set before the panel is
        // built, and applied when the editor is shown below.
        set ("filterRoute_", 0.0f);
        set ("valueMode_" + suffix, 1.0f);
        set ("collapseMode_" + suffix, 1.0f);
        set ("autoReinit_" + suffix, 1.0f);
        set ("ampMode_" + suffix, 4.0f);
        set ("autoSaveEdits_" + suffix, 0.0f);

        SourceComponent panel (params (), source, waveView);
        panel.setBounds (0, 0, bodyWidth, bodyHeight);
        params ().setEditorShowing (true);
        runMessageLoop (5);
        // These controls only appear under the settings above, so their visibility shows the
        // settings took effect before the screenshot.
        EXPECT_TRUE (panel.ampPage.thresholdBox.isVisible () && panel.save.revertTrigger.isVisible ());

        const auto name = "source-" + suffix;
        // countDistinctColours samples every third pixel and stops counting past 64, so this only
        // shows that more than a flat fill was drawn.
        EXPECT_GT (countDistinctColours (writeScreenshot (panel, name)), 16);

        for (int page = 1; page < 3; ++page)
        {
            panel.showSettingsPage (page);
            // Both pages are cast to Component& so that the two arms of the conditional share one
            // type.
            auto& shown = page == 1 ? (juce::Component&)panel.warpPage : (juce::Component&)panel.edgePage;
            EXPECT_GT (countDistinctColours (writeScreenshot (shown, name + "-page-" + juce::String (page))), 4);
        }
        params ().setEditorShowing (false);
    }
}
