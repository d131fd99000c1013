/*
 * Drives the presets bar from the preset manager. The category and preset combos are refilled from
 * the manager's lists, and the manager's current category and loaded name decide which items are
 * selected. User actions go to the manager first: choosing an item, stepping, saving through an
 * asynchronous file chooser, and deleting after a confirmation. The lists are then refilled or
 * reselected so the bar matches what the manager holds. Every refill and reselection uses
 * dontSendNotification, so filling a combo never re-enters categoryChanged or loadSelectedPreset.
 * The confirmation callbacks hold a SafePointer and do nothing once the bar is gone.
 */
#include "ui/editor/PresetsComponent.h"

#include "ui/controls/Theme.h"
#include "ui/editor/EditorLayout.h"

namespace
{
    // Shown by the preset combo while its selected id is 0, which is the state refreshPresetList
    // leaves it in.
    const juce::String nothingSelectedText { "No Preset Selected" };

    // Empty when the selected id is 0, so callers can tell "nothing selected" from a real name
    // without depending on what the combo displays in that state.
    juce::String selectedText (const LCDSelector& selector)
    {
        return selector.combo.getSelectedId() != 0 ? selector.combo.getText() : juce::String();
    }

    // Linear search by item text. With duplicate texts the first item wins. The result is 0 when
    // nothing matches, and 0 is never a real item id here because every list is added from id 1.
    int itemIdWithText (const juce::ComboBox& combo, const juce::String& text)
    {
        for (int i = 0; i < combo.getNumItems(); ++i)
            if (combo.getItemText (i) == text)
                return combo.getItemId (i);
        return 0;
    }
}

PresetsComponent::PresetsComponent (PresetManager& manager, UserMessages& messages)
    : presetManager (manager), userMessages (messages)
{
    titleLabel.setup ("Presets:", &lcdFont, juce::Colours::white, juce::Justification::centredLeft);
    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &saveButton, &previousButton, &nextButton,
                                                                 &deleteButton, &categorySelector, &presetSelector })
        addAndMakeVisible (child);

    saveButton.setup ("Save", "Saves the current preset", paletteBlush);
    previousButton.setup ("<", "Load the previous preset", paletteBlush);
    nextButton.setup (">", "Load the next preset", paletteBlush);
    deleteButton.setup ("Delete", "Delete the currently selected preset", paletteBlush);
    saveButton.onClick = [this] { showSaveDialog(); };
    previousButton.onClick = [this] { loadPreviousPreset(); };
    nextButton.onClick = [this] { loadNextPreset(); };
    deleteButton.onClick = [this] { confirmDelete(); };

    categorySelector.setup ("Preset category", {}, paletteBlush.withAlpha ((juce::uint8) 255), false);
    categorySelector.combo.onChange = [this] { categoryChanged(); };

    presetSelector.setup ("List of presets in this category", {}, paletteBlush.withAlpha ((juce::uint8) 255), false);
    presetSelector.combo.reloadOnSameSelection = true;
    presetSelector.combo.onChange = [this] { loadSelectedPreset(); };
    presetSelector.combo.setTextWhenNothingSelected (nothingSelectedText);

    categorySelector.combo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetSelector.combo.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // With no current category, the manager is set to "User" when that category exists, else to
    // the first one, before the first refill. With no categories at all, the manager is left unset
    // and both lists stay empty.
    if (currentCategoryText().isEmpty())
    {
        const auto categories = presetManager.getCategories();
        if (! categories.isEmpty())
            presetManager.setCurrentCategory (categories.contains ("User") ? juce::String ("User") : categories[0]);
    }

    refreshAll();
}

PresetsComponent::~PresetsComponent() = default;

