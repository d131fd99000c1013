/*
 * Builds one source's reinit panel. The two toggles are always shown; the sync button, both rate
 * knobs and the rate's mod button are added hidden. Two reactions, on the source's autoReinit_ and
 * autoReinitSync_ handles, record autoReinitOn and syncOn and set visibility. The sync and mod
 * buttons follow auto reinit. The ms knob shows when auto reinit is on and sync is off, and the
 * sync knob shows when both are on. The destructor disconnects both reactions.
 */
#include "ui/editor/ReinitComponent.h"

#include "core/Params.h"

using SourcePanel::r;

ReinitComponent::ReinitComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
    , rateModButton (p.modulatorParams)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);
    // Parameter ids carry the source index through SourcePanel::idOf.
    const auto id = [index] (const char* base) { return SourcePanel::idOf (base, index); };

    addAndMakeVisible (titleLabel);
    titleLabel.setup ("Reinitialize", &labelFont, controlTextColour, juce::Justification::centred);

    addAndMakeVisible (legatoToggle);
    SourcePanel::setUpToggle (legatoToggle, state, index, "legatoReinit_", "Legato",
        "(Legato Reinit) When disabled legato notes won't reinitialize their quantum state");
    addAndMakeVisible (autoToggle);
    SourcePanel::setUpToggle (autoToggle, state, index, "autoReinit_", "Auto",
        "(Auto Reinit) When enabled the quantum state will be automatically reinitialized at the set interval");

    // Hidden until the auto reinit reaction reports on.
    addChildComponent (syncButton);
    syncButton.attach (state, id ("autoReinitSync_"));
    syncButton.setup (
        "Sync", "(Auto Reinit Sync) When enabled auto reinit intervals will be in synced note divisions", accent);

    addChildComponent (rateMsKnob);
    rateMsKnob.setup ("Rate", "(Auto Time MS) Time in ms for the auto reinit interval", accent);
    rateMsKnob.slider.attach (state, id ("autoReinitTimeMs_"));

    addChildComponent (rateSyncKnob);
    rateSyncKnob.setup ("Rate", "(Auto Time Sync) Time in synced note divisions for the auto reinit interval", accent);
    rateSyncKnob.slider.attach (state, id ("autoReinitTimeSync_"));

    addChildComponent (rateModButton);
    rateModButton.setup (15, 16 * index, accent);

    // The index has to lie within params.handles.sources.
    const auto& handles = params.handles.sources[(size_t)index];
    autoReinitReaction.connect (handles.autoReinit_, [this] (bool on) { autoReinitChanged (on); });
    syncReaction.connect (handles.autoReinitSync_, [this] (bool synced) { autoReinitSyncChanged (synced); });
}

ReinitComponent::~ReinitComponent ()
{
    // Disconnecting first keeps reaction callbacks from reaching this panel while its members are
    // destroyed.
    autoReinitReaction.disconnect ();
    syncReaction.disconnect ();
}

void ReinitComponent::autoReinitChanged (bool on)
{
    autoReinitOn = on;
    syncButton.setVisible (on);
    rateModButton.setVisible (on);
    showRateKnobs ();
}

void ReinitComponent::autoReinitSyncChanged (bool synced)
{
    syncOn = synced;
    showRateKnobs ();
}

void ReinitComponent::showRateKnobs ()
{
    // The two knobs share the same bounds. At most one shows, and neither shows while auto reinit
    // is off.
    rateSyncKnob.setVisible (autoReinitOn && syncOn);
    rateMsKnob.setVisible (autoReinitOn && !syncOn);
    repaint ();
}

void ReinitComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight ();

    const auto pw = titleLabel.getPreferredWidth ();
    titleLabel.setBounds (getWidth () / 2 - pw / 2, r (0.02f * h), pw, captionHeight);

    const auto x = r (0.03f * w);
    const auto toggleWidth = legatoToggle.getPreferredWidth ();
    legatoToggle.setBounds (x, r (0.2f * h), toggleWidth, rowHeight);
    autoToggle.setBounds (x, r (0.45f * h), toggleWidth, rowHeight);
    syncButton.setBounds (x, r (0.75f * h), SourcePanel::buttonWidthFor (syncButton.getButtonText ()), rowHeight);

    // The knob column is the wider of the caption and the knob. The ms knob uses the sync knob's
    // metrics because it takes the same bounds.
    const auto kw = juce::jmax (rateSyncKnob.caption.getPreferredWidth (), knobSize);
    const auto knobH = rateSyncKnob.caption.getPreferredHeight () + controlGap + knobSize;
    const auto kx = getWidth () - kw - r (0.04f * w);
    const auto ky = r (0.38f * h);
    // The mod button ends modButtonKnobX left of the knob column's centre.
    rateModButton.setBounds (
        kx + kw / 2 - modButtonKnobX - modButtonSize, ky + modButtonKnobY, modButtonSize, modButtonSize);
    rateSyncKnob.setBounds (kx, ky, kw, knobH);
    rateMsKnob.setBounds (kx, ky, kw, knobH);
}
