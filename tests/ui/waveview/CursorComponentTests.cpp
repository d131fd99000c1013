/*
 * Tests the cursor panel, where a four-button mode radio decides which one of four mode panels is
 * visible and reports each real change through modeChanged. They cover what holding Shift in the
 * editor does, how the panel registers with that editor, how its controls bind to parameters and
 * tooltips, how it takes parameter changes from other threads, and its layout arithmetic. The
 * fixture builds a processor, a source-0 panel and a ShiftHost. Tests change mode through choose,
 * which clicks a radio button and then pumps the message loop. Each test then checks visibility
 * with shownPanel and the reported modes in reports.
 */
#include "CursorPanelFixture.h"

#include "ui/controls/Theme.h"
#include "ui/editor/QuiravelmontAudioProcessorEditor.h"
#include "ui/waveview/CursorComponent.h"
#include "ui/waveview/CursorModePanelLayout.h"

using namespace CursorPanelTesting;

namespace
{
    // Members are built in declaration order: processor, then params taken from it, then panel,
    // which needs params and slot. They are destroyed in reverse order, so the panel goes before
    // host and processor.
    struct CursorPanel : ::testing::Test
    {
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor ();
        Params& params = processor->getParams ();
        SampleSlot slot;
        // Tests read host.listeners to see who registered and call setShift to press or release
        // Shift.
        ShiftHost host;
        // Held by unique_ptr so a test can destroy the panel early and check what happens after it
        // is gone. Source index 0.
        std::unique_ptr<CursorComponent> panel = std::make_unique<CursorComponent> (params, 0, slot);
        // Every mode passed to modeChanged, in order, so tests can compare whole sequences.
        std::vector<int> reports;

        CursorPanel ()
        {
            panel->modeChanged = [this] (int mode) { reports.push_back (mode); };
            // The panel is not added to host here. Tests that need Shift add it themselves.
            host.setSize (400, 600);
            panel->setBounds (0, 0, 200, 500);
        }

        // A JUCE triggerClick is delivered asynchronously, so the loop must run before the new
        // mode is visible or reported.
        void choose (int mode)
        {
            panel->modeRadio.buttons[mode]->triggerClick ();
            runMessageLoop (5);
        }

        // Returns the index of the visible mode panel, in the radio's order, or -1 if none is
        // visible. isVisible checks only each panel's own flag, so this works while the panel has
        // no parent.
        int shownPanel () const
        {
            const juce::Component* panels[] = { &panel->particlesPanel, &panel->potentialsPanel, &panel->drawPanel,
                &panel->wavePanel };
            int shown = -1;
            for (int i = 0; i < 4; ++i)
                if (panels[i]->isVisible ())
                {
                    // Fails the test if a second panel is visible. The index returned is then that
                    // of the last visible panel.
                    EXPECT_EQ (shown, -1) << "two mode panels are visible";
                    shown = i;
                }
            return shown;
        }
    };
}

TEST_F (CursorPanel, StartsInParticleModeAndReportsOnlyChanges)
{
    EXPECT_EQ (shownPanel (), 0);
    EXPECT_EQ (panel->modeRadio.getSelectedIndex (), 0);
    EXPECT_EQ (panel->modeRadio.buttons[0]->getButtonText (), "PARTICLE");
    EXPECT_EQ (panel->modeRadio.buttons[3]->getButtonText (), "WAVE");
    EXPECT_EQ (panel->modeRadio.buttons[0]->getTooltip (),
        "(Cursor Mode) Selects the cursor mode to interact with the 2D interface with your mouse with");

    // Selecting the mode already in effect must not call modeChanged.
    choose (0);
    EXPECT_TRUE (reports.empty ());

    // Every step is a change, and the last one returns to mode 0, so all four modes report once.
    for (int mode : { 2, 3, 1, 0 })
    {
        choose (mode);
        EXPECT_EQ (shownPanel (), mode);
    }
    EXPECT_EQ (reports, (std::vector<int> { 2, 3, 1, 0 }));
}

