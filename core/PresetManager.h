#pragma once

#include "core/UserMessages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Preset folders and files on disk, used by the editor's presets bar. A preset is a whole state
// document in presetsFolder/<category>/<name>.quiravelmontPreset. Runs on the message thread only.
class PresetManager : private juce::ValueTree::Listener
{
public:
    using TreeHook = std::function<void (juce::ValueTree&)>;
    using ApplyHook = std::function<void()>;

    static constexpr const char* makerWord = "Kestrovane";
    static constexpr const char* productWord = "Quiravelmont";
    static constexpr const char* fileTag = "quiravelmontPreset";
    static const juce::Identifier presetNameId, presetCategoryId;

    // stamp runs on the copy of the state before it is written, migrate on a loaded tree before
    // it is installed, apply after a preset was installed. Failures reach the user through messages.
    PresetManager (juce::AudioProcessorValueTreeState& state,
                   TreeHook stamp,
                   TreeHook migrate,
                   ApplyHook apply,
                   UserMessages& messages = UserMessages::messageBoxes());
    ~PresetManager() override;

    // The user's application-data folder (XDG_CONFIG_HOME when it is set to an absolute path),
    // then Kestrovane/Quiravelmont/Presets. Read anew on every call, so tests can move it.
    static juce::File getPresetsFolder();
    static juce::String getFileExtension() { return juce::String (".") + fileTag; }

    juce::String getCurrentPreset() const { return presetName.toString(); }
    juce::String getCurrentCategory() const { return presetCategory.toString(); }
    void setCurrentCategory (const juce::String& category);

    juce::StringArray getCategories() const;
    juce::StringArray getPresetNames (const juce::String& category) const;
    juce::StringArray getPresetsInCategory() const { return getPresetNames (getCurrentCategory()); }
    juce::File getCategoryFolder (const juce::String& category) const;
    juce::File getUserFolder() const { return presetsFolder.getChildFile ("User"); }

    bool loadPreset (const juce::String& name);
    int loadNextPreset() { return loadNeighbour (+1); }
    int loadPreviousPreset() { return loadNeighbour (-1); }
    void savePreset (const juce::File& file);
    void deletePreset (const juce::String& name);

    // Asks "Delete Preset" first and deletes only on "Delete"; afterDeleting then runs (the caller
    // refreshes its lists there). Nothing happens for an empty name or once this manager is gone.
    void askToDeletePreset (const juce::String& name,
                            juce::Component* associatedComponent,
                            std::function<void()> afterDeleting);

    // The "Delete Preset" question for a preset of the given name.
    static UserMessages::Question deleteQuestion (const juce::String& name, juce::Component* associatedComponent);

    // Bound to the state properties "presetName" and "presetCategory", also across state swaps.
    juce::Value presetName, presetCategory;

private:
    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;
    void bindValuesTo (juce::ValueTree& tree);
    int loadNeighbour (int step);
    void reportSaveFailure (const juce::String& message);
    void reportPresetFailure (const juce::String& message);

    TreeHook stampHook, migrateHook;
    ApplyHook applyHook;
    juce::AudioProcessorValueTreeState& apvts;
    UserMessages& userMessages;
    const juce::File presetsFolder;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
