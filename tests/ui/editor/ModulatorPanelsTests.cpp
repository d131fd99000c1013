/*
 * Checks the modulator panels against live parameters. Each LFO and envelope page is built for one
 * index and must bind its controls to that index's parameters, captions and tooltips. The combined
 * modulation panel must switch pages with its two selectors, start every new panel on the first
 * pages, and lay everything out at fixed bounds. The fixture owns a processor and reads and writes
 * parameters by ID in real units, so a test can set a value through the host path and read it back
 * after a click. Two tests cover threading: an off-thread sync change swaps the rate knobs only
 * once the message loop runs, and a destroyed page removes its callback so a late value reaches
 * nothing.
 */
#include "ControlCensus.h"

#include "ui/controls/ControlTestFixture.h"
#include "ui/controls/Theme.h"
#include "ui/editor/ModulationComponent.h"

#include <thread>

using namespace ControlCensus;

namespace
{
    // Every test gets a fresh processor, so parameter values set in one test never carry into the
    // next.
    struct ModulatorPanels : ::testing::Test
    {
        // Declared before params so it is constructed first; params refers into this processor for
        // the fixture's whole life.
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor();
        Params& params = processor->getParams();

        juce::RangedAudioParameter& parameter (const juce::String& id) { return *params.state().getParameter (id); }
        // Reads the value in the parameter's real range by converting the normalised 0..1 value
        // back, so a reps count of 9 reads as 9.0 rather than as a fraction.
        float value (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
        // Takes a real-range value, normalises it and notifies the host, the same path host
        // automation takes, so any attached control follows the change.
        void set (const juce::String& id, float v) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (v)); }
    };

    // Lists a radio control's button captions in button order, so a selector can be compared with
    // a plain StringArray.
    juce::StringArray optionsOf (ControlRadioBase& radio)
    {
        juce::StringArray options;
        for (auto* button : radio.buttons)
            options.add (button->getButtonText());
        return options;
    }

    using Rect = juce::Rectangle<int>;
}

TEST_F (ModulatorPanels, LfoPagesBindTheirOwnLfoAndSelectItsRateTarget)
{
    // The page index is 0-based while parameter IDs carry a 1-based suffix, so index 0 must bind
    // lfoMode_1, lfoSync_1 and the rest.
    for (int index = 0; index < 2; ++index)
    {
        ModLFOComponent page (params, index);
        const auto n = juce::String (index + 1);
        SCOPED_TRACE ("LFO " + n);
        const auto ids = [&n] (const char* base) { return (juce::String (base) + n); };
        const auto shape = ids ("lfoMode_"), sync = ids ("lfoSync_"), hz = ids ("lfoFreqHz_"), synced = ids ("lfoFreqSync_"),
                   retrig = ids ("lfoRetrig_"), phase = ids ("lfoPhaseOffset_");

        // Each row pairs a control with the parameter ID, caption and tooltip it must show.
        expectRows ({
            { "shape", describe (page.shapeSelector), shape.toRawUTF8(), "Shape",
              "(LFO Shape) Shape of the LFO, including a perlin noise option (the last option)" },
            { "sync", describe (page.syncButton), sync.toRawUTF8(), "Sync",
              "(LFO Sync) Uses synced note divisions instead of free Hz for the LFO rate" },
            { "rate Hz", describe (page.rateHzKnob), hz.toRawUTF8(), "Rate", "(Freq Hz) LFO frequency in Hz" },
            { "rate synced", describe (page.rateSyncKnob), synced.toRawUTF8(), "Rate",
              "(Freq Sync) LFO frequency in synced note divisions" },
            { "retrig", describe (page.retrigButton), retrig.toRawUTF8(), "Retrig",
              "(LFO Retrig) On a new voice the LFO resets to its initial phase" },
            { "phase", describe (page.phaseBox), phase.toRawUTF8(), "Phase",
              "(Phase Offset) Starting phase offset of the LFO" },
        });
        // The rate modulation button targets 39 for LFO 1 and 40 for LFO 2, one target per LFO.
        EXPECT_EQ (page.rateModButton.getTarget(), 39 + index);
        const juce::StringArray shapes { "Sine", "Ramp", "Tri", "Rect", "Noise", "AWF1", "AWF2", "AWF3", "Perlin" };
        EXPECT_EQ (itemTextsOf (page.shapeSelector.combo), shapes);
        // Item IDs are 1-based: Perlin, the ninth item at index 8, has ID 9.
        EXPECT_EQ (page.shapeSelector.combo.getItemId (8), 9);

        // Every shape shows its icon: in the accent in the box, white in the list.
        const auto& look = page.shapeSelector.lnf;
        EXPECT_TRUE (look.hasIcons);
        for (const auto& shapeName : shapes)
        {
            EXPECT_NE (look.findIcon (look.accentIconList, shapeName), nullptr) << shapeName;
            EXPECT_NE (look.findIcon (look.whiteIconList, shapeName), nullptr) << shapeName;
        }
    }
}

