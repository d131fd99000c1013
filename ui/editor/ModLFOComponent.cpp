/*
 * Builds one LFO's page and keeps its rate control in step with the sync parameter. Both rate
 * knobs are created and bound to their parameters, but the synced one starts hidden. The
 * constructor subscribes to the LFO's sync handle, passes each change on through the hand-off,
 * then applies the current value once. The destructor body drops that subscription before the
 * members, hand-off included, are destroyed. resized arranges the controls in a left column at 23
 * percent of the width and a right one at 79 percent.
 */
#include "ui/editor/ModLFOComponent.h"

#include "core/OptionLists.h"
#include "core/ParameterSet.h"
#include "core/Params.h"
#include "ui/controls/Theme.h"

namespace
{
    using Layout::r;

    // Both pages pass this same number to setup, together with their lfoIndex.
    constexpr int rateTarget = 39; // "LFO Rate 1"; the second LFO's follows
}

ModLFOComponent::ModLFOComponent (Params& p, int index)
    : params (p)
    , lfoIndex ((std::uint8_t)index)
    , rateModButton (p.modulatorParams)
{
    const auto pc = paletteBlush;
    const auto suffix = ParameterSet::modulatorSuffix (index);
    auto& state = params.state ();

    addAndMakeVisible (shapeSelector);
    shapeSelector.setup ("Shape", "(LFO Shape) Shape of the LFO, including a perlin noise option (the last option)",
                         OptionLists::lfoShapeNames, pc);
    shapeSelector.attach (state, "lfoMode_" + suffix);
    // The icons use the page colour made fully opaque.
    shapeSelector.setItemIcons (lfoShapeIcons, pc.withAlpha ((juce::uint8)255));

    addAndMakeVisible (syncButton);
    syncButton.attach (state, "lfoSync_" + suffix);
    syncButton.setup ("Sync", "(LFO Sync) Uses synced note divisions instead of free Hz for the LFO rate", pc);

    addAndMakeVisible (rateHzKnob);
    rateHzKnob.slider.attach (state, "lfoFreqHz_" + suffix);
    rateHzKnob.setup ("Rate", "(Freq Hz) LFO frequency in Hz", pc);

    // Added hidden; syncChanged at the end of the constructor decides which rate knob shows.
    addChildComponent (rateSyncKnob);
    rateSyncKnob.setup ("Rate", "(Freq Sync) LFO frequency in synced note divisions", pc);
    rateSyncKnob.slider.attach (state, "lfoFreqSync_" + suffix);

    addAndMakeVisible (rateModButton);
    rateModButton.setup (rateTarget, lfoIndex, pc);

    addAndMakeVisible (retrigButton);
    retrigButton.attach (state, "lfoRetrig_" + suffix);
    retrigButton.setup ("Retrig", "(LFO Retrig) On a new voice the LFO resets to its initial phase", pc);

    addAndMakeVisible (phaseBox);
    phaseBox.attach (state, "lfoPhaseOffset_" + suffix);
    phaseBox.setLabel ("Phase", true, "(Phase Offset) Starting phase offset of the LFO", pc);

    auto* sync = params.handles.modulators.lfos[lfoIndex].sync;
    // The callback captures only the hand-off, not this, and just posts the new state. The knobs
    // are switched only when the hand-off's handler runs syncChanged.
    syncUnsubscribe = sync->addCallback ([&handOff = syncHandOff] (bool synced) { handOff.post (synced); });
    // Applies the current state now, so the page starts with the right knob showing.
    syncChanged (sync->get ());
}

ModLFOComponent::~ModLFOComponent ()
{
    // addCallback may have returned an empty function, and calling an empty std::function throws
    // bad_function_call.
    if (syncUnsubscribe)
        syncUnsubscribe ();
}

void ModLFOComponent::syncChanged (bool synced)
{
    rateHzKnob.setVisible (! synced);
    rateSyncKnob.setVisible (synced);
    repaint ();
}

void ModLFOComponent::resized ()
{
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();
    const auto s = uiScale;
    const auto buttonPadding = 0.7f * (float)rowHeight;

    const auto cw = r (60.0f * s);
    const auto xl = r (0.23f * w);
    const auto xr = r (0.79f * w);

    // The selector's height counts its caption, plus a control gap, only while the caption is
    // shown.
    const auto c1 = shapeSelector.captionShown ? shapeSelector.caption.getPreferredHeight () + controlGap : 0;
    shapeSelector.setBounds (xl - cw / 2, 0, cw, c1 + rowHeight);

    const auto t = phaseBox.getPreferredWidth ();
    phaseBox.setBounds (xr - t / 2, 0, t, phaseBox.getPreferredHeight ());

    const auto xk = xl - knobSize / 2;
    const auto yk = r (0.4f * h);
    // Both rate knobs share one frame, as wide as the Hz knob's caption or the knob, whichever is
    // wider. Swapping them in syncChanged therefore needs no new layout.
    const auto kw = juce::jmax (rateHzKnob.caption.getPreferredWidth (), knobSize);
    const auto kh = rateHzKnob.caption.getPreferredHeight () + controlGap + knobSize;
    rateHzKnob.setBounds (xk, yk, kw, kh);
    rateSyncKnob.setBounds (xk, yk, kw, kh);
    // The modulation button sits at a fixed offset from the knob's horizontal centre and top.
    rateModButton.setBounds (xk + knobSize / 2 + modButtonKnobX, yk + modButtonKnobY, modButtonSize, modButtonSize);

    const auto b = r (textFont.getStringWidthFloat (retrigButton.getButtonText ())) + r (buttonPadding);
    // Retrigger sits in the right column, one caption height below the knob's top, raised by 6
    // scaled pixels.
    retrigButton.setBounds (xr - b / 2, yk + captionHeight - r (6.0f * s), b, rowHeight);

    const auto bs = r ((float)r (textFont.getStringWidthFloat ("Sync")) + buttonPadding);
    syncButton.setBounds (xr - bs / 2, r (0.75f * h), bs, rowHeight);
}
