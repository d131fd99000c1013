#include "core/Params.h"

#include "core/InitPreset.h"

const juce::Identifier Params::presetSchemaId { "presetSchema" };
const juce::Identifier Params::createdWithId { "createdWith" };
const juce::Identifier Params::buildCodeId { "buildCode" };
const juce::Identifier Params::presetNameId { "presetName" };
const juce::Identifier Params::versionId { "version" };
const juce::Identifier Params::presetCategoryId { "presetCategory" };

Params::Params (juce::AudioProcessor& processor)
    : apvts (processor, &undoManager, "Quiravelmont", createParameterLayout()),
      sources { SourceParams (handles.sources[0], 0), SourceParams (handles.sources[1], 1) }
{
    // Made here, on the message thread, so that references taken later on other threads only read it.
    masterReference.getSharedPointer (this);

    apvts.state.setProperty (presetNameId, juce::String(), nullptr);
    apvts.state.setProperty (versionId, version, nullptr);

    presetManager = std::make_unique<PresetManager> (
        apvts,
        [this] (juce::ValueTree& tree) { stampState (tree); },
        [] (juce::ValueTree& tree) { migrateState (tree); },
        [this] { syncEngineFromState(); });

    hostUndoBridge = std::make_unique<HostUndoBridge> (*this);
    apvts.addParameterListener (editRevisionId, hostUndoBridge.get());
    if (auto* editRevision = dynamic_cast<juce::AudioParameterInt*> (apvts.getParameter (editRevisionId)))
        revision = lastSeenRevision = editRevision->get();

    for (size_t s = 0; s < 2; ++s)
        enabledUnsubscribe[s] = handles.sources[s].enabledSource_->addCallback ([this, s] (bool enabled) {
            sourceEnabled[s] = enabled;
            updateSourcePreviews();
        });
}

Params::~Params()
{
    masterReference.clear();

    for (auto& unsubscribe : enabledUnsubscribe)
        if (unsubscribe)
            unsubscribe();

    apvts.removeParameterListener (editRevisionId, hostUndoBridge.get());
}

juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayout()
{
    ParameterSet::ParameterList parameters;
    ParameterSet::createParameters (handles, parameters);
    ParameterSet::createModulatorParameters (handles.modulators, parameters);

    parameters.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { editRevisionId, 1 },
                                                                     editRevisionName, 0, 255, 0));

    return { std::make_move_iterator (parameters.begin()), std::make_move_iterator (parameters.end()) };
}

void Params::postToMessageThread (std::function<void (Params&)> handler)
{
    juce::MessageManager::callAsync ([weak = juce::WeakReference<Params> (this), handler = std::move (handler)] {
        if (auto* params = weak.get())
            handler (*params);
    });
}

//==============================================================================
void Params::updateSourcePreviews()
{
    for (int s = 0; s < 2; ++s)
    {
        auto& src = sources[(size_t) s];
        const bool active = sourceEnabled[(size_t) s] && selectedSource == s && editorShowing;
        src.displayActive.store (active, std::memory_order_relaxed);

        if (active)
        {
            src.requestRefresh();
            src.displayActiveHook (true);

            // The parameter callbacks that get here may run on the audio thread, which must not post.
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                postToMessageThread ([s] (Params& params) { params.sources[(size_t) s].refreshNow(); });
            else
                src.requestRefreshOnMessageThread();
        }
        else
        {
            src.displayActiveHook (false);
        }
    }
}

void Params::setEditorShowing (bool showing)
{
    editorShowing = showing;
    updateSourcePreviews();

    if (showing)
    {
        handles.filterRoute_->notifyCurrentValue();
        handles.entangleMode_->notifyCurrentValue();
        for (auto& src : sources)
            src.pushAllParameters();
    }
}

void Params::setSelectedSource (int sourceIndex)
{
    selectedSource = juce::jlimit (0, 1, sourceIndex);
    updateSourcePreviews();
}

void Params::loadInitialStateIfUnset()
{
    if (stateRestored || initialised)
        return;

    if (auto xml = juce::parseXML (InitPreset::text()))
    {
        auto tree = juce::ValueTree::fromXml (*xml);
        if (tree.isValid())
            apvts.replaceState (tree); // swaps under the parameter state's lock and clears the undo history
    }

    syncEngineFromState();
    initialised = true;
}

//==============================================================================
void Params::stampState (juce::ValueTree& tree) const
{
    tree.setProperty (presetSchemaId, 1, nullptr);
    tree.setProperty (createdWithId, version, nullptr);
    tree.setProperty (buildCodeId, buildCode, nullptr);
}

void Params::migrateState (juce::ValueTree& tree)
{
    if (tree.hasProperty (presetSchemaId) && tree.getProperty (presetSchemaId).toString().getIntValue() > 0)
        return;

    tree.setProperty (presetSchemaId, 1, nullptr);
}

void Params::replaceState (const juce::ValueTree& newState)
{
    auto copy = newState.createCopy();
    migrateState (copy);

    apvts.replaceState (copy); // swaps under the parameter state's lock and clears the undo history

    syncEngineFromState();
    stateRestored = true;
}

void Params::syncEngineFromState()
{
    ParameterSet::refreshParameterCallbacks (handles, [this] (int s) { sources[(size_t) s].pushAllParameters(); });
    ParameterSet::refreshModulatorParameterCallbacks (handles.modulators);
    updateSourcePreviews();
}

//==============================================================================
void Params::HostUndoBridge::parameterChanged (const juce::String&, float)
{
    // The host's undo of "editRevision" becomes a local undo once the undoable commits exist.
    juce::ignoreUnused (params);
}
