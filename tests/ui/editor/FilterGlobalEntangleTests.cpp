/*
 * Checks that the filter, global and entangle panels bind each control to the right parameter,
 * caption and tooltip, give their modulation buttons the right targets, and place every child at
 * fixed bounds. Each test gets a fresh processor and its Params from the fixture, and builds
 * panels on those Params. The entangle tests set the mode in three ways: directly, through the
 * parameter on the test thread, and from a worker thread. A change made on a worker thread reaches
 * the panel only when the message loop runs, and it is dropped if the panel has been destroyed by
 * then.
 */
#include "ControlCensus.h"

#include "ui/controls/Theme.h"
#include "ui/editor/EntangleComponent.h"
#include "ui/editor/FilterComponent.h"
#include "ui/editor/GlobalComponent.h"

#include <thread>

using namespace ControlCensus;

namespace
{
    struct FilterGlobalEntangle : ::testing::Test
    {
        // The processor is declared first so that it is built before the params reference below is
        // bound to it.
        std::unique_ptr<QuiravelmontAudioProcessor> processor = makeProcessor();
        Params& params = processor->getParams();

        // Takes a plain value, converts it to the parameter's 0..1 range and sets it from a
        // separate thread. The join means the change has been made, but whatever it queued for the
        // message thread has not yet run.
        void setFromOtherThread (const juce::String& id, float value)
        {
            auto* parameter = params.state().getParameter (id);
            std::thread host ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (value)); });
            host.join();
        }
    };

    using Rect = juce::Rectangle<int>;
}

TEST_F (FilterGlobalEntangle, FilterControlsBindBySuffixAndSelectTheirFiltersTargets)
{
    // The second argument picks the filter, and the expected parameter ids end in _A for 0 and _B
    // for 1.
    FilterComponent a (params, 0), b (params, 1);
    const auto typeTip = "(Filter Type) Selects the shape for the filter. The last six options (starting with LP24) are "
                         "ladder filters instead of a biquad";
    const auto cutoffTip = "(Frequency Cutoff) Frequency cutoff of the filter";
    const auto qTip = "(Q) Q or resonance of the filter";

    expectRows ({
        { "A type", describe (a.typeSelector), "shapeMode_A", "Filter A", typeTip },
        { "A cutoff", describe (a.cutoffKnob), "cutoff_A", "Cutoff", cutoffTip },
        { "A q", describe (a.qBox), "q_A", "Q", qTip },
        { "B type", describe (b.typeSelector), "shapeMode_B", "Filter B", typeTip },
        { "B cutoff", describe (b.cutoffKnob), "cutoff_B", "Cutoff", cutoffTip },
        { "B q", describe (b.qBox), "q_B", "Q", qTip },
    });

    // Each filter's cutoff and Q targets are consecutive, and filter B's pair comes straight after
    // filter A's.
    EXPECT_EQ (a.cutoffModButton.getTarget(), 32);
    EXPECT_EQ (a.qModButton.getTarget(), 33);
    EXPECT_EQ (b.cutoffModButton.getTarget(), 34);
    EXPECT_EQ (b.qModButton.getTarget(), 35);

    // The type list is the parameter's own, and both filters wear the same accent.
    EXPECT_EQ (itemTextsOf (b.typeSelector.combo),
               (juce::StringArray { "LP", "HP", "BP", "KN", "Res", "LP24", "HP12", "BP12", "LP12", "KN2", "Bell" }));
    // Combo item ids start at one, so Bell, the eleventh entry, at index 10, has id 11.
    EXPECT_EQ (b.typeSelector.combo.getItemId (10), 11);
    EXPECT_EQ (a.cutoffKnob.lnf.accent, b.cutoffKnob.lnf.accent);
    EXPECT_EQ (b.cutoffKnob.lnf.accent, paletteBlush);
    // The type selector uses the same accent colour as the knobs, forced to full opacity.
    EXPECT_EQ (b.typeSelector.lnf.accent, paletteBlush.withAlpha ((juce::uint8) 255));
}

TEST_F (FilterGlobalEntangle, GlobalControlsBindTheInstrumentsSettings)
{
    GlobalComponent global (params);
    expectRows ({
        { "spread", describe (global.spreadKnob), "stereoSpread_", "Spread",
          "(Stereo Spread) Cheap stereo spread of the signal" },
        { "drive", describe (global.driveKnob), "distortion_", "Drive", "(Drive) Simple distortion for the whole signal" },
        { "portamento", describe (global.portamentoBox), "portamento_", "Portamento",
          "(Portamento) Time in ms for the portamento pitch glide" },
    });
    // The global panel has no modulation buttons at all, so none of its settings can be a
    // modulation target.
    EXPECT_TRUE (findAll<ModButton> (global).empty());
}

