#pragma once

#include "ui/controls/ControlToggle.h"
#include "ui/controls/ControlTrigger.h"
#include "ui/editor/SourcePanelSupport.h"

#include <cstdint>

class Params;

// The commands on the source's initial state: clear it, save it into the plug-in state, take the
// shown voice's wave, revert to the saved one and copy it to the other source. "Save Init" and
// "Revert" only mean something while edits are not saved by themselves, so they show only then.
class WaveSaveComponent : public juce::Component
{
public:
    WaveSaveComponent (Params&, int sourceIndex);
    ~WaveSaveComponent () override;

    void resized () override;

    void clearInitialWave ();
    void saveInitialWave ();
    void useCurrentVoice ();
    void revertToSaved ();
    void copyToOtherSource ();

    void autosaveChanged (bool on);

    SourcePanel::Reaction<bool> autosaveReaction;
    Params& params;
    const std::uint8_t sourceIndex;
    ControlToggle editInitToggle;
    ControlToggle autosaveToggle;
    ControlTrigger clearTrigger;
    ControlTrigger saveInitTrigger;
    ControlTrigger useCurrentTrigger;
    ControlTrigger revertTrigger;
    ControlTrigger copyTrigger;

private:
    JUCE_DECLARE_NON_COPYABLE (WaveSaveComponent)
};
