#pragma once

#include "core/PresetManager.h"
#include "core/UserMessages.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDButton.h"
#include "ui/controls/LCDSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The presets bar: browse presets by category, load, step through, save and delete them. It keeps
// no copy of the preset state; it reads the preset manager when its lists are refilled.
class PresetsComponent : public juce::Component
{
public:
    explicit PresetsComponent (PresetManager& manager, UserMessages& messages = UserMessages::messageBoxes());
    ~PresetsComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    void refreshAll();
    void refreshPresetList();
    void selectCurrent();

    void loadNextPreset();
    void loadPreviousPreset();

    void showSaveDialog();
    void saveChosenFile (const juce::FileChooser& chooser);
    // Writes the preset to file (extension replaced); asks first when a file of that name exists.
    void saveChosenFile (const juce::File& chosen);

    // Asks before deleting the loaded preset, from the category it was loaded from.
    void confirmDelete();

    void categoryChanged();
    void loadSelectedPreset();

    ControlLabel titleLabel;
    LCDButton saveButton, deleteButton, previousButton, nextButton;
    LCDSelector categorySelector, presetSelector;

private:
    void loadNeighbour (int step);
    void writePreset (const juce::File& file);
    juce::String currentCategoryText() const { return presetManager.presetCategory.toString(); }
    juce::String currentNameText() const { return presetManager.presetName.toString(); }

    PresetManager& presetManager;
    UserMessages& userMessages;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE (PresetsComponent)
};
