#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDSelector.h"
#include "core/MessageThreadHandOff.h"
#include "core/UserMessages.h"
#include "ui/waveview/SampleDropComponent.h"

#include <atomic>

class Params;
class SampleSlot;

// The WAVE settings of a source's cursor panel and the source of the sample that a click places:
// one of the embedded waves chosen in the selector, or an audio file chosen or dropped on the "Load"
// zone. A file is recorded in the state (its path, name, size and time), so that the panel loads it
// again when an editor opens, a state or preset is loaded, or the record is undone or redone.
//
// The panel hears every change of the parameter state, also on the host's thread while it restores a
// state; it reads the record only on the message thread.
class CursorWaveComponent : public juce::Component,
                            private juce::ValueTree::Listener,
                            private juce::AudioProcessorParameter::Listener
{
public:
    CursorWaveComponent (Params& params, int sourceIndex, SampleSlot& slot,
        UserMessages& messages = UserMessages::messageBoxes ());
    ~CursorWaveComponent () override;

    void resized () override;

    // Loads the embedded wave chosen in the selector into the slot.
    void loadSelectedWave ();

    Params& params;
    const juce::uint8 sourceIndex;

    ControlLabel nameLabel;
    SampleDropComponent dropZone;
    LCDSelector waveSelector;
    ControlLabel widthCaption;
    LCDBox<float> widthBox;
    ControlLabel phaseCaption;
    LCDBox<float> phaseBox;

private:
    void waveTypeChanged ();
    void recordFile (const juce::File& file);
    // Message thread: loads what the source's sample record names (a file, or with none the wave
    // chosen in the selector) unless the slot holds it already.
    void followSampleRecord ();
    juce::ValueTree& rootTree ();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    // The selector's attachment wraps a user's choice in a change gesture of the wave-type parameter;
    // no other change of it (automation, a load, an undo) does.
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void parameterValueChanged (int, float) override {}

    juce::RangedAudioParameter* waveType = nullptr;
    std::atomic<bool> userChoicePending { false };
    std::atomic<float> gestureStartValue { 0.0f };

    // The record's path that the slot was last given ("" for a wave of the selector).
    juce::String pathInSlot;
    bool slotFollowsRecord = false;
    // Last member: gone first, so that no delivery reaches a panel being destroyed.
    MessageThreadHandOff<> sampleRecordFollower { [this] { followSampleRecord (); } };

    JUCE_DECLARE_NON_COPYABLE (CursorWaveComponent)
};