TEST_F (FilterGlobalEntangle, EntangleControlsBindWithTheirCaptionsAndTargets)
{
    EntangleComponent entangle (params);
    expectRows ({
        { "mode", describe (entangle.modeRadio), "entangleMode_", "Entangle Sources",
          "(Entangle Mode) Entangles the two source oscillators I and II according to the mode" },
        { "continuous", describe (entangle.continuousToggle), "entangleContinuous_", "Continuous",
          "(Entangle Continuous) Continuously entangle the source wave functions rather than just at note on" },
        { "angle", describe (entangle.angleSlider), "entangleAngle_", "Angle",
          "(Entangle Angle) Angle of the Beam-Splitter between the two sources" },
        { "I to II", describe (entangle.abSlider), "entangleAB_", "I > II",
          "(Entangle I > II) Strength of source I's sensitivity to source II" },
        { "II to I", describe (entangle.baSlider), "entangleBA_", "II > I",
          "(Entangle II > I) Strength of source II's sensitivity to source I" },
    });

    EXPECT_EQ (entangle.angleLabel.getText(), "Angle");
    EXPECT_EQ (entangle.abLabel.getText(), "I to II");
    EXPECT_EQ (entangle.baLabel.getText(), "II to I");
    // The entangle targets continue from the filters' last target, 35.
    EXPECT_EQ (entangle.angleModButton.getTarget(), 36);
    EXPECT_EQ (entangle.abModButton.getTarget(), 37);
    EXPECT_EQ (entangle.baModButton.getTarget(), 38);

    juce::StringArray options;
    // Reads the radio buttons' texts in order, so the comparison checks the order of the options
    // as well as their names.
    for (auto* button : entangle.modeRadio.buttons)
        options.add (button->getButtonText());
    EXPECT_EQ (options, (juce::StringArray { "Off", "Beam", "Cross" }));

    // The entangle sliders draw in the second look, horizontally, without their own caption.
    for (auto* slider : { &entangle.angleSlider, &entangle.abSlider, &entangle.baSlider })
    {
        // Each entangle slider draws with its own lnfb member, not with the default look.
        EXPECT_EQ (&slider->slider.getLookAndFeel(), &slider->lnfb);
        EXPECT_EQ (slider->slider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_FALSE (slider->showCaption);
    }
}

TEST_F (FilterGlobalEntangle, LayoutsAtTheSizesOfA1035By690Body)
{
    FilterComponent filter (params, 1);
    filter.setBounds (0, 0, 195, 125);
    // A knob is as wide as its caption prefers, but never narrower than 50.
    const auto cutoffWidth = std::max (filter.cutoffKnob.caption.getPreferredWidth(), 50);

    GlobalComponent global (params);
    global.setBounds (0, 0, 150, 125);
    const auto spreadWidth = std::max (global.spreadKnob.caption.getPreferredWidth(), 50);
    const auto driveWidth = std::max (global.driveKnob.caption.getPreferredWidth(), 50);
    const auto portamentoWidth = std::max (global.portamentoBox.caption.getPreferredWidth(), 50);

    EntangleComponent entangle (params);
    entangle.setBounds (0, 0, 223, 148);
    // The sliders start after the label: label x 31, plus an 8 pixel gap, plus the label's width.
    const auto xs = 31 + 8 + entangle.angleLabel.getPreferredWidth();

    // The angle row and the I-to-II row share the same y, because only one mode's controls are
    // visible at a time. Portamento is centred on x 75, half of the 150 wide panel: a width of 60
    // gives x 45.
    const std::vector<std::tuple<const char*, juce::Component*, Rect>> cases {
        { "filter type", &filter.typeSelector, { 43, 2, 68, 46 } },
        { "filter cutoff", &filter.cutoffKnob, { 121, 2, cutoffWidth, 70 } },
        { "filter cutoff mod", &filter.cutoffModButton, { 175, 56, 15, 15 } },
        { "filter q", &filter.qBox, { 121, 76, 50, 46 } },
        { "filter q mod", &filter.qModButton, { 175, 101, 15, 15 } },

        { "spread", &global.spreadKnob, { 9, 2, spreadWidth, 70 } },
        { "drive", &global.driveKnob, { 91, 2, driveWidth, 70 } },
        { "portamento", &global.portamentoBox, { 75 - portamentoWidth / 2, 76, portamentoWidth, 46 } },

        { "mode", &entangle.modeRadio, { 51, 4, 165, 46 } },
        { "angle label", &entangle.angleLabel, { 31, 56, entangle.angleLabel.getPreferredWidth(), 21 } },
        { "angle slider", &entangle.angleSlider, { xs, 58, 113, 21 } },
        { "angle mod", &entangle.angleModButton, { xs + 120, 61, 15, 15 } },
        { "continuous", &entangle.continuousToggle, { 31, 89, entangle.continuousToggle.getPreferredWidth(), 26 } },
        { "I to II label", &entangle.abLabel, { 31, 56, entangle.abLabel.getPreferredWidth(), 21 } },
        { "I to II slider", &entangle.abSlider, { xs, 58, 113, 21 } },
        { "I to II mod", &entangle.abModButton, { xs + 120, 61, 15, 15 } },
        { "II to I label", &entangle.baLabel, { 31, 87, entangle.baLabel.getPreferredWidth(), 21 } },
        { "II to I slider", &entangle.baSlider, { xs, 89, 113, 21 } },
        { "II to I mod", &entangle.baModButton, { xs + 120, 92, 15, 15 } },
    };
    // The name is streamed into each failure message, so a mismatch says which control it was.
    for (const auto& [name, component, expected] : cases)
        EXPECT_EQ (component->getBounds(), expected) << name;
}

TEST_F (FilterGlobalEntangle, EntangleModeShowsOnlyTheControlsOfItsMode)
{
    EntangleComponent entangle (params);
    const std::vector<juce::Component*> beam { &entangle.angleLabel, &entangle.angleSlider, &entangle.angleModButton,
                                               &entangle.continuousToggle };
    const std::vector<juce::Component*> cross { &entangle.abLabel, &entangle.abSlider, &entangle.abModButton,
                                                &entangle.baLabel, &entangle.baSlider, &entangle.baModButton };
    // The mode radio must stay visible in every state, whichever set of controls is hidden.
    auto expectShown = [&] (bool beamShown, bool crossShown, const char* when) {
        for (auto* c : beam)
            EXPECT_EQ (c->isVisible(), beamShown) << when;
        for (auto* c : cross)
            EXPECT_EQ (c->isVisible(), crossShown) << when;
        EXPECT_TRUE (entangle.modeRadio.isVisible()) << when;
    };

    // Nothing is shown until a mode arrives (the editor pushes it when it is shown).
    expectShown (false, false, "built");

    // The modes are applied in order, and only the state after the last one is checked.
    struct Case
    {
        std::vector<int> modes;
        bool beamShown, crossShown;
    };
    // { 1, 2, 1 } ends on Beam, so only the beam set shows. The out-of-range modes 3 and -1 hide
    // both sets, just as Off (0) does.
    const Case cases[] = {
        { { 0 }, false, false },
        { { 1 }, true, false },
        { { 2 }, false, true },
        { { 1, 2, 1 }, true, false },
        { { 2, 0 }, false, false },
        { { 1, 3 }, false, false },
        { { 2, -1 }, false, false },
    };
    for (const auto& c : cases)
    {
        for (auto mode : c.modes)
            entangle.entangleModeChanged (mode);
        // Labels each failure with the last mode applied.
        expectShown (c.beamShown, c.crossShown, juce::String (c.modes.back()).toRawUTF8());
    }

    // Through the parameter, as a user or a state load sets it on the message thread.
    params.state().getParameter ("entangleMode_")->setValueNotifyingHost (1.0f);
    // A normalized 1.0 is the top of the three choices, Cross. Set on the message thread, it takes
    // effect without running the loop.
    expectShown (false, true, "parameter at Cross");
}

TEST_F (FilterGlobalEntangle, EntangleModeFromAnotherThreadArrivesThroughTheMessageLoopAndNeverAfterThePanel)
{
    // Building the panel must register exactly one callback on the mode handle, and destroying it
    // must remove that callback again.
    const auto callbacksBefore = params.handles.entangleMode_->getNumCallbacks();
    auto entangle = std::make_unique<EntangleComponent> (params);
    EXPECT_EQ (params.handles.entangleMode_->getNumCallbacks(), callbacksBefore + 1);
    setFromOtherThread ("entangleMode_", 1.0f);
    // The worker thread's change is only queued; the panel stays unchanged until the message loop
    // runs.
    EXPECT_FALSE (entangle->angleSlider.isVisible()) << "the reaction waits for the message thread";
    runMessageLoop();
    EXPECT_TRUE (entangle->angleSlider.isVisible());
    EXPECT_TRUE (entangle->continuousToggle.isVisible());

    // Cross is queued, then the panel is destroyed before the queue is drained.
    setFromOtherThread ("entangleMode_", 2.0f);
    entangle.reset();
    EXPECT_EQ (params.handles.entangleMode_->getNumCallbacks(), callbacksBefore);
    // No pending change is delivered after the panel is gone, which shows the queued one was
    // dropped with it.
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending(), 0) << "a reaction reached the panel that is gone";
    setFromOtherThread ("entangleMode_", 0.0f);
    EXPECT_EQ (MessageThreadHandOffBase::deliverAllPending(), 0);
    // With no panel listening, the parameter itself still takes the new index.
    EXPECT_EQ (params.handles.entangleMode_->getIndex(), 0);
}
