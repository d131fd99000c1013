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
    using CheckHook = std::function<juce::String (const juce::ValueTree&)>;

    static constexpr const char* makerWord = "Kestrovane";
    static constexpr const char* productWord = "Quiravelmont";
    static constexpr const char* fileTag = "quiravelmontPreset";
    static const juce::Identifier presetNameId, presetCategoryId;

    // stamp runs on the copy of the state before it is written, migrate on a loaded tree before
    // it is installed, apply after a preset was installed. check tells why a loaded document would
    // load only in part (an empty text when it loads whole). Failures reach the user through messages.
    PresetManager (juce::AudioProcessorValueTreeState& state,
                   TreeHook stamp,
                   TreeHook migrate,
                   ApplyHook apply,
                   CheckHook check,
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

    // Loads the named preset of the current category, or of the given one, which then becomes
    // current. A preset that cannot be loaded whole is not loaded at all: the state, its undo
    // history and the current preset and category stay as they were, and the user is told why.
    bool loadPreset (const juce::String& name) { return loadPreset (name, getCurrentCategory()); }
    bool loadPreset (const juce::String& name, const juce::String& category);
    // Load the preset after or before the current one in the current category, round its ends: the
    // index of the preset loaded, or -1 when none was (an empty category, a preset that did not load).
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

    // The category the current preset was loaded from. The current category may have changed since;
    // a restored state brings the category it was saved with.
    juce::String getLoadedCategory() const { return loadedCategory; }

    // Where failures are reported from now on.
    void reportTo (UserMessages& messages) { userMessages = &messages; }

    // Bound to the state properties "presetName" and "presetCategory", also across state swaps.
    juce::Value presetName, presetCategory;

private:
    void valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged) override;
    void bindValuesTo (juce::ValueTree& tree);
    int loadNeighbour (int step);
    // The state document in the file, or an invalid tree after the user was told why there is none.
    juce::ValueTree readPresetFile (const juce::File& file);
    void reportSaveFailure (const juce::String& message);
    void reportPresetFailure (const juce::String& message);
    void reportLoadFailure (const juce::File& file, const juce::String& reason);

    TreeHook stampHook, migrateHook;
    ApplyHook applyHook;
    CheckHook checkHook;
    juce::AudioProcessorValueTreeState& apvts;
    UserMessages* userMessages;
    const juce::File presetsFolder;
    juce::String loadedCategory;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
