/*
 * Keeps presets as whole state documents, one folder per category beneath a per-user presets
 * folder, and moves them between disk and the live parameter state. Loading reads and checks a
 * file, runs the migrate hook and swaps the tree in with replaceState. That swap redirects the
 * state tree, so the listener callback rebinds presetName and presetCategory to the new tree
 * before the loader writes the name and category into it. Saving stamps a copy of the state and
 * writes it as XML. Failures are shown to the user through the current UserMessages object.
 */
#include "core/PresetManager.h"

#include "core/Params.h"

const juce::Identifier PresetManager::presetNameId { "presetName" };
const juce::Identifier PresetManager::presetCategoryId { "presetCategory" };

namespace
{
    const juce::String saveFailureTitle { "Could not save preset" };
    const juce::String presetFailureTitle { "Preset Manager" };
    const juce::String loadFailureTitle { "Could not load preset" };

    // The sort is case-sensitive, so names come in code-point order: "Zeta" sorts before "alpha"
    // because 'Z' is below 'a'.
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
                              CheckHook check,
                              UserMessages& messages)
    : stampHook (std::move (stamp)),
      migrateHook (std::move (migrate)),
      applyHook (std::move (apply)),
      checkHook (std::move (check)),
      apvts (state),
      userMessages (&messages),
      presetsFolder (getPresetsFolder())
{
    // An empty path or a missing folder is created here; a failure is only reported, and the
    // manager carries on with the folder it has.
    if (presetsFolder.getFullPathName().isEmpty() || ! presetsFolder.exists())
        if (presetsFolder.createDirectory().failed())
            reportPresetFailure ("Could not create the preset directory:\n" + presetsFolder.getFullPathName());

    // The "User" category folder is made to exist as well; its result is not checked.
    getUserFolder().createDirectory();

    // The listener must be in place before any state swap so that valueTreeRedirected rebinds the
    // two Values; bindValuesTo then attaches them to the current tree.
    apvts.state.addListener (this);
    bindValuesTo (apvts.state);

    // A state with no category yet gets "Factory" when such a folder exists, otherwise "User",
    // which was just created above.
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
    // An unset variable reads as empty text, which is not an absolute path, so only an absolute
    // value replaces the default location.
    if (juce::File::isAbsolutePath (configHome))
        applicationData = juce::File (configHome);
   #endif

    return applicationData.getChildFile (makerWord).getChildFile (productWord).getChildFile ("Presets");
}

//==============================================================================
void PresetManager::valueTreeRedirected (juce::ValueTree& tree)
{
    // replaceState hands the listener a new tree, and without rebinding the Values would keep
    // pointing into the discarded one. loadedCategory takes the category stored in the restored
    // document; loadPreset overwrites it afterwards with the folder it actually loaded from.
    bindValuesTo (tree);
    loadedCategory = getCurrentCategory();
}

void PresetManager::bindValuesTo (juce::ValueTree& tree)
{
    presetName.referTo (tree.getPropertyAsValue (presetNameId, nullptr));
    presetCategory.referTo (tree.getPropertyAsValue (presetCategoryId, nullptr));
}

void PresetManager::setCurrentCategory (const juce::String& category)
{
    // An empty category never clears the current one, and writing the same text again is skipped.
    if (category.isNotEmpty() && category != getCurrentCategory())
        presetCategory = category;
}

//==============================================================================
juce::StringArray PresetManager::getCategories() const
{
    juce::StringArray names;

    // Only direct subfolders count, so a missing presets folder gives an empty list and files
    // lying in the root are not categories.
    if (presetsFolder.isDirectory())
        for (const auto& folder : presetsFolder.findChildFiles (juce::File::findDirectories, false))
            names.add (folder.getFileName());

    return sortedCodePointOrder (names);
}

juce::StringArray PresetManager::getPresetNames (const juce::String& category) const
{
    juce::StringArray names;
    const auto folder = getCategoryFolder (category);

    // Only files ending in the preset extension directly inside the folder are listed, without
    // that extension; a missing folder gives an empty list.
    if (folder.isDirectory())
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + getFileExtension()))
            names.add (file.getFileNameWithoutExtension());

    return sortedCodePointOrder (names);
}

juce::File PresetManager::getCategoryFolder (const juce::String& category) const
{
    // An empty category resolves to the presets root itself rather than to a subfolder.
    return category.isEmpty() ? presetsFolder : presetsFolder.getChildFile (category);
}

