/*
 * Builds the panel for one filter: a type selector, a cutoff knob and a Q box. Each is bound to a
 * parameter id ending in ParameterSet::filterSuffix(index), so the two instances drive separate
 * parameters. The cutoff and Q mod buttons get a fixed target number and an offset derived from
 * the filter index. resized places the selector on the left, with the knob and the Q box in one
 * column on the right.
 */
#include "ui/editor/FilterComponent.h"

#include "core/OptionLists.h"
#include "core/ParameterSet.h"
#include "core/Params.h"
#include "ui/controls/Theme.h"

namespace
{
    using Layout::r;

    constexpr int cutoffTarget = 32; // "Filter Cut A"; filter B's targets follow two places later
    constexpr int qTarget = 33;
}

FilterComponent::FilterComponent (Params& p, int index)
    : params (p)
    , filterIndex ((std::uint8_t)index)
    , cutoffModButton (p.modulatorParams)
    , qModButton (p.modulatorParams)
{
    const auto pc = paletteBlush;
    const auto suffix = ParameterSet::filterSuffix (index);
    auto& state = params.state ();

    addAndMakeVisible (typeSelector);
    typeSelector.setup ("Filter " + suffix,
                        "(Filter Type) Selects the shape for the filter. The last six options (starting with LP24) "
                        "are ladder filters instead of a biquad",
                        OptionLists::filterTypeNames, pc);
    typeSelector.attach (state, "shapeMode_" + suffix);

    addAndMakeVisible (cutoffKnob);
    cutoffKnob.slider.attach (state, "cutoff_" + suffix);
    cutoffKnob.setup ("Cutoff", "(Frequency Cutoff) Frequency cutoff of the filter", pc);

    addAndMakeVisible (cutoffModButton);
    // Passes 0 for filter A and 2 for filter B as the second argument, in line with the note above
    // that B's targets sit two places after A's.
    cutoffModButton.setup (cutoffTarget, 2 * filterIndex, pc);

    addAndMakeVisible (qBox);
    qBox.attach (state, "q_" + suffix);
    qBox.setLabel ("Q", true, "(Q) Q or resonance of the filter", pc);

    addAndMakeVisible (qModButton);
    qModButton.setup (qTarget, 2 * filterIndex, pc);
}

FilterComponent::~FilterComponent () = default;

void FilterComponent::resized ()
{
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();
    const auto s = uiScale;

    const auto y0 = r (0.02f * h);
    const auto c1 = typeSelector.captionShown ? typeSelector.caption.getPreferredHeight () + controlGap : 0;
    typeSelector.setBounds (r (0.22f * w), y0, r (68.0f * s), c1 + rowHeight);

    const auto xk = r (0.62f * w);
    const auto& caption = cutoffKnob.caption;
    // Width is the knob size, widened to the caption if the caption is longer; height covers
    // caption, gap and knob.
    cutoffKnob.setBounds (xk, y0, juce::jmax (caption.getPreferredWidth (), knobSize),
                          caption.getPreferredHeight () + controlGap + knobSize);

    // The mod button is placed relative to the knob's horizontal centre; the Q mod button below
    // reuses the same x.
    const auto xm = xk + knobSize / 2 + modButtonKnobX;
    cutoffModButton.setBounds (xm, y0 + modButtonKnobY, modButtonSize, modButtonSize);

    const auto yq = r (0.61f * h);
    // Centres the Q box under the knob: its left edge is the knob centre minus half the text box
    // width.
    qBox.setBounds (xk + knobSize / 2 - textBoxWidth / 2, yq, textBoxWidth, qBox.getPreferredHeight ());
    qModButton.setBounds (xm, yq + modButtonBoxY, modButtonSize, modButtonSize);
}
