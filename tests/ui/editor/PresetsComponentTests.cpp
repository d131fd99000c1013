/*
 * Drives the presets bar over a real processor and preset manager in a throw-away config home,
 * with a recorder in place of the bar's dialogs so tests can read each question and answer it
 * later. Helpers write presets whose main gain tells them apart, pick combo entries by text with
 * synchronous notification, and press buttons and then run the message loop. The tests cover
 * browsing and loading by category, next and previous wrapping, saving with confirmation before
 * replacing, and deleting from the category a preset was loaded from. A last test loads damaged
 * preset files and checks that each leaves the state, the bar and the undo history as they were.
 */
#include "EditorTestSupport.h"

#include "core/Params.h"
#include "ui/editor/PresetsComponent.h"

namespace
{
    // A processor in a temporary presets folder (with the factory presets installed) and a presets
    // bar over its preset manager, whose questions a recorder answers.
    class PresetsBarTest : public ::testing::Test
    {
    protected:
        Params& params() { return processor.getParams(); }
        PresetManager& manager() { return *params().presetManager; }
        juce::File presetsFolder() const { return PresetManager::getPresetsFolder(); }

        // Builds folder/category/name plus the manager's extension; the file need not exist yet.
        juce::File presetFile (const juce::String& category, const juce::String& name) const
        {
            return presetsFolder().getChildFile (category).getChildFile (name + PresetManager::getFileExtension());
        }

        // Writes a preset whose main gain tells it apart.
        void writePreset (const juce::String& category, const juce::String& name, float gainNormalised)
        {
            // The gain is set before saving so the file carries it; reading the gain after a load
            // tells which preset arrived.
            setGain (gainNormalised);
            manager().savePreset (presetFile (category, name));
        }

        void setGain (float normalised) { params().state().getParameter ("mainGain_")->setValueNotifyingHost (normalised); }
        // Returns the normalised 0..1 value, the same scale writePreset and setGain take.
        float gain() { return params().state().getParameter ("mainGain_")->getValue(); }

        void choose (LCDSelector& selector, const juce::String& text)
        {
            // The index is looked up in the combo's current items. A missing text ends only this
            // helper with a recorded failure; the calling test goes on.
            const auto index = itemTexts (selector.combo).indexOf (text);
            ASSERT_GE (index, 0) << text << " is not listed";
            // Synchronous notification makes the bar react before this returns, so the very next
            // line sees the result.
            selector.combo.setSelectedItemIndex (index, juce::sendNotificationSync);
        }

        // Selected ID 0 means nothing is selected, which reads as an empty string rather than any
        // text the combo still holds.
        juce::String shownPreset() { return bar->presetSelector.combo.getSelectedId() != 0 ? bar->presetSelector.combo.getText() : juce::String(); }

        // A click on one of the bar's buttons; the button tells its listeners from the message loop.
        void press (juce::Button& button)
        {
            button.triggerClick();
            runMessageLoop();
        }

        // What the bar shows: the category and the preset.
        juce::String barText() { return bar->categorySelector.combo.getText() + " / " + bar->presetSelector.combo.getText(); }

        // The processor's full saved state, compared byte for byte to prove a failed load changed
        // nothing.
        juce::MemoryBlock savedState()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            return state;
        }

        // Declared first, so the temporary config home exists before the processor is built and
        // outlives it. bar, declared last, is destroyed first, before the recorder and processor
        // it refers to.
        ScopedConfigHome home;
        QuiravelmontAudioProcessor processor;
        RecordingMessages messages;
        std::unique_ptr<PresetsComponent> bar;

        void SetUp() override
        {
            runMessageLoop(); // the start-up state: the Init preset
            // Built only after the start-up state has settled, so its lists show that state.
            bar = std::make_unique<PresetsComponent> (manager(), messages);
        }
    };
}