TEST_F (ModulatorPanels, EnvelopePagesBindTheirOwnEnvelope)
{
    const auto reps = "(Env Repetitions) Repetitions of the modulator ADSR envelope. Highest value is infinite "
                      "repetitions (looping)";
    for (int index = 0; index < 2; ++index)
    {
        ModEnvComponent page (params, index);
        const auto n = juce::String (index + 1);
        SCOPED_TRACE ("Env " + n);
        const auto id = [&n] (const char* base) { return (juce::String (base) + n); };
        const juce::String ids[] = { id ("envLegato_"), id ("envAttack_"), id ("envDecay_"), id ("envSustain_"),
                                     id ("envRelease_"), id ("envReps_") };

        // The reps row expects an empty caption because that box shows none of its own.
        expectRows ({
            { "legato", describe (page.legatoButton), ids[0].toRawUTF8(), "Legato",
              "(Env Legato) Enables legato retrigger of envelope" },
            { "attack", describe (page.attackSlider), ids[1].toRawUTF8(), "A",
              "(Env Attack) Attack of the modulator ADSR envelope" },
            { "decay", describe (page.decaySlider), ids[2].toRawUTF8(), "D",
              "(Env Decay) Decay of the modulator ADSR envelope" },
            { "sustain", describe (page.sustainSlider), ids[3].toRawUTF8(), "S",
              "(Env Sustain) Sustain of the modulator ADSR envelope" },
            { "release", describe (page.releaseSlider), ids[4].toRawUTF8(), "R",
              "(Env Release) Release of the modulator ADSR envelope" },
            { "reps (own caption hidden)", describe (page.repsBox), ids[5].toRawUTF8(), "", reps },
        });
        // The reps caption comes from this separate label instead.
        EXPECT_EQ (page.repsLabel.getText(), "Reps");
        for (auto* slider : { &page.attackSlider, &page.decaySlider, &page.sustainSlider, &page.releaseSlider })
            EXPECT_EQ (slider->slider.getSliderStyle(), juce::Slider::LinearVertical);
        // An envelope page holds no modulation button at all, unlike the LFO page with its rate
        // button.
        EXPECT_TRUE (findAll<ModButton> (page).empty());
    }
}

