/*
 * Builds one modulation envelope's page. Each control is bound to the parameter whose id is a
 * fixed base plus the modulator suffix for this page's index, so the two pages drive separate
 * parameters with the same layout. The constructor wires everything once. resized right-aligns the
 * ADSR row along the top and centres legato and repetitions on two fifths of the width.
 */
#include "ui/editor/ModEnvComponent.h"

#include "core/ParameterSet.h"
#include "core/Params.h"
#include "ui/controls/Theme.h"

#include <cmath>

namespace
{
    using Layout::r;

    // The parameter's default in its own range, whole for integer or stepped parameters.
    double defaultValueOf (const juce::RangedAudioParameter& parameter)
    {
        // convertFrom0to1 maps the normalised default back into the parameter's own range. An int
        // parameter, or one with a positive step, is rounded so the double-click value lands
        // exactly on an allowed value rather than between two.
        auto d = (double)parameter.convertFrom0to1 (parameter.getDefaultValue ());
        if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr
            || parameter.getNormalisableRange ().interval > 0.0f)
            d = std::round (d);
        return d;
    }
}

ModEnvComponent::ModEnvComponent (Params& p, int index)
    : params (p)
    , envIndex ((std::uint8_t)index)
{
    const auto pc = paletteBlush;
    const auto suffix = ParameterSet::modulatorSuffix (index);
    auto& state = params.state ();

    addAndMakeVisible (legatoButton);
    legatoButton.attach (state, "envLegato_" + suffix);
    legatoButton.setup ("Legato", "(Env Legato) Enables legato retrigger of envelope", pc);

    struct Stage
    {
        ControlSlider<float>& slider;
        const char* idBase;
        const char* letter;
        const char* tooltip;
    };
    // A table keeps the four stages' wiring in one place; their placement is set separately in
    // resized.
    const Stage stages[] = {
        { attackSlider, "envAttack_", "A", "(Env Attack) Attack of the modulator ADSR envelope" },
        { decaySlider, "envDecay_", "D", "(Env Decay) Decay of the modulator ADSR envelope" },
        { sustainSlider, "envSustain_", "S", "(Env Sustain) Sustain of the modulator ADSR envelope" },
        { releaseSlider, "envRelease_", "R", "(Env Release) Release of the modulator ADSR envelope" },
    };
    for (const auto& stage : stages)
    {
        addAndMakeVisible (stage.slider);
        // The inner slider is bound to the id built from the stage's base and this page's suffix,
        // so page 0 and page 1 never share a parameter.
        stage.slider.slider.attach (state, stage.idBase + suffix);
        stage.slider.setup (stage.letter, stage.tooltip, pc, true, true);
    }

    addAndMakeVisible (repsLabel);
    repsLabel.setup ("Reps", &labelFont, controlTextColour, juce::Justification::centredLeft);

    addAndMakeVisible (repsBox);
    const auto repsID = "envReps_" + suffix;
    repsBox.slider.attach (state, repsID);
    // Alt-double-click returns the box to the parameter's default. When the id is not in the state
    // there is no default to read, and the box keeps its own.
    if (auto* reps = state.getParameter (repsID))
        repsBox.slider.setDoubleClickReturnValue (true, defaultValueOf (*reps), juce::ModifierKeys::altModifier);
    repsBox.setLabel ("Reps", false,
                      "(Env Repetitions) Repetitions of the modulator ADSR envelope. Highest value is infinite "
                      "repetitions (looping)",
                      pc);
}

ModEnvComponent::~ModEnvComponent () = default;

void ModEnvComponent::resized ()
{
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();

    const auto sw = attackSlider.getPreferredWidth ();
    const auto sh = attackSlider.getPreferredHeight ();
    // The four sliders sit edge to edge, right-aligned with a margin of r(0.01 × width), and all
    // use the attack slider's preferred size. For example, width 400 and sw 50 give x0 = 400 − 200
    // − r(4).
    const auto x0 = getWidth () - 4 * sw - r (0.01f * w);
    attackSlider.setBounds (x0, 0, sw, sh);
    decaySlider.setBounds (x0 + sw, 0, sw, sh);
    sustainSlider.setBounds (x0 + 2 * sw, 0, sw, sh);
    releaseSlider.setBounds (x0 + 3 * sw, 0, sw, sh);

    // The legato button is as wide as its text plus 0.7 of a row height, and is centred on 0.4 of
    // the width at half height.
    const auto b = r ((float)r (textFont.getStringWidthFloat ("Legato")) + 0.7f * (float)rowHeight);
    legatoButton.setBounds (r (0.4f * w) - b / 2, r (0.5f * h), b, rowHeight);

    const auto xb = r (0.4f * w) - textBoxWidth / 2;
    const auto yr = r (0.75f * h);
    repsBox.setBounds (xb, yr, textBoxWidth, rowHeight);

    // The label sits left of the box, 1.5 control gaps away. It is raised by half a caption height
    // from the box row's centre line, so the two share a centre.
    const auto W = repsLabel.getPreferredWidth ();
    repsLabel.setBounds (xb - r (1.5f * (float)controlGap) - W, yr + rowHeight / 2 - captionHeight / 2, W,
                         repsLabel.getPreferredHeight ());
}
