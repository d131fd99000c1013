#pragma once

#include "core/CallbackParameter.h"
#include "core/ModulatorParams.h"
#include "core/ParameterSet.h"
#include "core/PresetManager.h"
#include "simulation/SourceParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The plug-in's state model: parameter state and undo history, both source models, the modulation
// routes, the presets and the host-undo bridge. Every undoable write of the state goes through it.
class Params
{
public:
    explicit Params (juce::AudioProcessor& processor);
    ~Params();

    Params (const Params&) = delete;
    Params& operator= (const Params&) = delete;

    // The editor tells whether it is showing and which source it shows.
    void setEditorShowing (bool showing);
    void setSelectedSource (int sourceIndex);
    void updateSourcePreviews();

    // Applies the embedded Init preset unless a state was restored or it was applied already.
    void loadInitialStateIfUnset();

    // State document.
    void stampState (juce::ValueTree& state) const;
    static void migrateState (juce::ValueTree& state);
    void replaceState (const juce::ValueTree& newState);
    void syncEngineFromState();

    bool wasStateRestored() const { return stateRestored; }
    bool isInitialised() const { return initialised; }
    bool isEditorShowing() const { return editorShowing; }
    int getSelectedSource() const { return selectedSource; }
    bool isSourceEnabled (int sourceIndex) const { return sourceEnabled[(size_t) sourceIndex]; }

    SourceParams& source (int index) { return sources[(size_t) index]; }
    juce::AudioProcessorValueTreeState& state() { return apvts; }

    static const juce::Identifier presetSchemaId, createdWithId, buildCodeId, presetNameId, versionId,
        presetCategoryId;
    static constexpr const char* editRevisionId = "editRevision";
    static constexpr const char* editRevisionName = "Edit Revision";
    static constexpr int buildCode = 0x010000; // version 1.0.0 as major * 65536 + minor * 256 + patch

    // Listens to "editRevision" for the host's undo and redo.
    class HostUndoBridge : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit HostUndoBridge (Params& owner) : params (owner) {}
        void parameterChanged (const juce::String& parameterID, float newValue) override;

    private:
        Params& params;
    };

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Params)

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void postToMessageThread (std::function<void (Params&)> handler);

    std::array<std::function<void()>, 2> enabledUnsubscribe;

    std::atomic<bool> selfChange { false };
    int revision = 0;
    int lastSeenRevision = 0;
    std::atomic<bool> undoPending { false };
    std::atomic<int> pendingRevision { -1 };
    std::unique_ptr<HostUndoBridge> hostUndoBridge;

public:
    const juce::String version { "1.0.0" };
    ParameterHandles handles;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<PresetManager> presetManager;
    std::array<SourceParams, 2> sources;
    ModulatorParams modulatorParams;

private:
    bool stateRestored = false;
    bool initialised = false;
    std::array<bool, 2> sourceEnabled { false, false };
    bool editorShowing = false;
    int selectedSource = 0;
};