TEST_F (ModulatorPanels, RepsBoxReturnsToTheParametersWholeDefault)
{
    // Index 1 is the second envelope, hence envReps_2 below.
    ModEnvComponent page (params, 1);
    // Gives the page a size so its layout places the reps slider and the simulated click has
    // somewhere to land.
    page.setBounds (0, 0, 191, 118);
    set ("envReps_2", 9.0f);
    // Stops here if 9 did not reach the slider through the parameter, since the reset below must
    // start from a non-default value.
    ASSERT_EQ (juce::roundToInt (page.repsBox.slider.getValue()), 9);

    // Alt with a left click resets the parameter to its default of 0 repetitions.
    clickWithMouse (page.repsBox.slider, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (value ("envReps_2"), 0.0f);

    // A second non-default value, so the double-click reset is seen on its own.
    set ("envReps_2", 4.0f);
    auto& slider = page.repsBox.slider;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    // The event carries a click count of 2 at the slider centre and is passed to the double-click
    // handler directly.
    slider.mouseDoubleClick (mouseEventAt (slider, centre, juce::ModifierKeys::leftButtonModifier, centre, 2));
    EXPECT_EQ (value ("envReps_2"), 0.0f);
}

TEST_F (ModulatorPanels, SyncChoosesTheRateKnobFromTheStartAndOnEveryChange)
{
    // Set before either page exists, so the first page must read sync while it is being
    // constructed rather than from a change.
    set ("lfoSync_1", 1.0f);
    ModLFOComponent first (params, 0);
    ModLFOComponent second (params, 1);
    EXPECT_TRUE (first.rateSyncKnob.isVisible()) << "an LFO that is synced shows the synced knob at once";
    EXPECT_FALSE (first.rateHzKnob.isVisible());
    EXPECT_TRUE (second.rateHzKnob.isVisible());
    EXPECT_FALSE (second.rateSyncKnob.isVisible());

    // The Sync button swaps the knobs in place; the modulation button stays.
    first.setBounds (0, 0, 148, 124);
    // The click turns sync off for LFO 1 only; the second page keeps its own state.
    clickWithMouse (first.syncButton);
    EXPECT_EQ (value ("lfoSync_1"), 0.0f);
    EXPECT_TRUE (first.rateHzKnob.isVisible());
    EXPECT_FALSE (first.rateSyncKnob.isVisible());
    // Both rate knobs share one slot, so the swap never moves the rate control on screen.
    EXPECT_EQ (first.rateHzKnob.getBounds(), first.rateSyncKnob.getBounds());
    EXPECT_TRUE (first.rateModButton.isVisible());
    EXPECT_TRUE (second.rateHzKnob.isVisible()) << "the other LFO is not touched";

    // From the audio thread the swap waits for the message thread.
    std::thread automation ([this] { set ("lfoSync_1", 1.0f); });
    // The thread has finished setting sync, but the page has not reacted yet because the swap is
    // queued for the message thread.
    automation.join();
    EXPECT_TRUE (first.rateHzKnob.isVisible());
    // Delivers the queued swap.
    runMessageLoop();
    EXPECT_TRUE (first.rateSyncKnob.isVisible());
    EXPECT_FALSE (first.rateHzKnob.isVisible());
    EXPECT_TRUE (first.rateModButton.isVisible());
}

TEST_F (ModulatorPanels, LfoPageLeavesNoCallbackBehindAndIgnoresLateValues)
{
    // Counts callbacks on LFO 1's sync handle relative to the count before the page exists, so
    // callbacks held elsewhere do not matter.
    auto* sync = params.handles.modulators.lfos[0].sync;
    const auto before = sync->getNumCallbacks();
    auto page = std::make_unique<ModLFOComponent> (params, 0);
    // Constructing the page adds exactly one callback.
    EXPECT_EQ (sync->getNumCallbacks(), before + 1);

    // The value is set and its reaction queued while the page still exists; the page is then
    // destroyed before the queue is delivered.
    std::thread automation ([this] { set ("lfoSync_1", 1.0f); });
    automation.join();
    page.reset();
    // Destruction removes the page's callback, bringing the count back to where it was.
    EXPECT_EQ (sync->getNumCallbacks(), before);
    runMessageLoop(); // the pending value must reach nothing
}

TEST_F (ModulatorPanels, SelectorsChooseThePagesAndEveryNewPanelStartsOnTheFirst)
{
    {
        // This panel lives only in this block, so it is destroyed, with both selectors moved to
        // page 2, before the next panel is built.
        ModulationComponent panel (params);
        EXPECT_EQ (panel.lfoLabel.getText(), "LFO");
        EXPECT_EQ (panel.envLabel.getText(), "Env");
        EXPECT_EQ (optionsOf (panel.lfoSelector), (juce::StringArray { "1", "2" }));
        EXPECT_EQ (optionsOf (panel.envSelector), (juce::StringArray { "1", "2" }));
        EXPECT_EQ (panel.lfoSelector.tooltip, "Selects the LFO settings to display");
        EXPECT_EQ (panel.envSelector.tooltip, "Selects the Envelope settings to display");
        EXPECT_EQ (panel.lfoSelector.parameter, nullptr) << "which page is shown is editor state";

        // Bounds give the selector buttons an area for the simulated clicks to land in.
        panel.setBounds (0, 0, 353, 168);
        clickWithMouse (*panel.lfoSelector.buttons[1]);
        EXPECT_FALSE (panel.lfoPages[0].isVisible());
        EXPECT_TRUE (panel.lfoPages[1].isVisible());
        EXPECT_TRUE (panel.envPages[0].isVisible()) << "the envelope page does not follow the LFO selector";
        // After the switch, the second page's controls still bind to LFO 2's target and
        // parameters.
        EXPECT_EQ (panel.lfoPages[1].rateModButton.getTarget(), 40);
        EXPECT_EQ (describe (panel.lfoPages[1].shapeSelector).parameterID, "lfoMode_2");

        clickWithMouse (*panel.envSelector.buttons[1]);
        EXPECT_FALSE (panel.envPages[0].isVisible());
        EXPECT_TRUE (panel.envPages[1].isVisible());

        // showLfoPage and showEnvPage select pages directly, with the same visible result as the
        // selector buttons.
        panel.showLfoPage (0);
        EXPECT_TRUE (panel.lfoPages[0].isVisible());
        EXPECT_FALSE (panel.lfoPages[1].isVisible());
        panel.showEnvPage (1);
        EXPECT_TRUE (panel.envPages[1].isVisible());
    }

    // Built after the first panel switched to page 2 and was destroyed; starting on page 1 shows
    // that the choice was not kept anywhere shared.
    ModulationComponent next (params);
    EXPECT_TRUE (next.lfoPages[0].isVisible());
    EXPECT_FALSE (next.lfoPages[1].isVisible());
    EXPECT_TRUE (next.envPages[0].isVisible());
    EXPECT_FALSE (next.envPages[1].isVisible());
    EXPECT_EQ (next.lfoSelector.getSelectedIndex(), 0);
    EXPECT_EQ (next.envSelector.getSelectedIndex(), 0);
}

TEST_F (ModulatorPanels, LayoutsAtTheSizeOfA1035By690Body)
{
    ModulationComponent panel (params);
    // Each expected rectangle below is relative to its parent: the panel for labels, selectors and
    // pages, and the page for its own controls.
    panel.setBounds (0, 0, 353, 168);
    auto& lfo = panel.lfoPages[0];
    auto& env = panel.envPages[0];

    const auto lfoW = panel.lfoLabel.getPreferredWidth(), envW = panel.envLabel.getPreferredWidth();
    // Captioned boxes and knobs are at least 50 wide; a longer caption widens them.
    const auto phaseW = std::max (lfo.phaseBox.caption.getPreferredWidth(), 50);
    const auto rateW = std::max (lfo.rateHzKnob.caption.getPreferredWidth(), 50);
    // Retrig is its rounded text width plus 18. Sync and Legato round the text width, add 18.2 and
    // round again, so a text width of 30.4 gives 30, then 48.2, then 48.
    const auto retrigW = juce::roundToInt (textFont.getStringWidthFloat ("Retrig")) + 18;
    const auto syncW = juce::roundToInt ((float) juce::roundToInt (textFont.getStringWidthFloat ("Sync")) + 18.2f);
    const auto legatoW = juce::roundToInt ((float) juce::roundToInt (textFont.getStringWidthFloat ("Legato")) + 18.2f);
    const auto sw = std::max (21, env.attackSlider.caption.getPreferredWidth());
    // The four sliders sit against the right of the 191-wide envelope page, 2 pixels in: with sw
    // at 21, x0 is 191 - 84 - 2 = 105 and release ends at 189.
    const auto x0 = 191 - 4 * sw - 2;
    const auto repsW = env.repsLabel.getPreferredWidth();

    // Captions are centred on a fixed x, so an LFO caption 24 wide starts at 279 - 12 = 267. Both
    // pages of each kind share one rectangle, and both kinds end at the panel's bottom (44 + 124
    // and 50 + 118 both give 168); the LFO pages also end at its right edge (205 + 148 = 353).
    const std::vector<std::tuple<const char*, juce::Component*, Rect>> cases {
        { "LFO caption", &panel.lfoLabel, { 279 - lfoW / 2, 2, lfoW, 16 } },
        { "LFO selector", &panel.lfoSelector, { 258, 22, 43, 21 } },
        { "LFO page 1", &panel.lfoPages[0], { 205, 44, 148, 124 } },
        { "LFO page 2", &panel.lfoPages[1], { 205, 44, 148, 124 } },
        { "Env caption", &panel.envLabel, { 155 - envW / 2, 2, envW, 16 } },
        { "Env selector", &panel.envSelector, { 134, 22, 43, 21 } },
        { "Env page 1", &panel.envPages[0], { 0, 50, 191, 118 } },
        { "Env page 2", &panel.envPages[1], { 0, 50, 191, 118 } },

        { "shape", &lfo.shapeSelector, { 4, 0, 60, 46 } },
        { "phase", &lfo.phaseBox, { 117 - phaseW / 2, 0, phaseW, 46 } },
        { "rate Hz", &lfo.rateHzKnob, { 9, 50, rateW, 70 } },
        { "rate synced", &lfo.rateSyncKnob, { 9, 50, rateW, 70 } },
        { "rate mod", &lfo.rateModButton, { 63, 104, 15, 15 } },
        { "retrig", &lfo.retrigButton, { 117 - retrigW / 2, 60, retrigW, 26 } },
        { "sync", &lfo.syncButton, { 117 - syncW / 2, 93, syncW, 26 } },

        { "attack", &env.attackSlider, { x0, 0, sw, 113 } },
        { "decay", &env.decaySlider, { x0 + sw, 0, sw, 113 } },
        { "sustain", &env.sustainSlider, { x0 + 2 * sw, 0, sw, 113 } },
        { "release", &env.releaseSlider, { x0 + 3 * sw, 0, sw, 113 } },
        { "legato", &env.legatoButton, { 76 - legatoW / 2, 59, legatoW, 26 } },
        { "reps", &env.repsBox, { 51, 88, 50, 26 } },
        { "reps caption", &env.repsLabel, { 45 - repsW, 93, repsW, 16 } },
    };
    // Each mismatch is reported with the control's name.
    for (const auto& [name, component, expected] : cases)
        EXPECT_EQ (component->getBounds(), expected) << name;
}
