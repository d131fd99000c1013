#include "core/PresetManager.h"

#include "core/Params.h"

const juce::Identifier PresetManager::presetNameId { "presetName" };
const juce::Identifier PresetManager::presetCategoryId { "presetCategory" };

namespace
{
    const juce::String saveFailureTitle { "Could not save preset" };
    const juce::String presetFailureTitle { "Preset Manager" };

    juce::StringArray sortedCodePointOrder (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state,
                              TreeHook stamp,
                              TreeHook migrate,
                              ApplyHook apply,
                              UserMessages& messages)
    : stampHook (std::move (stamp)),
      migrateHook (std::move (migrate)),
      applyHook (std::move (apply)),
      apvts (state),
      userMessages (messages),
      presetsFolder (getPresetsFolder())
{
    if (presetsFolder.getFullPathName().isEmpty() || ! presetsFolder.exists())
        if (presetsFolder.createDirectory().failed())
            reportPresetFailure ("Could not create the preset directory:\n" + presetsFolder.getFullPathName());

    getUserFolder().createDirectory();

    apvts.state.addListener (this);
    bindValuesTo (apvts.state);

    if (getCurrentCategory().isEmpty())
        setCurrentCategory (getCategories().contains ("Factory") ? "Factory" : "User");
}

PresetManager::~PresetManager()
{
    apvts.state.removeListener (this);
}

juce::File PresetManager::getPresetsFolder()
{
    auto applicationData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

   #if JUCE_LINUX || JUCE_BSD
    // The framework ignores XDG_CONFIG_HOME; relative values are invalid by the XDG rules.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath (configHome))
        applicationData = juce::File (configHome);
   #endif

    return applicationData.getChildFile (makerWord).getChildFile (productWord).getChildFile ("Presets");
}

//==============================================================================
void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    bindValuesTo (tree);
}

void PresetManager::bindValuesTo (juce::ValueTree& tree)
{
    presetName.referTo (tree.getPropertyAsValue (presetNameId, nullptr));
    presetCategory.referTo (tree.getPropertyAsValue (presetCategoryId, nullptr));
}

void PresetManager::setCurrentCategory (const juce::String& category)
{
    if (category.isNotEmpty() && category != getCurrentCategory())
        presetCategory = category;
}

//==============================================================================
juce::StringArray PresetManager::getCategories() const
{
    juce::StringArray names;

    if (presetsFolder.isDirectory())
        for (const auto& folder : presetsFolder.findChildFiles (juce::File::findDirectories, false))
            names.add (folder.getFileName());

    return sortedCodePointOrder (names);
}

juce::StringArray PresetManager::getPresetNames (const juce::String& category) const
{
    juce::StringArray names;
    const auto folder = getCategoryFolder (category);

    if (folder.isDirectory())
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + getFileExtension()))
            names.add (file.getFileNameWithoutExtension());

    return sortedCodePointOrder (names);
}

juce::File PresetManager::getCategoryFolder (const juce::String& category) const
{
    return category.isEmpty() ? presetsFolder : presetsFolder.getChildFile (category);
}

//==============================================================================
bool PresetManager::loadPreset (const juce::String& name)
{
    if (name.isEmpty())
        return false;

    auto category = getCurrentCategory();
    const auto file = getCategoryFolder (category).getChildFile (name + getFileExtension());

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    // Read through the state model's checked parser: the framework's XML reader never returns on
    // some damaged texts, and a preset file may be anything.
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    const auto xml = Params::parseStateText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (xml == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (migrateHook)
        migrateHook (tree);

    // Swaps under the parameter state's lock and clears the undo history; the values follow
    // the new tree through valueTreeRedirected.
    apvts.replaceState (tree);

    presetName = name;

    if (category.isEmpty())
        category = file.getParentDirectory().getFileName();

    setCurrentCategory (category);

    if (applyHook)
        applyHook();

    return true;
}

int PresetManager::loadNeighbour (int step)
{
    const auto names = getPresetsInCategory();
    if (names.isEmpty())
        return -1;

    const auto current = names.indexOf (getCurrentPreset());
    auto next = current + step;

    if (next > names.size() - 1)
        next = 0;
    else if (next < 0)
        next = names.size() - 1;

    loadPreset (names[next]);
    return next;
}

//==============================================================================
void PresetManager::savePreset (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;

    auto copy = apvts.copyState(); // flushes the parameter values and copies under the state lock

    if (stampHook)
        stampHook (copy);

    const auto xml = copy.createXml();
    if (xml == nullptr)
    {
        reportSaveFailure ("Internal error: failed to create XML.");
        return;
    }

    const auto dir = file.getParentDirectory();

    if (dir.createDirectory().failed())
    {
        reportSaveFailure ("Could not create directory:\n" + dir.getFullPathName());
        return;
    }

    if (! dir.hasWriteAccess())
    {
        reportSaveFailure ("No write access to directory:\n" + dir.getFullPathName());
        return;
    }

    if (file.exists() && ! file.hasWriteAccess())
    {
        reportSaveFailure ("No write access to file:\n" + file.getFullPathName());
        return;
    }

    // The framework's default text format: UTF-8 declaration, CR LF, attributes wrapped at 60
    // columns. It writes a temporary file beside the target and then moves it into place.
    if (! xml->writeTo (file))
        reportSaveFailure ("Could not write preset file:\n" + file.getFullPathName());
}

//==============================================================================
void PresetManager::deletePreset (const juce::String& name)
{
    if (name.isEmpty())
        return;

    const auto file = getCategoryFolder (getCurrentCategory()).getChildFile (name + getFileExtension());

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        reportPresetFailure ("Preset file " + file.getFullPathName() + " does not exist!");
        return;
    }

    if (file.deleteFile())
        presetName = juce::String();
    else
        reportPresetFailure ("Preset file " + file.getFullPathName() + " could not be deleted!");
}

UserMessages::Question PresetManager::deleteQuestion (const juce::String& name, juce::Component* associatedComponent)
{
    UserMessages::Question question;
    question.title = "Delete Preset";
    question.message = "Are you sure you want to delete this preset?\n\n\"" + name + "\"";
    question.confirmButton = "Delete";
    question.cancelButton = "Cancel";
    question.associatedComponent = associatedComponent;
    return question;
}

void PresetManager::askToDeletePreset (const juce::String& name,
                                       juce::Component* associatedComponent,
                                       std::function<void()> afterDeleting)
{
    if (name.isEmpty())
        return;

    userMessages.askToConfirm (
        deleteQuestion (name, associatedComponent),
        [weak = juce::WeakReference<PresetManager> (this), name, afterDeleting = std::move (afterDeleting)] (
            bool confirmed) {
            auto* manager = weak.get();
            if (manager == nullptr || ! confirmed)
                return;

            manager->deletePreset (name);

            if (afterDeleting)
                afterDeleting();
        });
}

//==============================================================================
void PresetManager::reportSaveFailure (const juce::String& message)
{
    userMessages.showWarning (saveFailureTitle, message);
}

void PresetManager::reportPresetFailure (const juce::String& message)
{
    userMessages.showWarning (presetFailureTitle, message);
}
