#pragma once

#include "core/CallbackParameter.h"
#include "core/MessageThreadHandOff.h"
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
    ~Params ();

    Params (const Params&) = delete;
    Params& operator= (const Params&) = delete;

    // The editor tells whether it is showing and which source it shows.
    void setEditorShowing (bool showing);
    void setSelectedSource (int sourceIndex);
    void updateSourcePreviews ();

    // Applies the embedded Init preset unless a state was restored or it was applied already.
    void loadInitialStateIfUnset ();

    //==========================================================================
    // State document. Saving stamps a copy; loading migrates, swaps the tree in, completes it and
    // pushes it into the engine.
    void stampState (juce::ValueTree& state) const;

    // The document in a saved blob (the framework's XML-to-binary form), or null when the blob is
    // damaged. The framework's XML reader never returns on some damaged texts (bytes that are not
    // UTF-8, a processing instruction followed by text), so such text is refused before it is parsed.
    static std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes);
    static std::unique_ptr<juce::XmlElement> parseStateText (const char* text, size_t numBytes);

    static void migrateState (juce::ValueTree& state);

    // What in the document the loader would have to drop or replace, or an empty text when it can
    // take the document whole: initial waves or potentials whose arrays cannot be read, a "MOD" entry
    // for no modulation source, a route to no target or with a depth that is no finite number.
    // Sections, children and arrays that are missing altogether are no damage: earlier versions
    // wrote none, and the loader completes them.
    static juce::String describeDamage (const juce::ValueTree& document);
    void replaceState (const juce::ValueTree& newState);
    void syncEngineFromState ();

    // The parent's first child of that type, created and appended through the undo manager when
    // there is none.
    juce::ValueTree getOrCreateChild (juce::ValueTree& parent, const juce::Identifier& type);

    // The recorded path of the source's external sample; empty when there is none.
    juce::String getExternalSamplePath (int sourceIndex) const;

    // Bring the sections of the current document into the source models and the modulation routes.
    void loadInitialWavesFromState ();
    void loadPotentialsFromState ();
    void loadModulationFromState ();

    bool wasStateRestored () const { return stateRestored; }
    bool isInitialised () const { return initialised; }
    bool isEditorShowing () const { return editorShowing.load (std::memory_order_relaxed); }
    int getSelectedSource () const { return selectedSource.load (std::memory_order_relaxed); }
    bool isSourceEnabled (int sourceIndex) const
    {
        return sourceEnabled[(size_t)sourceIndex].load (std::memory_order_relaxed);
    }

    SourceParams& source (int index) { return sources[(size_t)index]; }
    juce::AudioProcessorValueTreeState& state () { return apvts; }

    //==========================================================================
    // Undoable commits, each one named transaction of the undo manager, on the message thread. Those
    // of waves, potentials and the modulation map also advance "editRevision" so that the host
    // records a step of its own; a commit that changes nothing records nothing and advances nothing.
    void commitInitialWave (int sourceIndex);
    void commitPotentials (int sourceIndex);
    void commitModulationMatrix ();
    void setExternalSample (int sourceIndex, const juce::File& file);
    void clearExternalSample (int sourceIndex);

    // Not recorded: takes the committed initial wave back into the source.
    void revertInitialWave (int sourceIndex);
    void copySourceToOther (int sourceIndex);
    void useCurrentWaveAsInitial (int sourceIndex);
    void autoSaveInitialWave (int sourceIndex);

    // Handler of the message the bumping commits post: advances "editRevision" by one, modulo 256.
    void bumpEditRevision ();

    // The revision the bridge last set or accepted; follows "editRevision" through own bumps, host
    // undo steps and loads.
    int getRevision () const { return revision; }
    int getLastSeenRevision () const { return lastSeenRevision; }

    // The source's view of the "numPotentials" property of its potentials child, bound by the sync.
    juce::CachedValue<int>& numPotentialsOf (int sourceIndex) { return numPotentials[(size_t)sourceIndex]; }

    static const juce::Identifier presetSchemaId, createdWithId, buildCodeId, presetNameId, versionId, presetCategoryId;
    static const juce::Identifier samplesId, wavesId, potentialsId, modsId, modId, indexId, pathId, nameId, sizeId,
        mtimeId, numPotentialsId;
    static const std::array<juce::Identifier, 2> sampleIds, initialWaveIds, potentialListIds;
    static constexpr const char* editRevisionId = "editRevision";
    static constexpr const char* editRevisionName = "Edit Revision";
    static constexpr int buildCode = 0x010000; // version 1.0.0 as major * 65536 + minor * 256 + patch
    static constexpr int sectionVersion = 1;

    // Turns the host's undo and redo of "editRevision" into one local undo or redo each.
    class HostUndoBridge : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit HostUndoBridge (Params& owner)
            : params (owner)
        {
        }

        // On whatever thread changed the parameter: only exchanges atomics and asks for the handler.
        void parameterChanged (const juce::String& parameterID, float newValue) override;

        // On the message thread: one local undo or redo for the latest host value, then the reloads.
        void handleRevisionChange ();

    private:
        Params& params;

        // Host automation arrives on the audio thread, which must not post: the handler is only
        // requested there, and runs at the hand-off's next tick, never inside the parameter's own
        // notification. Gone with the bridge, and with it `Params`.
        MessageThreadHandOff<> handOff { [this] { handleRevisionChange (); } };
    };

    // Follows the "numPotentials" property of one source's potentials child into the source model.
    class MirrorListener : private juce::ValueTree::Listener
    {
    public:
        MirrorListener (Params& owner, int sourceIndex)
            : params (owner)
            , index (sourceIndex)
        {
        }
        ~MirrorListener () override { detach (); }

        void attach (const juce::ValueTree& potentialsChild);
        void detach ();

    private:
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

        Params& params;
        const int index;
        juce::ValueTree child;
    };

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Params)

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout ();
    void postToMessageThread (std::function<void (Params&)> handler);

    juce::AudioParameterInt* editRevisionParameter () const;
    int currentEditRevision () const;
    void adoptLoadedRevision ();
    void keepRevisionOutOfHistory (int value);
    void postRevisionBump ();

    juce::ValueTree getOrCreateSection (const juce::Identifier& type);
    void completeDocument ();
    void keepParametersTheDocumentLacks (juce::ValueTree& tree) const;
    bool recordedSomething (const juce::ValueTree& before, const juce::ValueTree& after);
    bool recordInitialWave (int sourceIndex);
    bool recordPotentials (int sourceIndex);

    std::array<std::function<void ()>, 2> enabledUnsubscribe;

    std::atomic<bool> selfChange { false };
    int revision = 0;
    int lastSeenRevision = 0;
    std::atomic<int> pendingRevision { -1 };
    // Set while the bridge's own undo or redo runs, whose echo of "editRevision" is not the host's.
    std::atomic<bool> applyingHostStep { false };
    std::unique_ptr<HostUndoBridge> hostUndoBridge;
    std::array<std::unique_ptr<MirrorListener>, 2> mirrorListeners;
    std::array<juce::CachedValue<int>, 2> numPotentials;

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
    // Written on the thread that changes "Enable" or on the message thread, read by the previews'
    // update on either.
    std::array<std::atomic<bool>, 2> sourceEnabled { false, false };
    std::atomic<bool> editorShowing { false };
    std::atomic<int> selectedSource { 0 };
};