void PresetsComponent::resized()
{
    // The geometry comes from EditorLayout, given uiScale and the title's preferred width, so the
    // title's slot follows its text.
    const auto rects = EditorLayout::layOutPresetsBar (getWidth(), getHeight(), uiScale, titleLabel.getPreferredWidth());
    titleLabel.setBounds (rects.title);
    saveButton.setBounds (rects.save);
    deleteButton.setBounds (rects.remove);
    categorySelector.setBounds (rects.category);
    presetSelector.setBounds (rects.preset);
    previousButton.setBounds (rects.previous);
    nextButton.setBounds (rects.next);
}

//==============================================================================
void PresetsComponent::refreshPresetList()
{
    auto& combo = presetSelector.combo;
    // getPresetsInCategory takes no category, so the list follows whatever category the manager
    // holds now, not what the category combo shows.
    combo.clear (juce::dontSendNotification);
    combo.addItemList (presetManager.getPresetsInCategory(), 1);
    // Set again after clear. The list is left with nothing selected; callers that want the loaded
    // preset marked call selectCurrent afterwards.
    combo.setTextWhenNothingSelected (nothingSelectedText);
    combo.setSelectedId (0, juce::dontSendNotification);
}

void PresetsComponent::refreshAll()
{
    const auto categories = presetManager.getCategories();
    const auto current = currentCategoryText();
    auto& combo = categorySelector.combo;
    combo.clear (juce::dontSendNotification);
    // Category ids start at 1, in the manager's order.
    combo.addItemList (categories, 1);
    if (! categories.isEmpty())
    {
        // The manager's current category is selected if it is listed, else item 1. For example,
        // with {Factory, User} and a current category "Bass" that no longer exists, the combo
        // shows "Factory" while the manager keeps "Bass" until the user picks a category.
        const auto id = itemIdWithText (combo, current);
        combo.setSelectedId (id != 0 ? id : 1, juce::dontSendNotification);
    }
    refreshPresetList();
    selectCurrent();
}

void PresetsComponent::selectCurrent()
{
    // Points both combos at what the manager holds. An empty or unlisted category leaves the
    // category combo as it is.
    const auto category = currentCategoryText();
    const auto name = currentNameText();
    if (category.isNotEmpty())
        if (const auto id = itemIdWithText (categorySelector.combo, category))
            categorySelector.combo.setSelectedId (id, juce::dontSendNotification);

    // The preset list is refilled for the manager's category before the loaded name is looked up
    // in it.
    refreshPresetList();

    // A name not in the refilled list (for example one loaded from another category) leaves
    // nothing selected, and the placeholder text shows.
    if (name.isNotEmpty())
        if (const auto id = itemIdWithText (presetSelector.combo, name))
            presetSelector.combo.setSelectedId (id, juce::dontSendNotification);
}

//==============================================================================
void PresetsComponent::categoryChanged()
{
    const auto category = selectedText (categorySelector);
    // onChange can fire with nothing selected; the manager is then left as it was.
    if (category.isEmpty())
        return;

    presetManager.setCurrentCategory (category);
    // Switching category refills the list with nothing selected; the loaded preset stays loaded
    // until one is chosen.
    refreshPresetList();
}

void PresetsComponent::loadSelectedPreset()
{
    const auto name = selectedText (presetSelector);
    if (name.isEmpty())
        return;

    // The category combo's choice comes first, then the manager's current category when the combo
    // has none.
    auto category = selectedText (categorySelector);
    if (category.isEmpty())
        category = currentCategoryText();

    // A preset that did not load must not look loaded: the bar goes back to the one that is.
    if (! presetManager.loadPreset (name, category))
        selectCurrent();
}

void PresetsComponent::loadNextPreset() { loadNeighbour (+1); }
void PresetsComponent::loadPreviousPreset() { loadNeighbour (-1); }

void PresetsComponent::loadNeighbour (int step)
{
    // A negative result means nothing was loaded. Otherwise the returned index is used directly as
    // an item index of the preset combo, whose items were added from the manager's list in order.
    const auto loaded = step > 0 ? presetManager.loadNextPreset() : presetManager.loadPreviousPreset();
    if (loaded >= 0)
        presetSelector.combo.setSelectedItemIndex (loaded, juce::dontSendNotification);
    else
        selectCurrent(); // nothing loaded: the bar shows the preset that still is, if this list holds it
}

