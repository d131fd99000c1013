/*
 * Builds the general panel of one source: a transpose knob and fine, gain and pan boxes, each
 * attached to that source's parameter, with modulation buttons for pitch, gain and pan. resized
 * places the controls at fractions of the panel size and gives each one its preferred size.
 */
#include "ui/editor/SourceGeneralComponent.h"

#include "core/Params.h"
#include "ui/editor/SourcePanelSupport.h"

using SourcePanel::r;

SourceGeneralComponent::SourceGeneralComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
    , pitchModButton (p.modulatorParams)
    , gainModButton (p.modulatorParams)
    , panModButton (p.modulatorParams)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);
    // Turns a parameter base into this source's parameter ID by adding the source suffix.
    const auto id = [index] (const char* base) { return SourcePanel::idOf (base, index); };

    addAndMakeVisible (transposeKnob);
    transposeKnob.slider.attach (state, id ("transpose_"));
    transposeKnob.setup ("Transpose", "(Transpose) Pitch transposition in semitones", accent);

    addAndMakeVisible (pitchModButton);
    // The second argument steps by 16 per source, so source 1 passes 16 and source 2 passes 32.
    pitchModButton.setup (2, 16 * index, accent);

    addAndMakeVisible (fineBox);
    fineBox.attach (state, id ("fineTuning_"));
    fineBox.setLabel ("Fine", true, "(Fine Tuning) Fine tuning of the pitch", accent);

    addAndMakeVisible (gainBox);
    gainBox.attach (state, id ("gain_"));
    gainBox.setLabel ("Gain", true, "(Gain) Gain of the source oscillator", accent);

    addAndMakeVisible (gainModButton);
    gainModButton.setup (0, 16 * index, accent);

    addAndMakeVisible (panBox);
    panBox.attach (state, id ("pan_"));
    panBox.setLabel ("Pan", true, "(Pan) Pan of the source oscillator", accent);

    addAndMakeVisible (panModButton);
    panModButton.setup (1, 16 * index, accent);
}

void SourceGeneralComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight ();
    const auto x1 = r (0.04f * w), y1 = r (0.02f * h), x2 = r (0.63f * w), yf = r (0.61f * h);
    // The knob column is as wide as the larger of the caption and the knob.
    const auto kw = juce::jmax (transposeKnob.caption.getPreferredWidth (), knobSize);

    // The height stacks the caption, the knob and one gap.
    transposeKnob.setBounds (
        x1, r (0.41f * h), kw, transposeKnob.caption.getPreferredHeight () + knobSize + controlGap);

    gainBox.setBounds (x1, y1, gainBox.getPreferredWidth (), gainBox.getPreferredHeight ());
    // The gain button sits at fixed offsets from the gain box's top-left corner.
    gainModButton.setBounds (x1 + modButtonBoxX, y1 + modButtonBoxY, modButtonSize, modButtonSize);

    const auto panHeight = panBox.getPreferredHeight ();
    panBox.setBounds (x2, y1, panBox.getPreferredWidth (), panHeight);
    // Centred under the pan box at x2 + textBoxWidth/2 − modButtonSize/2, one controlGap below it.
    panModButton.setBounds (
        x2 + textBoxWidth / 2 - modButtonSize / 2, y1 + controlGap + panHeight, modButtonSize, modButtonSize);

    fineBox.setBounds (x2, yf, fineBox.getPreferredWidth (), fineBox.getPreferredHeight ());
    // Hangs off the knob column's centre (x1 + kw/2) but takes the fine box's row.
    pitchModButton.setBounds (x1 + kw / 2 + modButtonKnobX, yf + modButtonBoxY, modButtonSize, modButtonSize);
}
