/*
 * Tests the simulation and reinit sub-panels of a source panel for both sources. Each panel is
 * checked for the caption, bound parameter, tooltip and modulation target of every control, and
 * for the bounds of every child at the base size. Further tests check how visibility follows page
 * switches, parameter changes and the editor being shown. Parameters are changed through the
 * fixture's set, and runMessageLoop gives queued messages such as button clicks time to arrive
 * before the checks. The two aliases of PanelTest only give the tests separate suite names.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/ReinitComponent.h"
#include "ui/editor/SimulationComponent.h"

#include <array>

using namespace SourcePanelTesting;

namespace
{
    using SimulationPanel = PanelTest;
    using ReinitPanel = PanelTest;

    // Expected width of a text button: the text's width in textFont, rounded, plus 0.7 × 26 (the
    // button height), rounded again. For example, a text 40 px wide gives 40 + 18.2 = 58.2, so 58.
    int buttonWidth (const juce::String& text)
    {
        return juce::roundToInt ((float)juce::roundToInt (textFont.getStringWidthFloat (text)) + 0.7f * 26.0f);
    }

    // Lists the labels of the radio's buttons in button order, so a radio's options compare as one
    // StringArray.
    juce::StringArray optionTexts (const ControlRadioBase& radio)
    {
        juce::StringArray texts;
        for (auto* button : radio.buttons)
            texts.add (button->getButtonText ());
        return texts;
    }
}

TEST_F (SimulationPanel, BindsEveryControlOfItsTable)
{
    // Rows must follow the order of the Actual vector passed to expectRows below. A trailing
    // number is the modulation base, and rows without one expect no modulation button. Radios show
    // no caption, so theirs is empty. The Hamiltonian radio expects no parameter at all.
    const Expected expected[] = {
        { "speedKnob", "Speed", "simSpeed_",
            "(Sim Speed) Speed (dt) at which the simulation runs. This may affect the wave behavior", 3 },
        { "linkButton", "Link", "linkSpeed_",
            "(Link Speed) Links speed with the DAW BPM, 120Bpm is the 1:1 speed ratio" },
        { "reverseButton", "Reverse", "simReverse_",
            "(Simulation Reverse) Reverses the simulation direction (negative dt)", 6 },
        { "framerateRadio", "", "simFramerate_",
            "(Framerate) The simulation framerate (High, Mid, Low). Greatly affects CPU" },
        { "hamiltonianRadio", "", nullptr,
            "(Hamiltonian Select) Changes which hamiltonian strength scalar is displayed, doesn't affect any "
            "functionality" },
        { "kineticBox", "Kinetic", "kineticStrength_",
            "(Kinetic Strength) Scales the kinetic strength (energy mass/speed)", 4 },
        { "potentialBox", "Potential", "potentialStrength_",
            "(Potential Strength) Scales the potential strength (environmental factors)", 5 },
    };

    // Running for both sources checks the "I" and "II" suffixes and the modulation targets shifted
    // by 16. Speed's base of 3, for example, must give target 3 for source 0 and 19 for source 1.
    for (int source = 0; source < 2; ++source)
    {
        SimulationComponent panel (params (), source);
        // Builds one row from a labelled box: its caption, its slider's binding and tooltip, and
        // the modulation button passed with it.
        const auto box = [] (ControlBox<float>& b, const ModButton& mod) -> Actual {
            return { b.caption.getText (), boundId (b.slider), b.slider.getTooltip (), &mod };
        };

        // The radios carry no caption text, so an empty caption goes in their place.
        expectRows (expected,
            { { panel.speedKnob.caption.getText (), boundId (panel.speedKnob.slider),
                  panel.speedKnob.slider.getTooltip (), &panel.speedModButton },
                { panel.linkButton.getButtonText (), boundId (panel.linkButton), panel.linkButton.getTooltip (),
                    nullptr },
                { panel.reverseButton.getButtonText (), boundId (panel.reverseButton),
                    panel.reverseButton.getTooltip (), &panel.reverseModButton },
                { {}, boundId (panel.framerateRadio), panel.framerateRadio.tooltip, nullptr },
                { {}, boundId (panel.hamiltonianRadio), panel.hamiltonianRadio.tooltip, nullptr },
                box (panel.kineticBox, panel.kineticModButton), box (panel.potentialBox, panel.potentialModButton) },
            source);

        // Framerate offers three options stacked vertically with no caption of its own.
        EXPECT_EQ (optionTexts (panel.framerateRadio), juce::StringArray ("H", "M", "L"));
        EXPECT_TRUE (panel.framerateRadio.vertical && !panel.framerateRadio.showCaption);
        EXPECT_EQ (optionTexts (panel.hamiltonianRadio), juce::StringArray ("K", "P"));
        EXPECT_TRUE (panel.hamiltonianRadio.vertical);
    }
}

TEST_F (SimulationPanel, LayoutAtTheBaseSize)
{
    SimulationComponent panel (params (), 0);
    // simulationArea is the 194 × 125 area the source panel gives this panel at the base body
    // size.
    panel.setBounds (simulationArea);

    // These widths depend on the font, so they are measured instead of hard-coded.
    const auto rw = buttonWidth ("Reverse"), lw = buttonWidth ("Link");
    const auto bw = panel.kineticBox.getPreferredWidth (), bw2 = panel.potentialBox.getPreferredWidth ();
    // ASSERT rather than EXPECT: the placement rows below assume a box height of 46, so they are
    // skipped if it differs.
    ASSERT_EQ (panel.kineticBox.getPreferredHeight (), 46);
    ASSERT_EQ (panel.speedKnob.caption.getPreferredHeight (), 16);

    // Link sits centred under Reverse: x = 109 + rw/2 − lw/2. Reverse's modulation button sits 5
    // px right of the button. Kinetic and potential share a spot centred on x 70, and their
    // modulation buttons share one too, because only one strength is shown at a time.
    expectPlacements ({
        { "framerateRadio", panel.framerateRadio, { 4, 4, 26, 68 } },
        { "speedKnob", panel.speedKnob, { 45, 2, 50, 70 } },
        { "speedModButton", panel.speedModButton, { 99, 56, 15, 15 } },
        { "reverseButton", panel.reverseButton, { 109, 9, rw, 26 } },
        { "reverseModButton", panel.reverseModButton, { 109 + rw + 5, 15, 15, 15 } },
        { "linkButton", panel.linkButton, { 109 + rw / 2 - lw / 2, 38, lw, 26 } },
        { "hamiltonianRadio", panel.hamiltonianRadio, { 4, 79, 26, 45 } },
        { "kineticBox", panel.kineticBox, { 70 - bw / 2, 76, bw, 46 } },
        { "kineticModButton", panel.kineticModButton, { 99, 101, 15, 15 } },
        { "potentialBox", panel.potentialBox, { 70 - bw2 / 2, 76, bw2, 46 } },
        { "potentialModButton", panel.potentialModButton, { 99, 101, 15, 15 } },
    });
}

TEST_F (SimulationPanel, HamiltonianRadioSwapsTheStrengthShownAndTouchesNoParameter)
{
    // Source 1, so the strength parameters carry the "II" suffix.
    SimulationComponent panel (params (), 1);
    // Recorded so that the page switches can be shown to leave both values alone.
    const auto kinetic = parameter ("kineticStrength_II").getValue ();
    const auto potential = parameter ("potentialStrength_II").getValue ();

    struct Case
    {
        int page;
        bool kineticShown, potentialShown;
    };
    // Page 1 comes twice to cover a repeat of the current page, and page 5, which does not exist,
    // must hide both strengths.
    for (const auto& c : { Case { 0, true, false }, Case { 1, false, true }, Case { 1, false, true },
             Case { 0, true, false }, Case { 5, false, false } })
    {
        panel.showHamiltonianPage (c.page);
        SCOPED_TRACE (c.page);
        EXPECT_EQ (panel.kineticBox.isVisible (), c.kineticShown);
        EXPECT_EQ (panel.kineticModButton.isVisible (), c.kineticShown);
        EXPECT_EQ (panel.potentialBox.isVisible (), c.potentialShown);
        EXPECT_EQ (panel.potentialModButton.isVisible (), c.potentialShown);
    }
    // The same raw values as before all the page switches.
    EXPECT_EQ (parameter ("kineticStrength_II").getValue (), kinetic);
    EXPECT_EQ (parameter ("potentialStrength_II").getValue (), potential);

    // The radio's own button reaches the page switch.
    panel.showHamiltonianPage (0);
    // Button 1 ("P") must reach showHamiltonianPage. The click is delivered through the message
    // loop, hence the run before the check.
    panel.hamiltonianRadio.buttons[1]->triggerClick ();
    runMessageLoop (5);
    EXPECT_TRUE (panel.potentialBox.isVisible ());
}

TEST_F (SimulationPanel, FramerateWarningFollowsTheUsersPicksOnly)
{
    SimulationComponent panel (params (), 0);
    // The framerate radio's accent starts as the source's colour, fully opaque.
    const auto sourceColour = palettePink.withAlpha ((juce::uint8)255);
    EXPECT_EQ (panel.framerateRadio.lnf.accent, sourceColour);

    // Automation moves the selection but leaves the colour.
    set ("simFramerate_I", 0.0f);
    // An automated change to "H" (index 0) updates the selection but must not bring up the warning
    // colour.
    runMessageLoop (5);
    EXPECT_EQ (panel.framerateRadio.getSelectedIndex (), 0);
    EXPECT_EQ (panel.framerateRadio.lnf.accent, sourceColour);

    // A click on "H" sets the parameter and warns; "M" restores the source colour.
    set ("simFramerate_I", 2.0f);
    // Moves to "L" first so that the click on "H" below is a real change.
    runMessageLoop (5);
    panel.framerateRadio.buttons[0]->triggerClick ();
    runMessageLoop (5);
    // Converts the normalised value back to the option index: 0 is "H".
    EXPECT_EQ ((int)parameter ("simFramerate_I").convertFrom0to1 (parameter ("simFramerate_I").getValue ()), 0);
    // Only a user's pick of "H" turns the accent to the warning colour.
    EXPECT_EQ (panel.framerateRadio.lnf.accent, juce::Colour (0xFFFF6666));

    // Picking "M" returns the accent to the source colour.
    panel.framerateRadio.buttons[1]->triggerClick ();
    runMessageLoop (5);
    EXPECT_EQ (panel.framerateRadio.lnf.accent, sourceColour);
}

//==============================================================================
TEST_F (ReinitPanel, BindsEveryControlOfItsTable)
{
    // The title is unbound and has no tooltip. Only the synced rate knob carries a modulation
    // base, 15.
    const Expected expected[] = {
        { "titleLabel", "Reinitialize", nullptr, "" },
        { "legatoToggle", "Legato", "legatoReinit_",
            "(Legato Reinit) When disabled legato notes won't reinitialize their quantum state" },
        { "autoToggle", "Auto", "autoReinit_",
            "(Auto Reinit) When enabled the quantum state will be automatically reinitialized at the set interval" },
        { "syncButton", "Sync", "autoReinitSync_",
            "(Auto Reinit Sync) When enabled auto reinit intervals will be in synced note divisions" },
        { "rateMsKnob", "Rate", "autoReinitTimeMs_", "(Auto Time MS) Time in ms for the auto reinit interval" },
        { "rateSyncKnob", "Rate", "autoReinitTimeSync_",
            "(Auto Time Sync) Time in synced note divisions for the auto reinit interval", 15 },
    };

    for (int source = 0; source < 2; ++source)
    {
        ReinitComponent panel (params (), source);
        // Builds a row from a toggle. Toggles never have a modulation button.
        const auto toggle = [] (ControlBool& b) -> Actual {
            return { b.getButtonText (), boundId (b), b.getTooltip (), nullptr };
        };

        // The one modulation button serves whichever rate knob is shown; the table lists it with the last.
        expectRows (expected,
            { { panel.titleLabel.getText (), {}, {}, nullptr }, toggle (panel.legatoToggle), toggle (panel.autoToggle),
                toggle (panel.syncButton),
                { panel.rateMsKnob.caption.getText (), boundId (panel.rateMsKnob.slider),
                    panel.rateMsKnob.slider.getTooltip (), nullptr },
                { panel.rateSyncKnob.caption.getText (), boundId (panel.rateSyncKnob.slider),
                    panel.rateSyncKnob.slider.getTooltip (), &panel.rateModButton } },
            source);
    }
}

TEST_F (ReinitPanel, LayoutAtTheBaseSize)
{
    ReinitComponent panel (params (), 0);
    // reinitArea is 149 × 119.
    panel.setBounds (reinitArea);

    const auto pw = panel.titleLabel.getPreferredWidth ();
    const auto tw = panel.legatoToggle.getPreferredWidth ();
    // The knob is at least 50 px wide, and wider if its caption needs more.
    const auto kw = juce::jmax (panel.rateSyncKnob.caption.getPreferredWidth (), 50);
    // Right-aligns the knob 6 px from the panel's 149 px right edge. With kw 50, kx is 93.
    const auto kx = 149 - kw - 6;

    // The modulation button sits 44 px left of the knob's centre: with kw 50, x = 93 + 25 − 29 −
    // 15 = 74. Both rate knobs share one spot, since at most one is shown.
    expectPlacements ({
        { "titleLabel", panel.titleLabel, { 74 - pw / 2, 2, pw, 16 } },
        { "legatoToggle", panel.legatoToggle, { 4, 24, tw, 26 } },
        { "autoToggle", panel.autoToggle, { 4, 54, tw, 26 } },
        { "syncButton", panel.syncButton, { 4, 89, buttonWidth ("Sync"), 26 } },
        { "rateModButton", panel.rateModButton, { kx + kw / 2 - 29 - 15, 45 + 54, 15, 15 } },
        { "rateSyncKnob", panel.rateSyncKnob, { kx, 45, kw, 70 } },
        { "rateMsKnob", panel.rateMsKnob, { kx, 45, kw, 70 } },
    });
}

TEST_F (ReinitPanel, RateControlsFollowAutoAndSyncInEitherOrder)
{
    // Source 1, so these checks use the "II" parameters.
    ReinitComponent panel (params (), 1);
    using Shown = std::array<bool, 4>; // "Sync", modulation button, synced knob, millisecond knob
    // Snapshot in the order given by the Shown alias above.
    const auto shown = [&]
    {
        return Shown { panel.syncButton.isVisible (), panel.rateModButton.isVisible (), panel.rateSyncKnob.isVisible (),
            panel.rateMsKnob.isVisible () };
    };
    // Until the editor is shown the panel has not applied the parameters, so none of the rate
    // controls are visible yet.
    EXPECT_EQ (shown (), (Shown { false, false, false, false })) << "only title, Legato and Auto at first";
    EXPECT_TRUE (panel.titleLabel.isVisible () && panel.legatoToggle.isVisible () && panel.autoToggle.isVisible ());

    struct Case
    {
        bool autoOn, syncOn, autoFirst;
        Shown expected;
    };
    // With auto off all four stay hidden whatever sync is. With auto on, Sync and the modulation
    // button show, plus exactly one knob: the synced one if sync is on, the millisecond one if it
    // is off. Each pair is run in both orders.
    const Case cases[] = {
        { false, true, true, { false, false, false, false } },
        { false, true, false, { false, false, false, false } },
        { false, false, true, { false, false, false, false } },
        { false, false, false, { false, false, false, false } },
        { true, true, true, { true, true, true, false } },
        { true, true, false, { true, true, true, false } },
        { true, false, true, { true, true, false, true } },
        { true, false, false, { true, true, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("auto ") + (c.autoOn ? "on" : "off") + ", sync " + (c.syncOn ? "on" : "off")
            + (c.autoFirst ? ", auto first" : ", sync first"));

        // From the opposite of both, so that each step is a change.
        set ("autoReinit_II", c.autoOn ? 0.0f : 1.0f);
        // Together with the line above, this starts from the opposite values so that each later
        // set is a change and notifies the panel.
        set ("autoReinitSync_II", c.syncOn ? 0.0f : 1.0f);

        const auto setAuto = [&] { set ("autoReinit_II", c.autoOn ? 1.0f : 0.0f); };
        const auto setSync = [&] { set ("autoReinitSync_II", c.syncOn ? 1.0f : 0.0f); };
        // The order of the two changes must not matter to the final state.
        if (c.autoFirst)
        {
            setAuto ();
            setSync ();
        }
        else
        {
            setSync ();
            setAuto ();
        }
        // No message loop runs between the sets and this check, so the panel must update its
        // visibility during the calls to set.
        EXPECT_EQ (shown (), c.expected);
    }
}

TEST_F (ReinitPanel, StartsFromTheParametersOnlyOnceTheEditorShows)
{
    // Set before the panel exists, so the panel has no change event to react to.
    set ("autoReinit_I", 1.0f);
    set ("autoReinitSync_I", 0.0f);
    ReinitComponent panel (params (), 0);
    // Building the panel alone does not apply the parameters.
    EXPECT_FALSE (panel.rateMsKnob.isVisible ());

    // Showing the editor applies the current values: auto is on and sync is off, so Sync and the
    // millisecond knob appear but the synced knob does not.
    params ().setEditorShowing (true);
    EXPECT_TRUE (panel.syncButton.isVisible ());
    EXPECT_TRUE (panel.rateMsKnob.isVisible ());
    EXPECT_FALSE (panel.rateSyncKnob.isVisible ());
    params ().setEditorShowing (false);
}
