/*
 * Wires the initial-state commands of one source to Params: two toggles bound to parameters, five
 * triggers whose clicks call member commands, and a reaction that hides Save Init and Revert while
 * autosave is on. Commands that change the initial wave publish a new table and ask the source to
 * refresh. Saving goes through commitInitialWave, either directly or when autosave is on. The
 * reaction is disconnected in the destructor, before the members it touches are destroyed.
 */
#include "ui/editor/WaveSaveComponent.h"

#include "core/Params.h"

using SourcePanel::r;

WaveSaveComponent::WaveSaveComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);

    addAndMakeVisible (editInitToggle);
    SourcePanel::setUpToggle (editInitToggle, state, index, "editInitOnly_", "Initial State Edit",
        "(Edit Init Only) If on only the initial wave state is editable/viewable. Otherwise, it only is when voices "
        "are off and if not the active voices are");

    addAndMakeVisible (autosaveToggle);
    SourcePanel::setUpToggle (autosaveToggle, state, index, "autoSaveEdits_", "Autosave Edits",
        "(Autosave Edits) Whenever the initial state is edited, it is automatically stored to memory for "
        "presets/recollection. Otherwise trigger saves manually");

    // Each trigger is added shown or hidden as given and keeps a pointer to a member command. The
    // click lambda captures this, which works because the triggers are members and go away with
    // the component.
    const auto addTrigger = [&] (ControlTrigger& trigger, bool visible, const char* text, const char* tooltip,
                                void (WaveSaveComponent::*command) ())
    {
        addChildComponent (trigger);
        trigger.setVisible (visible);
        trigger.setButtonText (text);
        trigger.setTooltip (tooltip);
        trigger.accent = accent;
        trigger.onClick = [this, command] { (this->*command) (); };
    };
    addTrigger (
        clearTrigger, true, "Clear", "(Clear) Clears the initial state values", &WaveSaveComponent::clearInitialWave);
    addTrigger (saveInitTrigger, false, "Save Init",
        "(Save Initial) If Autosave is disabled, use this to store the current initial state manually (for preset "
        "recollection or reversion)",
        &WaveSaveComponent::saveInitialWave);
    addTrigger (useCurrentTrigger, true, "Use Current Voice",
        "(Use Current Voice) If a voice is active this sets the latest voice's current state as the initial state",
        &WaveSaveComponent::useCurrentVoice);
    addTrigger (revertTrigger, false, "Revert",
        "(Revert) If Autosave is disabled, this reverts the initial state to the last stored state",
        &WaveSaveComponent::revertToSaved);
    addTrigger (copyTrigger, true, "Copy",
        "(Copy Over) This copies the initial state and all Potentials over to the other source",
        &WaveSaveComponent::copyToOtherSource);

    // From here on, autosave changes show or hide Save Init and Revert through autosaveChanged.
    autosaveReaction.connect (
        params.handles.sources[(size_t)index].autoSaveEdits_, [this] (bool on) { autosaveChanged (on); });
}

WaveSaveComponent::~WaveSaveComponent ()
{
    autosaveReaction.disconnect ();
}

// Only visibility changes here; both triggers keep the bounds that resized gave them whether shown
// or not, so no new layout pass is needed.
void WaveSaveComponent::autosaveChanged (bool on)
{
    saveInitTrigger.setVisible (!on);
    revertTrigger.setVisible (!on);
    repaint ();
}

void WaveSaveComponent::clearInitialWave ()
{
    auto& source = params.source (sourceIndex);

    // The voices read the table on the audio thread: publish a new one, never write into it.
    const auto current = source.initialWave.load ();
    // The cleared table keeps the current frame count, and falls back to two frames when no table
    // has been published yet.
    const Utilities::WFTables zeros (current != nullptr ? current->frameCount : 2);
    source.initialWave.store (Utilities::makeWFTables (zeros));

    // Without autosave, the cleared wave lives only in the published table until Save Init commits
    // it or Revert replaces it.
    if (source.autoSaveEdits.load ())
        params.commitInitialWave (sourceIndex);
    source.requestRefresh ();
}

void WaveSaveComponent::saveInitialWave ()
{
    params.commitInitialWave (sourceIndex);
}

void WaveSaveComponent::useCurrentVoice ()
{
    // Until a voice has published a frame the live view holds nothing but zeros, which would silently
    // replace the initial wave; the command only acts once there is a voice's wave to take.
    if (params.source (sourceIndex).liveBuffers.frameCounter () == 0)
        return;

    params.useCurrentWaveAsInitial (sourceIndex);
}

void WaveSaveComponent::revertToSaved ()
{
    params.revertInitialWave (sourceIndex);
}

void WaveSaveComponent::copyToOtherSource ()
{
    params.copySourceToOther (sourceIndex);
}

void WaveSaveComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight ();
    // Each step is one row height plus 3.2% of the height. The three trigger rows start one step
    // below the autosave toggle.
    const auto step = r (0.032f * h) + rowHeight;

    editInitToggle.setBounds (r (0.24f * w), r (0.08f * h), editInitToggle.getPreferredWidth () + 30, rowHeight);
    autosaveToggle.setBounds (r (0.12f * w), r (0.25f * h), autosaveToggle.getPreferredWidth (), rowHeight);

    // Save Init and Revert share the first trigger row and Clear and Copy the third, each pair in
    // two columns at 16.7–24% and 61% of the width.
    const auto y1 = r (0.25f * h) + step, y2 = y1 + step, y3 = y2 + step;
    const auto place = [] (ControlTrigger& trigger, int x, int y, int extraWidth)
    { trigger.setBounds (x, y, trigger.getPreferredWidth () + extraWidth, rowHeight); };

    place (saveInitTrigger, r (0.167f * w), y1, 0);
    place (revertTrigger, r (0.61f * w), y1, 0);
    place (useCurrentTrigger, r (0.204f * w), y2, 30);
    place (clearTrigger, r (0.24f * w), y3, 0);
    place (copyTrigger, r (0.61f * w), y3, 0);
}