//==============================================================================
bool PresetManager::loadPreset (const juce::String& name, const juce::String& fromCategory)
{
    if (name.isEmpty())
        return false;

    // With an empty category the file is looked up in the presets root, and the category later
    // becomes the name of the folder holding it, i.e. "Presets".
    auto category = fromCategory;
    const auto file = getCategoryFolder (category).getChildFile (name + getFileExtension());

    // Everything that can fail happens before replaceState, so a rejected file leaves the state,
    // its undo history and the current name and category untouched.
    auto tree = readPresetFile (file);
    if (! tree.isValid())
        return false;

    // Migration runs on the read tree before it is installed, so the live state only ever receives
    // the migrated form.
    if (migrateHook)
        migrateHook (tree);

    // Swaps under the parameter state's lock and clears the undo history; the values follow
    // the new tree through valueTreeRedirected.
    apvts.replaceState (tree);

    // Written after replaceState: the Value now refers to the new tree, so the name lands in the
    // installed state. Set earlier, it would go into the tree being discarded.
    presetName = name;

    if (category.isEmpty())
        category = file.getParentDirectory().getFileName();

    setCurrentCategory (category);
    // Overrides the category that the restored document brought in through valueTreeRedirected.
    loadedCategory = category;

    if (applyHook)
        applyHook();

    return true;
}

juce::ValueTree PresetManager::readPresetFile (const juce::File& file)
{
    // Each check below reports its own reason and returns an invalid tree, which loadPreset turns
    // into false.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        reportLoadFailure (file, "The file does not exist.");
        return {};
    }

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        reportLoadFailure (file, "The file could not be read.");
        return {};
    }

    if (bytes.isEmpty())
    {
        reportLoadFailure (file, "The file is empty.");
        return {};
    }

    // Read through the state model's checked parser: the framework's XML reader never returns on
    // some damaged texts, and a preset file may be anything.
    const auto xml = Params::parseStateText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (xml == nullptr)
    {
        reportLoadFailure (file, "The file holds no XML document that this program can read.");
        return {};
    }

    // Another program's document would replace the whole state with next to nothing of its own.
    const auto stateType = apvts.state.getType().toString();
    // The root element must carry the live state's type name, so only a document of the same kind
    // of state is accepted.
    if (! xml->hasTagName (stateType))
    {
        reportLoadFailure (file, "The document is not a " + stateType + " preset: its root element is <"
                                     + xml->getTagName() + ">, not <" + stateType + ">.");
        return {};
    }

    auto tree = juce::ValueTree::fromXml (*xml);
    // With no check hook the damage text is empty and the tree is accepted as it stands.
    if (const auto damage = checkHook ? checkHook (tree) : juce::String(); damage.isNotEmpty())
    {
        reportLoadFailure (file, "The preset is damaged: " + damage);
        return {};
    }

    return tree;
}

int PresetManager::loadNeighbour (int step)
{
    const auto names = getPresetsInCategory();
    if (names.isEmpty())
        return -1;

    // If the current preset is not in the list, indexOf gives -1. A step of +1 then loads the
    // first preset; a step of -1 gives -2, which wraps to the last.
    const auto current = names.indexOf (getCurrentPreset());
    auto next = current + step;

    // Wraps round the ends: with 3 presets, next 3 becomes 0 and next -1 becomes 2.
    if (next > names.size() - 1)
        next = 0;
    else if (next < 0)
        next = names.size() - 1;

    // Returns the index only when that load succeeded.
    return loadPreset (names[next]) ? next : -1;
}

//==============================================================================
void PresetManager::savePreset (const juce::File& file)
{
    // An empty path returns silently, without a message.
    if (file.getFullPathName().isEmpty())
        return;

    auto copy = apvts.copyState(); // flushes the parameter values and copies under the state lock

    // The stamp hook writes into the copy only, so saving never changes the live state.
    if (stampHook)
        stampHook (copy);

    const auto xml = copy.createXml();
    if (xml == nullptr)
    {
        reportSaveFailure ("Internal error: failed to create XML.");
        return;
    }

    const auto dir = file.getParentDirectory();

    // createDirectory also succeeds when the folder already exists, so only a real failure to make
    // it stops the save.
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

    // Deletion looks in the current category, not in getLoadedCategory().
    const auto file = getCategoryFolder (getCurrentCategory()).getChildFile (name + getFileExtension());

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        reportPresetFailure ("Preset file " + file.getFullPathName() + " does not exist!");
        return;
    }

    // Clearing the name writes an empty presetName into the state, so the deleted preset is no
    // longer named as current.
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

    // The callback may run after this call returns. The weak reference makes it do nothing once
    // the manager has been destroyed, and name and afterDeleting are captured by value for that
    // later call.
    userMessages->askToConfirm (
        deleteQuestion (name, associatedComponent),
        [weak = juce::WeakReference<PresetManager> (this), name, afterDeleting = std::move (afterDeleting)] (
            bool confirmed) {
            auto* manager = weak.get();
            // afterDeleting runs after a confirmed deletePreset even when that deletion failed and
            // was reported.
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
    // All three report helpers go through userMessages, which reportTo may have switched since
    // construction.
    userMessages->showWarning (saveFailureTitle, message);
}

void PresetManager::reportPresetFailure (const juce::String& message)
{
    userMessages->showWarning (presetFailureTitle, message);
}

void PresetManager::reportLoadFailure (const juce::File& file, const juce::String& reason)
{
    userMessages->showWarning (loadFailureTitle, file.getFullPathName() + "\n\n" + reason);
}