//==============================================================================
void PresetsComponent::showSaveDialog()
{
    // The dialog opens in the presets folder's subfolder for the current category, or in "User"
    // when there is none.
    auto category = currentCategoryText();
    if (category.isEmpty())
        category = "User";

    // Kept in a member because launchAsync returns at once and the chooser has to stay alive until
    // its callback runs. A second launch replaces the previous chooser.
    fileChooser = std::make_unique<juce::FileChooser> ("Please enter the name of the preset to save",
                                                       PresetManager::getPresetsFolder().getChildFile (category),
                                                       juce::String ("*.") + PresetManager::fileTag, true);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode,
                              [this] (const juce::FileChooser& chooser) { saveChosenFile (chooser); });
}

// A cancelled dialog gives an empty File, which the overload below ignores.
void PresetsComponent::saveChosenFile (const juce::FileChooser& chooser) { saveChosenFile (chooser.getResult()); }

void PresetsComponent::saveChosenFile (const juce::File& chosen)
{
    // The name before the last dot; the framework counts a leading dot as part of the name.
    const auto name = chosen.getFileName();
    // For example, "Lead.xml" gives "Lead", "My.Pad.old" gives "My.Pad", "Lead" stays "Lead", and
    // ".hidden" gives an empty stem, which is rejected below.
    const auto stem = name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
    if (chosen.getFullPathName().isEmpty() || stem.isEmpty())
        return;

    // The chosen extension is dropped, and the manager's extension is used in the same folder.
    const auto file = chosen.getSiblingFile (stem + PresetManager::getFileExtension());
    if (! file.exists())
    {
        writePreset (file);
        return;
    }

    // The save dialog is opened without the platform's overwrite warning (not every platform has
    // one): an existing preset is only replaced when the user says so.
    UserMessages::Question question;
    question.title = "Replace Preset";
    question.message = "A preset with this name already exists. Do you want to replace it?\n\n\""
                       + file.getFileNameWithoutExtension() + "\"";
    question.confirmButton = "Replace";
    question.cancelButton = "Cancel";
    question.associatedComponent = this;
    // The file is captured by value, and the SafePointer makes the answer do nothing if the bar
    // was deleted while the question was open.
    userMessages.askToConfirm (question, [bar = juce::Component::SafePointer<PresetsComponent> (this), file] (bool confirmed) {
        if (bar != nullptr && confirmed)
            bar->writePreset (file);
    });
}

void PresetsComponent::writePreset (const juce::File& file)
{
    presetManager.savePreset (file);
    // The lists are refilled only when the file lies inside the presets folder (its relative path
    // does not start with ".."). A preset saved elsewhere leaves the bar as it was.
    if (! file.getRelativePathFrom (PresetManager::getPresetsFolder()).startsWith (".."))
        refreshAll();
}

//==============================================================================
void PresetsComponent::confirmDelete()
{
    // The loaded preset, whatever the list shows: opening the list forgets its selection. It lies in
    // the category it was loaded from, not in one chosen since, where a preset of the same name may be.
    const auto name = currentNameText();
    // With no preset loaded, nothing is asked.
    if (name.isEmpty())
        return;

    // The manager's own askToDeletePreset would delete from the category current when the answer
    // comes; this one deletes from the category of the preset it asked about.
    userMessages.askToConfirm (PresetManager::deleteQuestion (name, this), [bar = juce::Component::SafePointer<PresetsComponent> (this), name,
                                          category = presetManager.getLoadedCategory()] (bool confirmed) {
        if (bar == nullptr || ! confirmed)
            return;

        auto& manager = bar->presetManager;
        // deletePreset takes only a name, so the manager is first pointed at the captured
        // category. The manager keeps that category afterwards, and refreshAll shows it.
        manager.setCurrentCategory (category);
        manager.deletePreset (name);
        bar->refreshAll();
    });
}
