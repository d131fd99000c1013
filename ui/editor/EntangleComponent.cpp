/*
 * Builds the entangle panel: a horizontal mode radio bound to "entangleMode_", plus two sets of
 * hidden controls. The first set is the angle row and the continuous toggle; the second is the two
 * strength rows. The constructor creates the rows through setUpSliderRow and subscribes to the
 * mode parameter. Each mode change is posted through modeHandOff, so entangleModeChanged runs on
 * the message thread and switches which set is visible. Because only one set shows at a time,
 * resized stacks both sets on the same rows. The destructor removes the subscription.
 */
#include "ui/editor/EntangleComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"
#include "ui/controls/Theme.h"

namespace
{
    using Layout::r;

    // Mode values compared in entangleModeChanged; any other value hides both control sets.
    constexpr int beamMode = 1;
    constexpr int crossMode = 2;
}

EntangleComponent::EntangleComponent (Params& p)
    : params (p)
    , angleModButton (p.modulatorParams)
    , abModButton (p.modulatorParams)
    , baModButton (p.modulatorParams)
{
    const auto pc = paletteBlush;
    auto& state = params.state ();

    addAndMakeVisible (modeRadio);
    modeRadio.showCaption = true;
    modeRadio.caption.setup ("Entangle Sources", &labelFont, controlTextColour, juce::Justification::centredLeft);
    modeRadio.vertical = false;
    modeRadio.setOptions (OptionLists::entangleModeNames, 1,
                          "(Entangle Mode) Entangles the two source oscillators I and II according to the mode", {});
    modeRadio.setAccentColour (pc);
    modeRadio.attach (state, "entangleMode_");

    // Added hidden: only entangleModeChanged makes it visible, and only in beam mode.
    addChildComponent (continuousToggle);
    continuousToggle.attach (state, "entangleContinuous_");
    continuousToggle.setButtonText ("Continuous");
    continuousToggle.setTooltip (
        "(Entangle Continuous) Continuously entangle the source wave functions rather than just at note on");
    continuousToggle.lnf.accent = pc;

    // The last argument is the modulation target handed to the row's ModButton through
    // setUpSliderRow.
    setUpSliderRow (angleLabel, "Angle", angleSlider, "Angle", "entangleAngle_",
                    "(Entangle Angle) Angle of the Beam-Splitter between the two sources", angleModButton, 36);
    setUpSliderRow (abLabel, "I to II", abSlider, "I > II", "entangleAB_",
                    "(Entangle I > II) Strength of source I's sensitivity to source II", abModButton, 37);
    setUpSliderRow (baLabel, "II to I", baSlider, "II > I", "entangleBA_",
                    "(Entangle II > I) Strength of source II's sensitivity to source I", baModButton, 38);

    // The lambda captures the hand-off, not this, and only posts the mode, so the callback can
    // fire on any thread while entangleModeChanged runs later on the message thread. The returned
    // function is kept so the destructor can remove the callback.
    modeUnsubscribe
        = params.handles.entangleMode_->addCallback ([&handOff = modeHandOff] (int mode) { handOff.post (mode); });
}

EntangleComponent::~EntangleComponent ()
{
    // Guarded because calling an empty std::function throws std::bad_function_call.
    if (modeUnsubscribe)
        modeUnsubscribe ();
}

// Adds a label, slider and mod button as hidden children, binds the slider to parameterID in the
// params state, and gives all three the same accent colour.
void EntangleComponent::setUpSliderRow (ControlLabel& label, const juce::String& labelText,
                                        ControlSlider<float>& slider, const juce::String& sliderText,
                                        const juce::String& parameterID, const juce::String& tooltip,
                                        ModButton& modButton, int modTarget)
{
    const auto pc = paletteBlush;

    addChildComponent (label);
    label.setup (labelText, &labelFont, controlTextColour, juce::Justification::centredLeft);

    addChildComponent (slider);
    slider.slider.attach (params.state (), parameterID);
    slider.setup (sliderText, tooltip, pc, false, false);
    // Points the inner slider at the wrapper's own lnfb look-and-feel, skipping the call when it
    // already uses it.
    if (&slider.slider.getLookAndFeel () != &slider.lnfb)
        slider.slider.setLookAndFeel (&slider.lnfb);

    addChildComponent (modButton);
    modButton.setup (modTarget, 0, pc);
}

// Both loops run on every call, so one change both hides the old set and shows the new one. For
// example, mode 2 gives beam false and cross true: the angle row and toggle hide and the I/II rows
// appear.
void EntangleComponent::entangleModeChanged (int mode)
{
    const auto beam = mode == beamMode;
    const auto cross = mode == crossMode;

    for (auto* c : std::initializer_list<juce::Component*> { &angleLabel, &angleSlider, &angleModButton,
                                                             &continuousToggle })
        c->setVisible (beam);

    for (auto* c : std::initializer_list<juce::Component*> { &abLabel, &abSlider, &abModButton, &baLabel, &baSlider,
                                                             &baModButton })
        c->setVisible (cross);

    repaint ();
}

void EntangleComponent::resized ()
{
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();
    const auto s = uiScale;

    // Caption height and gap are added only when the caption is shown, so the radio is tall enough
    // for the caption plus one row of buttons.
    const auto c1 = modeRadio.showCaption ? modeRadio.caption.getPreferredHeight () + controlGap : 0;
    modeRadio.setBounds (r (0.23f * w), r (0.03f * h), r (165.0f * s), c1 + rowHeight);

    const auto x0 = r (0.14f * w);
    const auto ya = r (0.39f * h);
    const auto yb = r (0.6f * h);
    // Negative offset that lifts each label two scaled pixels above its slider's top.
    const auto d = r (-2.0f * s);
    // Row height taken from the angle row is reused for the I/II rows, so those rows assume the
    // same preferred heights.
    const auto H = juce::jmax (angleLabel.getPreferredHeight (), angleSlider.getPreferredHeight ());
    const auto W = angleLabel.getPreferredWidth ();
    // Sliders start after the angle label's width, so the I/II sliders line up with the angle
    // slider whatever their own label widths. For example, with w = 300, x0 = 42, and a 60-pixel W
    // with a 4-pixel gap, xs = 110.
    const auto xs = x0 + 2 * controlGap + W;
    const auto e = r (20.0f * s);
    const auto sw = sliderLength + e;
    // Centres the mod button in the row: H = 20 with a 12-pixel button gives m = 4.
    const auto m = H / 2 - modButtonSize / 2;
    const auto xb = xs + e + modButtonSliderX;

    angleLabel.setBounds (x0, ya + d, W, H);
    angleSlider.setBounds (xs, ya, sw, H);
    angleModButton.setBounds (xb, ya + m, modButtonSize, modButtonSize);
    continuousToggle.setBounds (x0, yb, continuousToggle.getPreferredWidth (), rowHeight);

    // The I > II row shares ya with the angle row; they never show together, so the overlap is
    // never seen.
    abLabel.setBounds (x0, ya + d, abLabel.getPreferredWidth (), H);
    abSlider.setBounds (xs, ya, sw, H);
    abModButton.setBounds (xb, ya + m, modButtonSize, modButtonSize);
    baLabel.setBounds (x0, yb + d, baLabel.getPreferredWidth (), H);
    baSlider.setBounds (xs, yb, sw, H);
    baModButton.setBounds (xb, yb + m, modButtonSize, modButtonSize);
}