TEST_F (PresetsBarTest, FactoryPresetsAreBrowsedByCategoryAndLoaded)
{
    const auto categories = manager().getCategories();
    ASSERT_GE (categories.size(), 2) << "factory categories and User";
    EXPECT_EQ (itemTexts (bar->categorySelector.combo), categories);

    // Pick a factory category with presets other than the one shown.
    juce::String category;
    // Keeps the last matching category; the current one is skipped so choosing it is a real
    // change.
    for (const auto& c : categories)
        if (c != manager().getCurrentCategory() && ! manager().getPresetNames (c).isEmpty())
            category = c;
    ASSERT_TRUE (category.isNotEmpty());

    choose (bar->categorySelector, category);
    EXPECT_EQ (manager().getCurrentCategory(), category);
    EXPECT_EQ (itemTexts (bar->presetSelector.combo), manager().getPresetNames (category));
    EXPECT_EQ (shownPreset(), "") << "a category change loads nothing";
    EXPECT_EQ (bar->presetSelector.combo.getTextWhenNothingSelected(), "No Preset Selected");

    // The category's second preset, so the load is not simply its first entry.
    const auto name = manager().getPresetNames (category)[1];
    choose (bar->presetSelector, name);
    EXPECT_EQ (manager().getCurrentPreset(), name);
    EXPECT_EQ (manager().getCurrentCategory(), category);

    // Refilling selects what is current.
    bar->refreshAll();
    // refreshAll refills both lists and reselects the current category and preset.
    EXPECT_EQ (bar->categorySelector.combo.getText(), category);
    EXPECT_EQ (shownPreset(), name);
    EXPECT_TRUE (messages.warnings.isEmpty()) << messages.warnings.joinIntoString ("\n").toStdString();
}

TEST_F (PresetsBarTest, NextAndPreviousWrapRoundTheCategory)
{
    // Three presets with the same gain in a new category; the cases below treat their order as a,
    // b, c.
    for (const auto* name : { "a", "b", "c" })
        writePreset ("Steps", name, 0.1f);
    bar->refreshAll();
    choose (bar->categorySelector, "Steps");

    struct Case
    {
        const char* current;
        int step;
        const char* loaded;
    };
    // current is the preset the manager believes loaded, step the button pressed, loaded the
    // result: c forward wraps to a, and a back wraps to c. A name not in the category, or no name,
    // starts at the first preset going forward and at the last going back.
    const Case cases[] = { { "c", +1, "a" }, { "a", +1, "b" }, { "a", -1, "c" }, { "b", -1, "a" },
                           { "gone", +1, "a" }, { "gone", -1, "c" }, { "", +1, "a" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + (c.step > 0 ? " >" : " <"));
        // Writing presetName directly sets the starting point without loading anything.
        manager().presetName = juce::String (c.current);
        press (c.step > 0 ? bar->nextButton : bar->previousButton);
        EXPECT_EQ (manager().getCurrentPreset(), c.loaded);
        EXPECT_EQ (shownPreset(), c.loaded);
    }

    // An empty category clears the shown preset and loads nothing.
    presetsFolder().getChildFile ("Empty").createDirectory();
    bar->refreshAll();
    choose (bar->categorySelector, "Empty");
    manager().presetName = juce::String ("b");
    press (bar->nextButton);
    // The current preset stays b even though the bar shows no preset.
    EXPECT_EQ (manager().getCurrentPreset(), "b");
    EXPECT_EQ (shownPreset(), "");
}

TEST_F (PresetsBarTest, SaveWritesIntoTheFolderAndAsksBeforeReplacing)
{
    setGain (0.2f);
    // A .txt name, to check that the preset extension replaces it.
    bar->saveChosenFile (presetsFolder().getChildFile ("Mine").getChildFile ("Sound.txt"));
    const auto written = presetFile ("Mine", "Sound");
    ASSERT_TRUE (written.existsAsFile()) << "extension replaced";
    EXPECT_FALSE (presetsFolder().getChildFile ("Mine").getChildFile ("Sound.txt").exists());
    EXPECT_TRUE (messages.questions.empty()) << "a new file needs no question";
    EXPECT_TRUE (itemTexts (bar->categorySelector.combo).contains ("Mine")) << "lists refreshed";

    // Saving over it asks first; Cancel keeps the old file.
    const auto before = written.loadFileAsString();
    setGain (0.9f);
    bar->saveChosenFile (written);
    ASSERT_EQ (messages.questions.size(), 1u);
    EXPECT_EQ (messages.questions[0].title, "Replace Preset");
    EXPECT_TRUE (messages.questions[0].message.contains ("\"Sound\""));
    EXPECT_EQ (messages.questions[0].confirmButton, "Replace");
    // Answers the pending question with Cancel.
    messages.answer (false);
    EXPECT_EQ (written.loadFileAsString(), before);

    // Asks again, and this time answers Replace.
    bar->saveChosenFile (written);
    messages.answer (true);
    EXPECT_NE (written.loadFileAsString(), before);

    // A cancelled dialog or an empty name does nothing.
    bar->saveChosenFile (juce::File());
    // Only the extension, so the preset name is empty.
    bar->saveChosenFile (presetsFolder().getChildFile ("Mine").getChildFile (".quiravelmontPreset"));
    // Neither call wrote a file: Mine still holds only Sound.
    EXPECT_EQ (manager().getPresetNames ("Mine").joinIntoString (","), "Sound");

    // Outside the presets folder: written, lists untouched.
    const auto categoriesBefore = itemTexts (bar->categorySelector.combo);
    // A file outside the presets folder still gets the preset extension but adds no category.
    const auto outside = home.folder.getChildFile ("elsewhere").getChildFile ("Far");
    bar->saveChosenFile (outside);
    EXPECT_TRUE (outside.withFileExtension (PresetManager::fileTag).existsAsFile());
    EXPECT_EQ (itemTexts (bar->categorySelector.combo), categoriesBefore);
}