TEST_F (CursorPanel, ShiftShowsPotentialWhileHeldAndRestoresTheChosenMode)
{
    // The panel must sit in the host to register with it and hear setShift.
    host.addAndMakeVisible (*panel);

    // action selects the step, and mode is read only by "choose". shown and reported are checked
    // after the step. reported holds only what that step produced.
    struct Step
    {
        const char* action; // "choose N", "down", "up"
        int mode;
        int shown;
        std::vector<int> reported;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // While Shift is held, reports follow the shown mode rather than the chosen one. In the first
    // case, choosing 2 reports 2, pressing Shift reports 1 and releasing reports 2 again.
    const Case cases[] = {
        { "draw, then Shift",
            { { "choose", 2, 2, { 2 } }, { "down", 0, 1, { 1 } }, { "up", 0, 2, { 2 } } } },
        { "potential chosen: Shift shows nothing new, release reports it again",
            { { "choose", 1, 1, { 1 } }, { "down", 0, 1, {} }, { "up", 0, 1, { 1 } } } },
        { "a choice while Shift is held takes effect at once",
            { { "choose", 2, 2, { 2 } }, { "down", 0, 1, { 1 } }, { "choose", 3, 3, { 3 } }, { "up", 0, 3, { 3 } } } },
        { "a repeated Shift state changes nothing",
            { { "choose", 2, 2, { 2 } }, { "up", 0, 2, {} }, { "down", 0, 1, { 1 } }, { "down", 0, 1, {} } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case begins with Shift released and particle mode chosen. Any reports from this
        // reset are cleared at the first step.
        host.setShift (false);
        choose (0);
        for (const auto& step : c.steps)
        {
            reports.clear ();
            const juce::String action (step.action);
            if (action == "choose")
                choose (step.mode);
            else
                host.setShift (action == "down");
            EXPECT_EQ (shownPanel (), step.shown) << step.action << " " << step.mode;
            EXPECT_EQ (reports, step.reported) << step.action << " " << step.mode;
        }
    }
}

TEST_F (CursorPanel, RegistersWithTheEditorItSitsInAndLeavesIt)
{
    // An extra component between editor and panel shows that the panel finds the editor above its
    // direct parent.
    juce::Component between;
    host.addAndMakeVisible (between);
    host.setShift (true);
    between.addAndMakeVisible (*panel);
    // Exactly one registration, and it is this panel.
    ASSERT_EQ (host.listeners.size (), 1u);
    EXPECT_EQ (host.listeners[0], panel.get ());

    // Shift already held when the panel arrived: nothing until it is released and pressed again.
    choose (2);
    reports.clear ();
    EXPECT_EQ (shownPanel (), 2);
    // Setting Shift to true again is not a press, so nothing is reported. Only a release followed
    // by a press shows the potential panel.
    host.setShift (true);
    EXPECT_TRUE (reports.empty ());
    host.setShift (false);
    host.setShift (true);
    EXPECT_EQ (shownPanel (), 1);
    host.setShift (false);

    // Moving within the same editor keeps one registration; leaving it or going away ends it.
    host.addAndMakeVisible (*panel);
    EXPECT_EQ (host.listeners.size (), 1u);
    host.removeChildComponent (panel.get ());
    EXPECT_TRUE (host.listeners.empty ());
    host.addAndMakeVisible (*panel);
    EXPECT_EQ (host.listeners.size (), 1u);
    // Destroying the panel while host is still alive must remove its entry.
    panel.reset ();
    EXPECT_TRUE (host.listeners.empty ());
}

TEST_F (CursorPanel, MovesToAnotherEditor)
{
    ShiftHost other;
    host.addAndMakeVisible (*panel);
    // Adding the panel to other takes it out of host, so host's list empties and other gets the
    // entry.
    other.addAndMakeVisible (*panel);
    EXPECT_TRUE (host.listeners.empty ());
    ASSERT_EQ (other.listeners.size (), 1u);
    choose (3);
    reports.clear ();
    host.setShift (true); // the editor it left is no longer heard
    EXPECT_TRUE (reports.empty ());
    other.setShift (true);
    // In the new editor, a Shift press reports the potential mode, 1.
    EXPECT_EQ (reports, std::vector<int> { 1 });
    // other is local and dies before the fixture's panel, so the panel is taken out of it first.
    other.removeChildComponent (panel.get ());
}

TEST_F (CursorPanel, PotentialPanelFollowsTheTypeParameterFromAnyThread)
{
    auto& potentials = panel->potentialsPanel;
    const auto id = juce::String ("potentialMode_I");

    // Returns the potential type whose strength box is visible, or -1. Each box must be visible
    // exactly when its caption is, and at most one box may be visible.
    const auto visibleType = [&]
    {
        int shown = -1;
        for (int t = 0; t < CursorPotentialsComponent::numTypes; ++t)
        {
            EXPECT_EQ (potentials.strengthBoxes[(size_t)t].isVisible (), potentials.strengthCaptions[(size_t)t].isVisible ());
            if (potentials.strengthBoxes[(size_t)t].isVisible ())
            {
                EXPECT_EQ (shown, -1);
                shown = t;
            }
        }
        return shown;
    };

    // Until the parameter first calls back, the barrier strength shows whatever the type holds.
    setChoice (params, "potentialMode_II", 5);
    // Source index 1 binds the "_II" parameters, so this panel is built after its type was set to
    // 5.
    auto third = std::make_unique<CursorComponent> (params, 1, slot);
    EXPECT_EQ (third->potentialsPanel.getShownType (), 0);
    EXPECT_TRUE (third->potentialsPanel.strengthBoxes[0].isVisible ());
    EXPECT_EQ (third->potentialsPanel.strengthCaptions[0].getText (), "Strength:");

    EXPECT_EQ (visibleType (), 0);
    // A change set on the message thread is applied before setChoice returns.
    setChoice (params, id, 3);
    EXPECT_EQ (visibleType (), 3) << "on the message thread it switches at once";

    // The choice index 7 is converted to the normalised value the parameter stores, then set from
    // a worker thread. The panel's reaction is queued.
    setFromAnotherThread (*params.state ().getParameter (id), params.state ().getParameter (id)->convertTo0to1 (7.0f));
    EXPECT_EQ (visibleType (), 3) << "nothing is touched on the setting thread";
    // Pumping the loop delivers the queued change.
    runMessageLoop (40);
    EXPECT_EQ (visibleType (), 7);
    // Type 7 is the slope potential, matching row 7 of the strengths table in the next test.
    EXPECT_EQ (potentials.strengthCaptions[7].getText (), "Slope:");

    // A change that arrives for a panel that is gone does nothing.
    setFromAnotherThread (*params.state ().getParameter (id), params.state ().getParameter (id)->convertTo0to1 (2.0f));
    panel.reset ();
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending (), 0) << "a reaction reached the panel that is gone";
}

TEST_F (CursorPanel, ControlsAreBoundByIdWithTheirTooltips)
{
    // An id prefix, the expected tooltip, the parameter the control is bound to and the tooltip it
    // actually shows.
    struct Bound
    {
        const char* id;
        const char* tooltip;
        juce::RangedAudioParameter* parameter;
        juce::String shownTooltip;
    };

    for (int source : { 0, 1 })
    {
        SCOPED_TRACE (source);
        // A separate panel per source, on the stack, apart from the fixture's panel.
        CursorComponent p (params, source, slot);
        auto& particles = p.particlesPanel;
        auto& potentials = p.potentialsPanel;
        auto& draw = p.drawPanel;
        auto& wave = p.wavePanel;

        std::vector<Bound> bound = {
            { "particleMode_", "(Particle Mode) The shape of the particle/wave packet to add",
                particles.shapeSelector.getParameter (), particles.shapeSelector.combo.getTooltip () },
            { "velocityParticle_", "(Velocity) Velocity/frequency of the particle to add",
                particles.velocityBox.slider.parameter, particles.velocityBox.slider.getTooltip () },
            { "widthParticle_", "(Width) Width of the particle to add", particles.widthBox.slider.parameter,
                particles.widthBox.slider.getTooltip () },
            { "iPhaseParticle_",
                "(i-Phase) Imaginary plane phase rotation of the particle to add. Will affect direction",
                particles.phaseBox.slider.parameter, particles.phaseBox.slider.getTooltip () },
            { "potentialMode_",
                "(Potential Type) The type of potential/environmental factor to add. Affects wave energies. See user "
                "manual/walkthrough for details on the modes",
                potentials.typeSelector.getParameter (), potentials.typeSelector.combo.getTooltip () },
            { "eraseMode_", "(Erase Mode) If enabled, drawing on the wave display erases values instead of draws",
                draw.eraseToggle.parameter, draw.eraseToggle.getTooltip () },
            { "extDraw_",
                "(External Draw) If enabled, moving the x and y sliders causes drawing to occur, which can be mapped "
                "externally by a host/controller/automated",
                draw.extDrawToggle.parameter, draw.extDrawToggle.getTooltip () },
            { "extDrawX_", "(Ext Draw X) If external draw is active, moving this will trigger drawing on the x axis",
                draw.xBox.slider.parameter, draw.xBox.slider.getTooltip () },
            { "extDrawY_", "(Ext Draw Y) If external draw is active, moving this will trigger drawing on the y axis",
                draw.yBox.slider.parameter, draw.yBox.slider.getTooltip () },
            { "waveFile_", "(Wave Type) Type of waveform to add into the simulation", wave.waveSelector.getParameter (),
                wave.waveSelector.combo.getTooltip () },
            { "widthWave_", "(Width) Width of the wave to add", wave.widthBox.slider.parameter,
                wave.widthBox.slider.getTooltip () },
            { "iPhaseWave_", "(i-Phase) Imaginary plane phase rotation of the wave to add. Will affect direction",
                wave.phaseBox.slider.parameter, wave.phaseBox.slider.getTooltip () },
        };

        // Each row holds the id prefix, the caption and the tooltip, indexed by potential type.
        // The order must match strengthBoxes and the type selector's items.
        const char* strengths[][3] = {
            { "potBarrierStrength_", "Strength:", "(Barrier Strength) Strength of the barrier potential" },
            { "potTrapStrength_", "Strength:", "(Trap Strength) Strength of the harmonic trap potential" },
            { "potLatticeFreq_", "Rate:", "(Lattice Rate) Rate of the lattice potential" },
            { "potWellDepth_", "Depth:", "(Well Depth) Depth of the double-well potential" },
            { "potLensStrength_", "Strength:", "(Lens Strength) Strength of the thin lens potential" },
            { "potGratingDepth_", "Depth:", "(Grating Depth) Depth of the diffraction grating potential" },
            { "potPlateHeight_", "Depth:", "(Phase Depth) Depth of the plate phase potential" },
            { "potSlopeStrength_", "Slope:", "(Slope Strength) Strength of the linear slope potential" },
            { "potPrismStrength_", "Strength:", "(Prism Strength) Strength of the prism potential" },
            { "potAxiconStrength_", "Strength:", "(Axicon Strength) Strength of the axicon potential" },
            { "potCubicStrength_", "Strength:", "(Cubic Strength) Strength of the cubic phase plate potential" },
            { "potChirpRate_", "Strength:", "(Chirp Strength) Strength of the chirped grating potential" },
        };
        // Twelve rows, the same count as the type selector's items checked below.
        for (size_t t = 0; t < 12; ++t)
        {
            bound.push_back ({ strengths[t][0], strengths[t][2], potentials.strengthBoxes[t].slider.parameter,
                potentials.strengthBoxes[t].slider.getTooltip () });
            EXPECT_EQ (potentials.strengthCaptions[t].getText (), strengths[t][1]);
        }

        for (const auto& b : bound)
        {
            // The source suffix completes the id. For source 0, "extDrawX_" becomes "extDrawX_I",
            // as used further down.
            const auto id = b.id + suffixOf (source);
            // A null binding ends the test before it is dereferenced in the comparisons.
            ASSERT_NE (b.parameter, nullptr) << id;
            // Compares pointers, so the control must hold the state's own parameter object, not a
            // copy.
            EXPECT_EQ (b.parameter, params.state ().getParameter (id)) << id;
            EXPECT_EQ (b.shownTooltip, juce::String (b.tooltip)) << id;
        }

        EXPECT_EQ (particles.velocityCaption.getText (), "Vel:");
        EXPECT_EQ (particles.widthCaption.getText (), "Width:");
        EXPECT_EQ (particles.phaseCaption.getText (), "Imag:");
        EXPECT_EQ (draw.eraseToggle.getButtonText (), "Erase");
        EXPECT_EQ (draw.extDrawToggle.getButtonText (), "Ext Draw");
        EXPECT_EQ (draw.xCaption.getText (), "X:");
        EXPECT_EQ (draw.yCaption.getText (), "Y:");
        EXPECT_EQ (particles.shapeSelector.combo.getNumItems (), 11);
        EXPECT_EQ (potentials.typeSelector.combo.getNumItems (), 12);
        EXPECT_EQ (wave.waveSelector.combo.getNumItems (), 24);
        // Only the wave selector hides its text, and the particle shape selector shows it.
        EXPECT_TRUE (wave.waveSelector.lcdLnf.hideText);
        EXPECT_FALSE (particles.shapeSelector.lcdLnf.hideText);

        // Source 0 uses pink and source 1 green, both forced opaque.
        const auto accent = (source == 0 ? palettePink : paletteGreen).withAlpha ((juce::uint8)255);
        EXPECT_EQ (p.modeRadio.lnf.onColour, accent);
        EXPECT_EQ (particles.widthBox.lcdLnf.lcdColour, accent);
        EXPECT_EQ (draw.eraseToggle.lcdLnf.lcdColour, accent);
    }

    // The binding carries both ways: a host change reaches the box, a drag is an undoable edit.
    CursorComponent p (params, 0, slot);
    auto& box = p.drawPanel.xBox.slider;
    auto* x = params.state ().getParameter ("extDrawX_I");
    // The parameter takes a normalised 0.8, while the slider shows the real-range value that 0.8
    // maps to.
    x->setValueNotifyingHost (0.8f);
    EXPECT_NEAR (box.getValue (), x->convertFrom0to1 (0.8f), 1e-4);
    // History is cleared so that canUndo below can only come from the slider edit.
    params.undoManager.clearUndoHistory ();
    // A synchronous notification makes the slider write the parameter before the next check.
    box.setValue (x->convertFrom0to1 (0.2f), juce::sendNotificationSync);
    EXPECT_NEAR (x->getValue (), 0.2f, 1e-4f);
    params.state ().copyState (); // records the parameter's change in the state tree
    EXPECT_TRUE (params.undoManager.canUndo ());
}

TEST_F (CursorPanel, LayoutKeepsTheMiddleBandFreeAndNeverGoesNegative)
{
    // At 200 x 400 the radio takes the top 84 pixels and the wave panel the bottom 84, since 316 +
    // 84 = 400. The mode panels share one area.
    panel->setBounds (0, 0, 200, 400);
    EXPECT_EQ (panel->modeRadio.getBounds (), juce::Rectangle<int> (0, 0, 200, 84));
    EXPECT_EQ (panel->wavePanel.getBounds (), juce::Rectangle<int> (0, 316, 200, 84));
    EXPECT_EQ (panel->particlesPanel.getBounds (), panel->drawPanel.getBounds ());

    // Upper row at y 3 with height (84 − 3 − 8) / 2 = 36. The lower row ends 8 above the bottom,
    // at 76.
    const auto rows = CursorModePanelLayout::rowsFor (200, 84);
    EXPECT_EQ (rows.upperY, 3);
    EXPECT_EQ (rows.upperHeight, (84 - 3 - 8) / 2);
    EXPECT_EQ (rows.lowerY + rows.lowerHeight, 84 - 8);

    // Sizes include degenerate ones. Each mode panel is resized on its own, and no child may get a
    // negative width or height.
    for (const auto size : { juce::Point<int> (200, 84), juce::Point<int> (30, 10), juce::Point<int> (0, 0) })
    {
        SCOPED_TRACE (size.toString ());
        for (juce::Component* modePanel :
            { (juce::Component*)&panel->particlesPanel, (juce::Component*)&panel->potentialsPanel,
                (juce::Component*)&panel->drawPanel, (juce::Component*)&panel->wavePanel })
        {
            modePanel->setSize (size.x, size.y);
            for (auto* child : modePanel->getChildren ())
            {
                EXPECT_GE (child->getWidth (), 0);
                EXPECT_GE (child->getHeight (), 0);
            }
        }
        // Items placed from the left stay right of the left margin and inside the panel.
        for (auto* item : std::initializer_list<juce::Component*> { &panel->particlesPanel.shapeSelector,
                 &panel->particlesPanel.widthBox, &panel->drawPanel.yBox, &panel->wavePanel.phaseBox })
        {
            // The left margin is 0.19 of the width, rounded: 38 at width 200, 6 at width 30 (5.7
            // rounded) and 0 at width 0.
            EXPECT_GE (item->getX (), juce::roundToInt (0.19f * (float)size.x));
            EXPECT_LE (item->getRight (), size.x);
        }
    }

    // A tiny panel keeps the row-centred height and the centred pair's widths.
    panel->particlesPanel.setSize (30, 10);
    EXPECT_EQ (panel->particlesPanel.phaseBox.getWidth (), lcdBoxWidth);
    EXPECT_EQ (panel->potentialsPanel.typeSelector.getHeight (), lcdRowHeight);
}

TEST_F (CursorPanel, ParticleShapeShowsItsIconInTheSourceAccent)
{
    auto& selector = panel->particlesPanel.shapeSelector;
    selector.setSize (40, 17);
    const auto image = selector.createComponentSnapshot (selector.getLocalBounds (), true, 1.0f);

    // Between the corner brackets only the icon draws: some of it in the accent.
    const auto accent = palettePink.withAlpha ((juce::uint8)255);
    int iconPixels = 0;
    for (int y = 3; y < image.getHeight () - 3; ++y)
        for (int x = 12; x < image.getWidth () - 12; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha () > 0 && std::abs (c.getRed () - accent.getRed ()) < 60
                && std::abs (c.getBlue () - accent.getBlue ()) < 60 && c.getRed () > 120)
                ++iconPixels;
        }
    EXPECT_GT (iconPixels, 3);
}

TEST (CursorPanelLayout, EveryRowFitsAtTheSmallestFitOfTheEditor)
{
    // An 823 x 612 editor (the fit of a 1280 x 680 screen): scale 0.7948, LCD boxes 32 wide, LCD rows
    // 14 high, and source I's cursor panel 236 wide, its mode panels 236 x 49 with rows at y 1 and 23,
    // each 22 high. Margins r(0.19 × 236) = 45; the particle and wave boxes are 32 − r(5 × 0.7948) = 28.
    auto processor = makeProcessor ();
    // Sizing the editor fits its layout. Source I's cursor panel is sourcePanels[0].
    QuiravelmontAudioProcessorEditor editor (*processor);
    editor.setSize (823, 612);
    auto& panel = editor.getMain ().sourcePanels[0].cursorPanel;
    // These asserts check the geometry before the table, so a wrong panel size does not bury the
    // cause under a dozen rectangle mismatches.
    ASSERT_EQ (panel.getWidth (), 236);
    ASSERT_EQ (panel.drawPanel.getBounds (), juce::Rectangle<int> (0, 182, 236, 49));

    auto& particles = panel.particlesPanel;
    auto& potentials = panel.potentialsPanel;
    auto& draw = panel.drawPanel;
    auto& wave = panel.wavePanel;
    struct Item
    {
        const char* name;
        juce::Component& component;
        juce::Rectangle<int> expected;
    };
    const Item table[] = {
        // gaps r(0.02 × 236) = 5; the last box ends at 192, one pixel into the right margin
        { "particle shape", particles.shapeSelector, { 45, 5, 32, 14 } },
        { "Vel:", particles.velocityCaption, { 82, 5, 20, 14 } },
        { "velocity", particles.velocityBox, { 102, 5, 28, 14 } },
        { "Width:", particles.widthCaption, { 135, 5, 29, 14 } },
        { "particle width", particles.widthBox, { 164, 5, 28, 14 } },
        { "Imag: (particle)", particles.phaseCaption, { 90, 23, 24, 22 } },
        { "particle phase", particles.phaseBox, { 114, 23, 32, 22 } },
        // the selector r(160 × 0.7948) = 127 wide, centred; the strength pair centred in the lower row
        { "potential type", potentials.typeSelector, { 54, 5, 127, 14 } },
        { "Strength:", potentials.strengthCaptions[0], { 80, 27, 44, 14 } },
        { "strength", potentials.strengthBoxes[0], { 124, 27, 32, 14 } },
        // gaps r(0.04 × 236) = 9 and r(0.02 × 236) = 5: the Y box ends at 196, in the right margin
        { "Ext Draw", draw.extDrawToggle, { 45, 1, 53, 22 } },
        { "X:", draw.xCaption, { 107, 1, 10, 22 } },
        { "X", draw.xBox, { 117, 1, 32, 22 } },
        { "Y:", draw.yCaption, { 154, 1, 10, 22 } },
        { "Y", draw.yBox, { 164, 1, 32, 22 } },
        { "Erase", draw.eraseToggle, { 98, 23, 39, 22 } },
        // gaps r(0.015 × 236) = 4; the selector and the name over it r(80 × 0.7948) = 64 wide, centred
        { "Load", wave.dropZone, { 45, 5, 32, 14 } },
        { "Width: (wave)", wave.widthCaption, { 81, 5, 29, 14 } },
        { "wave width", wave.widthBox, { 110, 5, 28, 14 } },
        { "Imag: (wave)", wave.phaseCaption, { 142, 5, 24, 14 } },
        { "wave phase", wave.phaseBox, { 166, 5, 28, 14 } },
        { "wave type", wave.waveSelector, { 86, 27, 64, 14 } },
        { "sample name", wave.nameLabel, { 86, 27, 64, 14 } },
    };
    // Rectangles are compared as strings so a mismatch prints readable bounds.
    for (const auto& item : table)
        EXPECT_EQ (item.component.getBounds ().toString (), item.expected.toString ()) << item.name;

    // Every fit between that one and the full size keeps each box at its width, inside the panel. An
    // editor fits itself once, when it opens: each fit is a new editor.
    for (int height = 612; height <= 770; height += 6)
    {
        const auto width = juce::roundToInt ((float)height * 1035.0f / 770.0f);
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        QuiravelmontAudioProcessorEditor fitted (*processor);
        fitted.setSize (width, height);
        auto& cursorPanel = fitted.getMain ().sourcePanels[0].cursorPanel;
        // Read after this editor is sized, so the narrow width follows this fit's scale.
        const auto narrowBox = lcdBoxWidth - juce::roundToInt (5.0f * uiScale);
        const std::pair<juce::Component*, int> boxes[] = { { &cursorPanel.particlesPanel.velocityBox, narrowBox },
            { &cursorPanel.particlesPanel.widthBox, narrowBox }, { &cursorPanel.drawPanel.xBox, lcdBoxWidth },
            { &cursorPanel.drawPanel.yBox, lcdBoxWidth }, { &cursorPanel.wavePanel.widthBox, narrowBox },
            { &cursorPanel.wavePanel.phaseBox, narrowBox } };
        // Every box keeps its expected width and ends within the cursor panel.
        for (const auto& [box, wanted] : boxes)
        {
            EXPECT_EQ (box->getWidth (), wanted);
            EXPECT_LE (box->getRight (), cursorPanel.getWidth ());
        }
    }
    // Resets the scale to 1 so later tests do not start from the last fit's value.
    setUiScale (1.0f);
}

TEST (CursorPanelLayout, TheRightMarginGivesWayOnlyToItemsThatWouldNotFitBesideIt)
{
    using CursorModePanelLayout::fromLeft;
    using Ranges = std::vector<juce::Range<int>>;
    // A 100-wide panel: margins of 19 on each side leave 62 between them, 81 without the right one.
    EXPECT_EQ (fromLeft (100, { 30, 5, 27 }), (Ranges { { 19, 49 }, { 49, 54 }, { 54, 81 } })) << "fits beside it";
    // The sum is 75, more than 62 but within 81, so the last item runs into the right margin and
    // ends at 94.
    EXPECT_EQ (fromLeft (100, { 30, 5, 40 }), (Ranges { { 19, 49 }, { 49, 54 }, { 54, 94 } })) << "takes what it needs";
    // The sum is 95, more than 81, so the last item is cut to end at the panel's edge, 46 wide.
    EXPECT_EQ (fromLeft (100, { 30, 5, 60 }), (Ranges { { 19, 49 }, { 49, 54 }, { 54, 100 } })) << "the last shrinks";
    // The first item is cut to 81 wide, which leaves the second a zero-width range at 100 rather
    // than a negative one.
    EXPECT_EQ (fromLeft (100, { 90, 20 }), (Ranges { { 19, 100 }, { 100, 100 } })) << "never below zero";
    // A zero-width panel has zero margins, and its only item gets an empty range at 0.
    EXPECT_EQ (fromLeft (0, { 10 }), (Ranges { { 0, 0 } }));
}