TEST_F (PresetsBarTest, DeleteRemovesTheLoadedPresetFromTheCategoryItWasLoadedFrom)
{
    // The same name in two categories lets the test tell which file a delete removed.
    writePreset ("One", "Same", 0.1f);
    writePreset ("Two", "Same", 0.2f);
    writePreset ("Two", "Other", 0.3f);
    bar->refreshAll();

    choose (bar->categorySelector, "One");
    choose (bar->presetSelector, "Same");
    ASSERT_EQ (manager().getCurrentPreset(), "Same");

    // Cancel deletes nothing.
    press (bar->deleteButton);
    ASSERT_EQ (messages.questions.size(), 1u);
    const auto& question = messages.questions[0];
    EXPECT_EQ (question.title, "Delete Preset");
    EXPECT_EQ (question.message, "Are you sure you want to delete this preset?\n\n\"Same\"");
    EXPECT_EQ (question.confirmButton, "Delete");
    EXPECT_EQ (question.cancelButton, "Cancel");
    // The question is attached to the bar itself.
    EXPECT_EQ (question.associatedComponent, bar.get());
    messages.answer (false);
    EXPECT_TRUE (presetFile ("One", "Same").existsAsFile());

    // After switching to a category that has a preset of the same name, Delete still asks about the
    // loaded one and deletes it from its own category; switching back while the question is open
    // changes nothing either.
    choose (bar->categorySelector, "Two");
    press (bar->deleteButton);
    ASSERT_EQ (messages.questions.size(), 2u);
    EXPECT_EQ (messages.questions[1].message, "Are you sure you want to delete this preset?\n\n\"Same\"");
    // Switching away and back while the question is still open.
    choose (bar->categorySelector, "One");
    choose (bar->categorySelector, "Two");
    messages.answer (true);
    EXPECT_FALSE (presetFile ("One", "Same").existsAsFile());
    EXPECT_TRUE (presetFile ("Two", "Same").existsAsFile());
    // Two still holds Same and Other, so this empty list belongs to One.
    EXPECT_EQ (itemTexts (bar->presetSelector.combo), juce::StringArray()) << "the emptied category is listed";
    EXPECT_TRUE (messages.warnings.isEmpty()) << messages.warnings.joinIntoString ("\n").toStdString();

    // With no preset loaded, Delete asks nothing.
    ASSERT_EQ (manager().getCurrentPreset(), "");
    // The question count below stays at 2, showing that no dialog was opened.
    press (bar->deleteButton);
    EXPECT_EQ (messages.questions.size(), 2u);

    // An answer after the bar is gone does nothing.
    choose (bar->categorySelector, "Two");
    choose (bar->presetSelector, "Other");
    press (bar->deleteButton);
    // The bar is destroyed while the question about Other is still open; answering afterwards must
    // not delete it.
    bar.reset();
    messages.answer (true);
    EXPECT_TRUE (presetFile ("Two", "Other").existsAsFile());
}

TEST_F (PresetsBarTest, ABadPresetFileIsReportedAndChangesNothing)
{
    // Sends load warnings to the recorder, where each bad load must leave exactly one.
    manager().reportTo (messages);

    // Damaged copies of a good preset, each with one section the loader could take only in part.
    writePreset ("Mixed", "A good", 0.3f);
    // The good preset parsed back as a tree; every damaged copy is cut from it.
    const auto good = juce::ValueTree::fromXml (*juce::parseXML (presetFile ("Mixed", "A good")));
    // These properties must exist for the damages below to change anything, so each copy really
    // differs from the good file.
    ASSERT_TRUE (good.getChildWithName ("WAVES").getChildWithName ("SRC_I_INITIAL").hasProperty ("real_b64"));
    ASSERT_TRUE (good.getChildWithName ("POTENTIALS").getChildWithName ("SRC_II_POTENTIALS").hasProperty ("potType_b64"));
    // Copies the good tree, applies one damage and returns the result as XML text; good itself is
    // never changed.
    const auto damaged = [&good] (std::function<void (juce::ValueTree&)> damage) {
        auto copy = good.createCopy();
        damage (copy);
        return copy.toXmlString();
    };
    // The first child of the MODS section.
    const auto firstRoute = [] (juce::ValueTree& tree) { return tree.getChildWithName ("MODS").getChild (0); };

    // The letter prefixes place every bad file between A good and Z good, so Next from A good
    // reaches B empty.
    const std::pair<const char*, juce::String> badFiles[] = {
        { "B empty", "" },
        { "C plain text", "Warm pad, slow attack.\n" },
        { "D foreign root", "<?xml version=\"1.0\"?>\n<Patch><PARAM id=\"mainGain_\" value=\"0.9\"/></Patch>\n" },
        { "E wave", damaged ([] (auto& t) { t.getChildWithName ("WAVES").getChildWithName ("SRC_I_INITIAL").setProperty ("real_b64", "12.abc", nullptr); }) },
        { "F potentials", damaged ([] (auto& t) { t.getChildWithName ("POTENTIALS").getChildWithName ("SRC_II_POTENTIALS").removeProperty ("potType_b64", nullptr); }) },
        { "G route source", damaged ([&] (auto& t) { firstRoute (t).setProperty ("index", 12, nullptr); }) },
        { "H route target", damaged ([&] (auto& t) { firstRoute (t).setProperty ("d_41", 0.5, nullptr); }) },
        { "I route depth", damaged ([&] (auto& t) { firstRoute (t).setProperty ("d_3", "loud", nullptr); }) },
    };
    for (const auto& [name, text] : badFiles)
        presetFile ("Mixed", name).replaceWithText (text);
    // Gain 0.7 tells this preset apart from A good at 0.3.
    writePreset ("Mixed", "Z good", 0.7f);
    bar->refreshAll();

    // A good preset loaded through the bar, then an edit that the undo history holds.
    choose (bar->categorySelector, "Mixed");
    choose (bar->presetSelector, "A good");
    // An undoable edit after the load, so the undo history holds something a bad load could wipe.
    params().setExternalSample (0, home.folder.getChildFile ("some.wav"));
    ASSERT_TRUE (params().undoManager.canUndo());
    // The state, the bar text and the undo list captured here are what every bad load must leave
    // as they were.
    const auto stateBefore = savedState();
    const auto barBefore = barText();
    const auto undoBefore = params().undoManager.getUndoDescriptions().joinIntoString (" | ");
    ASSERT_EQ (barBefore, "Mixed / A good");

    // Expects exactly one warning naming the file's full path, then clears the warnings so the
    // next case starts from none.
    const auto expectNothingChanged = [&] (const juce::String& name) {
        EXPECT_EQ (messages.warnings.size(), 1) << messages.warnings.joinIntoString ("\n");
        EXPECT_TRUE (messages.warnings[0].startsWith ("Could not load preset: " + presetFile ("Mixed", name).getFullPathName() + "\n\n"))
            << messages.warnings[0];
        EXPECT_TRUE (savedState() == stateBefore);
        EXPECT_EQ (barText(), barBefore);
        EXPECT_EQ (params().undoManager.getUndoDescriptions().joinIntoString (" | "), undoBefore);
        EXPECT_EQ (manager().getCurrentPreset(), "A good");
        messages.warnings.clear();
    };

    for (const auto& [name, text] : badFiles)
    {
        SCOPED_TRACE (name);
        // Choosing a bad file goes through the same load path as any preset.
        choose (bar->presetSelector, name);
        expectNothingChanged (name);
    }

    // Stepping on to a bad file reports it the same way and leaves the bar where it was.
    press (bar->nextButton);
    expectNothingChanged ("B empty");

    // A good preset still loads afterwards.
    choose (bar->presetSelector, "Z good");
    // Gain 0.7 confirms that Z good itself was loaded.
    EXPECT_EQ (manager().getCurrentPreset(), "Z good");
    EXPECT_FLOAT_EQ (gain(), 0.7f);
    EXPECT_EQ (barText(), "Mixed / Z good");
    EXPECT_TRUE (messages.warnings.isEmpty()) << messages.warnings.joinIntoString ("\n");
}
