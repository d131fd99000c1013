/*
 * Tests the preset manager against real folders under a temporary configuration home. A fixture
 * wires the manager to a two-parameter state, to hooks that log each stamp, migrate, apply and
 * check call into a string list, and to a recorder that keeps warnings and holds the pending
 * answer of a confirmation. Each test builds the manager, lays out category folders and preset
 * files on disk, then drives listing, loading, stepping, saving or deleting. It then compares the
 * logged calls, the parameter values, the state properties and the exact warning texts. The last
 * two tests repeat this through the full audio processor and its factory presets.
 */
#include "core/PresetManager.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/ScopedConfigHome.h"
#include "support/WithoutRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    // One shown dialog; the defaulted equality lets whole vectors of warnings be compared with
    // EXPECT_EQ.
    struct RecordedMessage
    {
        juce::String title, message;
        bool operator== (const RecordedMessage&) const = default;
    };

    // Lets gtest print a mismatched warning; newlines become a literal backslash-n so each message
    // stays on one line of the failure output.
    std::ostream& operator<< (std::ostream& out, const RecordedMessage& m)
    {
        return out << "[" << m.title << "] " << m.message.replace ("\n", "\\n");
    }

    // Records what the user would have been shown; answers questions when the test says so.
    class RecordingMessages : public UserMessages
    {
    public:
        // Keeps the warning instead of showing it, in call order, so tests can compare the whole
        // sequence.
        void showWarning (const juce::String& title, const juce::String& message) override
        {
            warnings.push_back ({ title, message });
        }

        // Every question is kept, but only the latest callback: a second question asked before an
        // answer replaces the first callback.
        void askToConfirm (const Question& question, std::function<void (bool)> onAnswer) override
        {
            questions.push_back (question);
            pendingAnswer = std::move (onAnswer);
        }

        // Takes the callback out before calling it, so a callback that asks again leaves its new
        // question pending instead of having it cleared afterwards; with nothing pending the
        // ASSERT fails the test and returns from this method.
        void answer (bool confirmed)
        {
            auto onAnswer = std::exchange (pendingAnswer, nullptr);
            ASSERT_TRUE (onAnswer != nullptr) << "nothing was asked";
            onAnswer (confirmed);
        }

        std::vector<RecordedMessage> warnings;
        std::vector<Question> questions;
        std::function<void (bool)> pendingAnswer;
    };

    // The smallest processor that carries a parameter state: one float and one bool parameter.
    class StateOnlyProcessor : public juce::AudioProcessor
    {
    public:
        // undoManager is declared before apvts, so it already exists when its address is handed to
        // the state here; reordering the members would pass the address of an unconstructed
        // object. The string is the state's root type, which preset files must use as their root
        // element, as the Foreign load case shows.
        StateOnlyProcessor() : apvts (*this, &undoManager, "Quiravelmont", createLayout()) {}

        // Only gain and enabled exist, so the gain PARAM is the one value these tests read back
        // from a loaded file; enabled starts true.
        static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
        {
            return { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f,
                                                                  0.5f),
                     std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "enabled", 1 }, "Enabled",
                                                                 true) };
        }

        // Gain's range is 0 to 1, so the raw value read here equals the normalised value that
        // setValueNotifyingHost takes: 0.25 in gives 0.25 out.
        float gain() const { return apvts.getRawParameterValue ("gain")->load(); }

        const juce::String getName() const override { return "StateOnly"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        // State saving is left empty because the tests reach the state only through apvts and the
        // preset manager.
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::UndoManager undoManager;
        juce::AudioProcessorValueTreeState apvts;
    };

    // Taken from the manager so helper paths match the extension it lists and loads.
    const juce::String ext = PresetManager::getFileExtension();

    // Builds a minimal preset document by hand with a name attribute, a category attribute and
    // only the gain parameter; enabled is left out of the text.
    juce::String presetText (const juce::String& presetName, const juce::String& category, float gain)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quiravelmont presetName=\"" + presetName
               + "\" presetCategory=\"" + category + "\">\n  <PARAM id=\"gain\" value=\"" + juce::String (gain)
               + "\"/>\n</Quiravelmont>\n";
    }

    // A preset manager on a small parameter state in a temporary configuration folder, with hooks
    // that record what they were given.
    class PresetManagerTest : public ::testing::Test
    {
    protected:
        // Hooks are passed in this order: stamp before a save is written, migrate after a load's
        // checks, apply after the tree is installed, and check on each parsed document. The check
        // hook returns the document's damage attribute, which is empty when absent. A non-empty
        // text makes the load fail and becomes the reason in its warning.
        std::unique_ptr<PresetManager> makeManager()
        {
            return std::make_unique<PresetManager> (
                processor.apvts,
                [this] (juce::ValueTree& tree) {
                    calls.add ("stamp");
                    // Fixed values, so a saved file can be matched attribute for attribute.
                    tree.setProperty ("presetSchema", 1, nullptr);
                    tree.setProperty ("createdWith", "1.0.0", nullptr);
                    tree.setProperty ("buildCode", 65536, nullptr);
                },
                [this] (juce::ValueTree& tree) {
                    calls.add ("migrate " + tree["presetName"].toString());
                    tree.setProperty ("migrated", true, nullptr);
                },
                [this] {
                    // Reads the live state, not the loaded file, so the log shows the name and
                    // category the manager installed.
                    calls.add ("apply " + processor.apvts.state["presetName"].toString() + " in "
                               + processor.apvts.state["presetCategory"].toString());
                },
                [this] (const juce::ValueTree& tree) {
                    calls.add ("check " + tree["presetName"].toString());
                    return tree["damage"].toString();
                },
                messages);
        }

        // Static, so it follows the configuration home the fixture set up; it is only meaningful
        // while configHome lives.
        juce::File folder() const { return PresetManager::getPresetsFolder(); }

        // Writes the file under folder()/category. An empty category puts it straight in the
        // presets folder, and a category with a slash nests it. The name and category inside the
        // file (Inside, Elsewhere) differ from the file and folder, so tests can tell that a load
        // names the preset after the file and its folder.
        juce::File writePreset (const juce::String& category, const juce::String& name, float gain,
                                const juce::String& nameInside = "Inside")
        {
            auto file = folder().getChildFile (category).getChildFile (name + ext);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (presetText (nameInside, "Elsewhere", gain));
            return file;
        }

        // Declared first, so the temporary configuration home exists before the processor and
        // recorder and outlives them; managers are local to each test body and are destroyed
        // before any of these.
        ScopedConfigHome configHome;
        StateOnlyProcessor processor;
        RecordingMessages messages;
        juce::StringArray calls;
    };
}

//==============================================================================
TEST_F (PresetManagerTest, StartCreatesThePresetsFolderAndUserAndSelectsUser)
{
    // Constructing the manager alone creates the presets folder and a User category. With no
    // Factory folder and no category in the state, it selects User and writes that into the state.
    const auto manager = makeManager();

    EXPECT_EQ (folder(), configHome.folder.getChildFile ("Kestrovane/Quiravelmont/Presets"));
    EXPECT_TRUE (folder().getChildFile ("User").isDirectory());
    EXPECT_EQ (manager->getUserFolder(), folder().getChildFile ("User"));
    EXPECT_EQ (manager->getCategories(), juce::StringArray ({ "User" }));
    EXPECT_EQ (manager->getCurrentCategory(), "User");
    EXPECT_EQ (processor.apvts.state["presetCategory"].toString(), "User");
    EXPECT_TRUE (messages.warnings.empty());
}

TEST_F (PresetManagerTest, StartPrefersAFactoryCategoryAndKeepsAChosenOne)
{
    // A Factory folder wins over User on start, but a category already in the state is kept even
    // though no Bass folder exists.
    folder().getChildFile ("Factory").createDirectory();
    EXPECT_EQ (makeManager()->getCurrentCategory(), "Factory");

    processor.apvts.state.setProperty ("presetCategory", "Bass", nullptr);
    EXPECT_EQ (makeManager()->getCurrentCategory(), "Bass");
}

TEST_F (PresetManagerTest, StartReportsAPresetsFolderThatCannotBeCreated)
{
    // A plain file where the first folder of the presets path should go makes every folder below
    // it impossible to create.
    configHome.folder.getChildFile ("Kestrovane").replaceWithText ("a file in the way");

    const auto manager = makeManager();

    const std::vector<RecordedMessage> expected {
        { "Preset Manager", "Could not create the preset directory:\n" + folder().getFullPathName() }
    };
    EXPECT_EQ (messages.warnings, expected);
    // With no folder the manager lists nothing and refuses loads.
    EXPECT_TRUE (manager->getCategories().isEmpty());
    EXPECT_TRUE (manager->getPresetsInCategory().isEmpty());
    EXPECT_FALSE (manager->loadPreset ("Anything"));
}

TEST (PresetsFolder, FollowsAnAbsoluteXdgConfigHomeOnly)
{
    const ScopedConfigHome configHome;
    // The absolute temporary folder is honoured; after a relative value is set, the expected path
    // falls back to the platform's user application data directory.
    EXPECT_EQ (PresetManager::getPresetsFolder(),
               configHome.folder.getChildFile ("Kestrovane").getChildFile ("Quiravelmont").getChildFile ("Presets"));

    setenv ("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ (PresetManager::getPresetsFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Kestrovane/Quiravelmont/Presets"));
}

//==============================================================================
TEST_F (PresetManagerTest, ListsFoldersAndPresetsInCaseSensitiveOrder)
{
    const auto manager = makeManager();
    // Only direct subfolders count as categories; notes.txt is skipped.
    for (auto category : { "bass", "Keys", "Bass", "Xtra" })
        folder().getChildFile (category).createDirectory();
    folder().getChildFile ("notes.txt").replaceWithText ("not a category");

    // Only files with the preset extension directly in the folder count. readme.txt, a directory
    // named with the extension and the file in Keys/Deeper are all left out. Only the extension is
    // stripped, so my.dotted.name keeps its inner dots.
    for (auto name : { "b", "Zed", "A", "my.dotted.name", "apple" })
        writePreset ("Keys", name, 0.1f);
    folder().getChildFile ("Keys/readme.txt").replaceWithText ("not a preset");
    folder().getChildFile ("Keys/Folder" + ext).createDirectory();
    writePreset ("Keys/Deeper", "Nested", 0.1f);
    writePreset ("", "Loose", 0.1f);

    // Case-sensitive order puts every upper-case initial before any lower-case one: Bass, Keys,
    // User, Xtra, then bass. The same rule gives A, Zed, apple, b, my.dotted.name.
    EXPECT_EQ (manager->getCategories(), juce::StringArray ({ "Bass", "Keys", "User", "Xtra", "bass" }));
    EXPECT_EQ (manager->getPresetNames ("Keys"), juce::StringArray ({ "A", "Zed", "apple", "b", "my.dotted.name" }));
    // An empty category means the presets folder itself, which holds only Loose; an unknown
    // category lists nothing.
    EXPECT_EQ (manager->getPresetNames (""), juce::StringArray ({ "Loose" }));
    EXPECT_TRUE (manager->getPresetNames ("Missing").isEmpty());
    EXPECT_EQ (manager->getCategoryFolder ("Keys"), folder().getChildFile ("Keys"));
    EXPECT_EQ (manager->getCategoryFolder (""), folder());

    manager->setCurrentCategory ("Keys");
    EXPECT_EQ (manager->getPresetsInCategory(), manager->getPresetNames ("Keys"));
    manager->setCurrentCategory ("");
    EXPECT_EQ (manager->getCurrentCategory(), "Keys") << "an empty category is never chosen";
}

//==============================================================================
TEST_F (PresetManagerTest, LoadInstallsTheFileAndNamesItAfterFileAndFolder)
{
    const auto manager = makeManager();
    writePreset ("Bass", "Deep", 0.25f);
    manager->setCurrentCategory ("Bass");
    // Set through the undo manager so there is history that the load must clear.
    processor.apvts.state.setProperty ("presetName", "Before", &processor.undoManager);
    calls.clear();

    // The file calls itself Inside in Elsewhere at gain 0.25. The log shows that check and migrate
    // still see the file's own name while apply sees Deep in Bass. So the name and category are
    // rewritten from the file and folder after migration and before apply.
    ASSERT_TRUE (manager->loadPreset ("Deep"));

    EXPECT_EQ (calls, juce::StringArray ({ "check Inside", "migrate Inside", "apply Deep in Bass" }));
    EXPECT_FLOAT_EQ (processor.gain(), 0.25f);
    EXPECT_EQ (manager->getCurrentPreset(), "Deep");
    EXPECT_EQ (manager->getCurrentCategory(), "Bass");
    EXPECT_TRUE ((bool) processor.apvts.state["migrated"]) << "the migrated tree is the one installed";
    EXPECT_FALSE (processor.undoManager.canUndo()) << "a load starts a new history";

    // The values stay bound to the installed tree.
    manager->presetName = "Renamed";
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "Renamed");
}

TEST_F (PresetManagerTest, LoadWithoutACategoryReadsThePresetsFolderItself)
{
    const auto manager = makeManager();
    writePreset ("", "Loose", 0.75f);
    // With the category cleared, the load reads straight from the presets folder, and the category
    // then reported is that folder's own name, Presets.
    processor.apvts.state.setProperty ("presetCategory", "", nullptr);

    ASSERT_TRUE (manager->loadPreset ("Loose"));
    EXPECT_FLOAT_EQ (processor.gain(), 0.75f);
    EXPECT_EQ (manager->getCurrentPreset(), "Loose");
    EXPECT_EQ (manager->getCurrentCategory(), "Presets");
}

TEST_F (PresetManagerTest, LoadFailuresAreReportedAndKeepTheState)
{
    const auto manager = makeManager();
    // Keys is selected before it exists on disk; writePreset creates it.
    manager->setCurrentCategory ("Keys");
    writePreset ("Keys", "Good", 0.25f);
    const auto keys = folder().getChildFile ("Keys");
    keys.getChildFile ("Folder" + ext).createDirectory();
    keys.getChildFile ("Empty" + ext).create();
    keys.getChildFile ("Text" + ext).replaceWithText ("not a document at all");
    // Texts the framework's XML reader never returns from: they must be refused before parsing.
    const char invalidUtf8[] = "<Quiravelmont presetName=\"\xff\xfe\"/>";
    // sizeof minus one leaves out the array's terminating zero byte.
    keys.getChildFile ("BadBytes" + ext).replaceWithData (invalidUtf8, sizeof (invalidUtf8) - 1);
    keys.getChildFile ("Instruction" + ext).replaceWithText ("<Quiravelmont><?pi x?>text</Quiravelmont>");
    // Well-formed XML whose root element is the wrong one.
    keys.getChildFile ("Foreign" + ext).replaceWithText ("<Other><PARAM id=\"gain\" value=\"0.9\"/></Other>");
    // Intact XML whose damage attribute the check hook hands back as the reason.
    keys.getChildFile ("Damaged" + ext).replaceWithText ("<Quiravelmont damage=\"its waves cannot be read.\"/>");
    ASSERT_TRUE (manager->loadPreset ("Good"));
    // Snapshot taken after a good load; every failing case below must leave the state equivalent
    // to it.
    const auto stateBefore = processor.apvts.copyState();
    calls.clear();

    const juce::String notXml { "The file holds no XML document that this program can read." };
    // Each failing name maps to the reason that follows the file path and a blank line in the
    // warning. A missing file and a folder with the extension give the same reason, and the three
    // unreadable texts share one.
    const std::pair<const char*, juce::String> cases[] = {
        { "Missing", "The file does not exist." },
        { "Folder", "The file does not exist." },
        { "Empty", "The file is empty." },
        { "Text", notXml },
        { "BadBytes", notXml },
        { "Instruction", notXml },
        { "Foreign", "The document is not a Quiravelmont preset: its root element is <Other>, not <Quiravelmont>." },
        { "Damaged", "The preset is damaged: its waves cannot be read." },
    };
    for (const auto& [name, reason] : cases)
    {
        messages.warnings.clear();
        EXPECT_FALSE (manager->loadPreset (name)) << name;
        EXPECT_TRUE (processor.apvts.state.isEquivalentTo (stateBefore)) << name;
        const std::vector<RecordedMessage> expected {
            { "Could not load preset", keys.getChildFile (name + ext).getFullPathName() + "\n\n" + reason }
        };
        EXPECT_EQ (messages.warnings, expected);
    }
    EXPECT_EQ (manager->getCurrentPreset(), "Good");
    // Only Damaged reaches the check hook, and its document has no presetName, hence the bare
    // check entry; Foreign is refused at the root check before the hook runs.
    EXPECT_EQ (calls, juce::StringArray ({ "check " })) << "nothing but the intact document is checked, nothing installed";

    messages.warnings.clear();
    EXPECT_FALSE (manager->loadPreset (""));
    EXPECT_TRUE (messages.warnings.empty()) << "no name, nothing to load";
}

TEST_F (PresetManagerTest, AHostRestoreRebindsNameAndCategory)
{
    const auto manager = makeManager();
    // A tree as a host might restore it: no parameters, only a name and a category.
    juce::ValueTree restored ("Quiravelmont");
    restored.setProperty ("presetName", "FromHost", nullptr).setProperty ("presetCategory", "Pads", nullptr);

    // replaceState swaps in a different tree, so the manager must follow the new tree both for
    // reading these values and for writing them.
    processor.apvts.replaceState (restored);

    EXPECT_EQ (manager->getCurrentPreset(), "FromHost");
    EXPECT_EQ (manager->getCurrentCategory(), "Pads");
    // Choosing another category afterwards writes into the restored tree, but does not change the
    // category remembered from the restore.
    manager->setCurrentCategory ("Keys");
    EXPECT_EQ (processor.apvts.state["presetCategory"].toString(), "Keys");
    EXPECT_EQ (manager->getLoadedCategory(), "Pads") << "Delete looks for the restored preset where it was saved from";
}

//==============================================================================
TEST_F (PresetManagerTest, StepsThroughTheCategoryAndWrapsAround)
{
    const auto manager = makeManager();
    manager->setCurrentCategory ("Keys");
    // -1 means nothing was loaded, and no hook ran.
    EXPECT_EQ (manager->loadNextPreset(), -1) << "an empty category loads nothing";
    EXPECT_EQ (manager->loadPreviousPreset(), -1);
    EXPECT_TRUE (calls.isEmpty());

    writePreset ("Keys", "A", 0.1f);
    writePreset ("Keys", "B", 0.2f);
    writePreset ("Keys", "C", 0.3f);

    // current is the name set before stepping; expectedIndex is the position in the sorted list A,
    // B, C.
    struct Case { const char* current; bool next; int expectedIndex; const char* expectedName; };
    // From C, next wraps to A at 0; from A, previous wraps to C at 2. A name not in the list
    // (Gone, or empty) makes next start at A and previous at C.
    const Case cases[] = {
        { "B", true, 2, "C" },       { "B", false, 0, "A" },
        { "C", true, 0, "A" },       { "A", false, 2, "C" },
        { "Gone", true, 0, "A" },    { "Gone", false, 2, "C" },
        { "", true, 0, "A" },
    };
    for (const auto& c : cases)
    {
        // Assigning presetName writes the state's name, which is where stepping starts from.
        manager->presetName = c.current;
        const auto index = c.next ? manager->loadNextPreset() : manager->loadPreviousPreset();
        EXPECT_EQ (index, c.expectedIndex) << c.current << (c.next ? " next" : " previous");
        EXPECT_EQ (manager->getCurrentPreset(), c.expectedName) << c.current << (c.next ? " next" : " previous");
    }
    // The last case loaded A, so A's gain is live.
    EXPECT_FLOAT_EQ (processor.gain(), 0.1f);

    // A neighbour that does not load is no step: the current preset stays, and the caller hears of it.
    ASSERT_TRUE (manager->getCategoryFolder ("Keys").getChildFile (juce::String ("D") + PresetManager::getFileExtension())
                     .replaceWithText ("not a preset"));
    // D sorts after C, so next from C picks the unreadable file. The result is -1, C stays current
    // and one load warning is recorded.
    manager->presetName = juce::String ("C");
    EXPECT_EQ (manager->loadNextPreset(), -1);
    EXPECT_EQ (manager->getCurrentPreset(), "C");
    EXPECT_EQ (messages.warnings.size(), 1u);

    // With a single preset, both directions land on index 0, the same preset.
    manager->setCurrentCategory ("Solo");
    writePreset ("Solo", "Only", 0.9f);
    EXPECT_EQ (manager->loadNextPreset(), 0);
    EXPECT_EQ (manager->loadPreviousPreset(), 0);
    EXPECT_EQ (manager->getCurrentPreset(), "Only");
}

//==============================================================================
TEST_F (PresetManagerTest, SaveWritesTheStampedStateAsFrameworkXmlText)
{
    const auto manager = makeManager();
    // Normalised 0.25 on a 0-to-1 range is 0.25, the value the saved file must hold.
    processor.apvts.getParameter ("gain")->setValueNotifyingHost (0.25f);
    processor.apvts.state.setProperty ("presetName", "Current", nullptr);
    calls.clear();

    // The target folder does not exist yet; saving creates it, and it then shows up as a category.
    const auto file = folder().getChildFile ("New Category/Mine" + ext);
    manager->savePreset (file);

    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (messages.warnings.empty());
    // Saving runs only the stamp hook; nothing is checked, migrated or applied.
    EXPECT_EQ (calls, juce::StringArray ({ "stamp" }));

    const auto text = file.loadFileAsString();
    // The expected text is the framework's XML writer output: a blank line after the declaration,
    // CR LF line ends, and wrapped attributes continued on a line indented with spaces.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<Quiravelmont presetCategory=\"User\" presetName=\"Current\""))
        << text;
    EXPECT_TRUE (text.endsWith ("</Quiravelmont>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends with CR LF";
    EXPECT_TRUE (text.contains ("createdWith=\"1.0.0\"\r\n              buildCode=\"65536\""))
        << "attributes wrap after 60 columns\n"
        << text;

    // Parsing the file back through the framework checks the values rather than the layout.
    const auto saved = juce::ValueTree::fromXml (*juce::parseXML (file));
    EXPECT_EQ (saved["presetSchema"].toString(), "1");
    EXPECT_FLOAT_EQ ((float) saved.getChildWithProperty ("id", "gain")["value"], 0.25f)
        << "the latest parameter value is written";
    EXPECT_FALSE (processor.apvts.state.hasProperty ("createdWith")) << "only the copy is stamped";
    EXPECT_EQ (manager->getCurrentPreset(), "Current");
    EXPECT_EQ (manager->getCurrentCategory(), "User");
    EXPECT_TRUE (manager->getCategories().contains ("New Category"));

    manager->savePreset (juce::File());
    EXPECT_EQ (calls, juce::StringArray ({ "stamp" })) << "an empty path does nothing";
}

TEST_F (PresetManagerTest, SaveReportsWhatStoppedIt)
{
    const auto manager = makeManager();
    // A file named Blocked stands where the save needs a folder.
    folder().getChildFile ("Blocked").replaceWithText ("a file where a folder should be");
    const auto behindFile = folder().getChildFile ("Blocked/Mine" + ext);
    const auto folderAsTarget = folder().getChildFile ("User/Taken" + ext);
    // A directory at the target's own path, kept non-empty by a file inside, so the save cannot
    // write over it.
    folderAsTarget.createDirectory();
    folderAsTarget.getChildFile ("inside").replaceWithText ("keeps the folder in the way");

    // Each failure gives one warning, in call order, naming the path that stopped it: the blocking
    // file for the first save, the target itself for the second.
    manager->savePreset (behindFile);
    manager->savePreset (folderAsTarget);

    const std::vector<RecordedMessage> expected {
        { "Could not save preset",
          "Could not create directory:\n" + folder().getChildFile ("Blocked").getFullPathName() },
        { "Could not save preset", "Could not write preset file:\n" + folderAsTarget.getFullPathName() },
    };
    EXPECT_EQ (messages.warnings, expected);
    EXPECT_TRUE (folderAsTarget.isDirectory());
}

TEST_F (PresetManagerTest, SaveReportsMissingWriteAccess)
{
    const auto manager = makeManager();
    // Locked is a read-only folder to save into; lockedFile is a read-only file in User to
    // overwrite.
    const auto lockedFolder = folder().getChildFile ("Locked");
    lockedFolder.createDirectory();
    const auto lockedFile = folder().getChildFile ("User/Locked" + ext);
    lockedFile.replaceWithText ("old");
    lockedFile.setReadOnly (true);
    lockedFolder.setReadOnly (true);
    // Only the file is locked: its folder stays open to whoever saves, root or not.
    ASSERT_EQ (chmod (lockedFile.getParentDirectory().getFullPathName().toRawUTF8(), 0777), 0);

    // Runs without root, because root bypasses permission bits and both saves would succeed; the
    // ASSERT fails when runWithoutRoot returns false.
    ASSERT_TRUE (runWithoutRoot ([&] {
        manager->savePreset (lockedFolder.getChildFile ("Mine" + ext));
        manager->savePreset (lockedFile);
    }));

    // The folder check reports a directory and the file check reports a file; neither save touches
    // the old file's text.
    const std::vector<RecordedMessage> expected {
        { "Could not save preset", "No write access to directory:\n" + lockedFolder.getFullPathName() },
        { "Could not save preset", "No write access to file:\n" + lockedFile.getFullPathName() },
    };
    EXPECT_EQ (messages.warnings, expected);
    EXPECT_EQ (lockedFile.loadFileAsString(), "old");
}

//==============================================================================
TEST_F (PresetManagerTest, DeleteRemovesTheFileOfTheCurrentCategoryAndClearsTheName)
{
    const auto manager = makeManager();
    manager->setCurrentCategory ("Keys");
    writePreset ("Keys", "Loaded", 0.3f);
    const auto other = writePreset ("Keys", "Other", 0.6f);
    // The same file name in another category, which must survive the delete.
    const auto sameNameElsewhere = writePreset ("Bass", "Other", 0.6f);
    // Loaded is current, yet deleting a different preset still clears the name.
    ASSERT_TRUE (manager->loadPreset ("Loaded"));

    manager->deletePreset ("Other");

    EXPECT_FALSE (other.exists());
    EXPECT_TRUE (sameNameElsewhere.exists());
    EXPECT_EQ (manager->getCurrentPreset(), "") << "whichever preset was deleted";
    EXPECT_EQ (manager->getCurrentCategory(), "Keys");
    EXPECT_FLOAT_EQ (processor.gain(), 0.3f) << "the state stays as it was";
    EXPECT_TRUE (messages.warnings.empty());

    // An empty name is ignored without a warning.
    manager->deletePreset ("");
    EXPECT_TRUE (messages.warnings.empty());
}

TEST_F (PresetManagerTest, DeleteReportsAMissingPreset)
{
    const auto manager = makeManager();
    manager->setCurrentCategory ("Keys");
    // A directory with the preset extension counts as a missing file, as in the load cases.
    folder().getChildFile ("Keys/Folder" + ext).createDirectory();

    manager->deletePreset ("Missing");
    manager->deletePreset ("Folder");

    // Builds the expected path in the current category, Keys.
    const auto path = [this] (const char* name) {
        return folder().getChildFile ("Keys").getChildFile (name + ext).getFullPathName();
    };
    const std::vector<RecordedMessage> expected {
        { "Preset Manager", "Preset file " + path ("Missing") + " does not exist!" },
        { "Preset Manager", "Preset file " + path ("Folder") + " does not exist!" },
    };
    EXPECT_EQ (messages.warnings, expected);
}

TEST_F (PresetManagerTest, DeleteReportsAFileThatStays)
{
    const auto manager = makeManager();
    manager->setCurrentCategory ("Keys");
    const auto file = writePreset ("Keys", "Stuck", 0.3f);
    // A read-only folder stops a user without root from removing the file inside it.
    file.getParentDirectory().setReadOnly (true);

    ASSERT_TRUE (runWithoutRoot ([&] { manager->deletePreset ("Stuck"); }));

    const std::vector<RecordedMessage> expected {
        { "Preset Manager", "Preset file " + file.getFullPathName() + " could not be deleted!" }
    };
    EXPECT_EQ (messages.warnings, expected);
    EXPECT_TRUE (file.exists());
}

TEST_F (PresetManagerTest, DeletingAsksFirstAndDeletesOnlyOnDelete)
{
    auto manager = makeManager();
    manager->setCurrentCategory ("Keys");
    const auto file = writePreset ("Keys", "Doomed", 0.3f);
    // Counts calls of the refresh callback, which the manager runs only after a confirmed
    // deletion.
    int refreshes = 0;

    // An empty name asks nothing, so no callback is left pending.
    manager->askToDeletePreset ("", nullptr, [&] { ++refreshes; });
    EXPECT_TRUE (messages.questions.empty()) << "no name, no question";

    manager->askToDeletePreset ("Doomed", nullptr, [&] { ++refreshes; });
    ASSERT_EQ (messages.questions.size(), 1u);
    const auto& question = messages.questions.front();
    EXPECT_EQ (question.title, "Delete Preset");
    EXPECT_EQ (question.message, "Are you sure you want to delete this preset?\n\n\"Doomed\"");
    EXPECT_EQ (question.confirmButton, "Delete");
    EXPECT_EQ (question.cancelButton, "Cancel");
    EXPECT_TRUE (file.exists()) << "nothing happens before the answer";

    // Declining deletes nothing and skips the refresh.
    messages.answer (false);
    EXPECT_TRUE (file.exists());
    EXPECT_EQ (refreshes, 0);

    // Asked again, because answer used up the declined callback.
    manager->askToDeletePreset ("Doomed", nullptr, [&] { ++refreshes; });
    messages.answer (true);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (refreshes, 1);

    // An answer that arrives after the manager is gone does nothing.
    const auto survivor = writePreset ("Keys", "Survivor", 0.3f);
    // The pending callback outlives the manager it came from; answering after reset must neither
    // delete the file nor refresh.
    manager->askToDeletePreset ("Survivor", nullptr, [&] { ++refreshes; });
    manager.reset();
    messages.answer (true);
    EXPECT_TRUE (survivor.exists());
    EXPECT_EQ (refreshes, 1);
}

//==============================================================================
TEST (PresetManagerInProcessor, ListsLoadsSavesStepsAndDeletesPresetsEndToEnd)
{
    // Builds the full processor in a fresh configuration home; its manager is used only after the
    // message loop has run.
    const ScopedConfigHome configHome;
    QuiravelmontAudioProcessor processor;
    runMessageLoop();
    auto& manager = *processor.getParams().presetManager;
    auto& enabledII = *processor.getParams().apvts.getParameter ("enabledSource_II");

    // A fresh configuration home already lists the factory categories next to User, in
    // case-sensitive order, and User is selected.
    EXPECT_EQ (manager.getCategories(),
               juce::StringArray ({ "Basics", "Bass", "Insanity", "Keys", "Pads", "User", "Xtra" }));
    EXPECT_EQ (manager.getCurrentCategory(), "User");
    ASSERT_TRUE (manager.getPresetsInCategory().contains ("Init"));

    // Loading Init carries presetSchema 1 into the live state.
    ASSERT_TRUE (manager.loadPreset ("Init"));
    EXPECT_EQ (manager.getCurrentPreset(), "Init");
    EXPECT_EQ (manager.getCurrentCategory(), "User");
    EXPECT_EQ (processor.getParams().apvts.state["presetSchema"].toString(), "1");

    // Source II is switched on and the state saved as Mine. The real processor's stamp writes the
    // same createdWith and buildCode as the fixture's, and the parameter is written as 1.0.
    enabledII.setValueNotifyingHost (1.0f);
    manager.savePreset (manager.getUserFolder().getChildFile ("Mine" + ext));
    const auto saved = juce::ValueTree::fromXml (*juce::parseXML (manager.getUserFolder().getChildFile ("Mine" + ext)));
    EXPECT_EQ (saved["createdWith"].toString(), "1.0.0");
    EXPECT_EQ (saved["buildCode"].toString(), "65536");
    EXPECT_EQ (saved.getChildWithProperty ("id", "enabledSource_II")["value"].toString(), "1.0");
    EXPECT_EQ (manager.getPresetsInCategory(), juce::StringArray ({ "Init", "Mine" }));

    // Saving left Init current at index 0, so previous wraps to Mine at 1, and next from Mine
    // wraps back to Init.
    EXPECT_EQ (manager.loadPreviousPreset(), 1);
    EXPECT_EQ (manager.getCurrentPreset(), "Mine");
    EXPECT_EQ (manager.loadNextPreset(), 0);
    EXPECT_EQ (enabledII.getValue(), 0.0f) << "Init switches source II off again";
    // Next from Init loads Mine again, which switches source II back on.
    EXPECT_EQ (manager.loadNextPreset(), 1);
    EXPECT_EQ (enabledII.getValue(), 1.0f);

    // Deleting removes the file from the listing and clears the current name.
    manager.deletePreset ("Mine");
    EXPECT_EQ (manager.getPresetsInCategory(), juce::StringArray ({ "Init" }));
    EXPECT_EQ (manager.getCurrentPreset(), "");
}

TEST (PresetManagerInProcessor, EveryFactoryPresetLoadsWhole)
{
    const ScopedConfigHome configHome;
    QuiravelmontAudioProcessor processor;
    runMessageLoop();
    auto& manager = *processor.getParams().presetManager;
    RecordingMessages messages;
    // Sends this test's warnings to the local recorder, so any load failure shows up in the final
    // comparison.
    manager.reportTo (messages);

    int loaded = 0;
    // Walks every listed category and preset, naming the category explicitly on each load.
    for (const auto& category : manager.getCategories())
        for (const auto& name : manager.getPresetNames (category))
        {
            EXPECT_TRUE (manager.loadPreset (name, category)) << category << "/" << name;
            EXPECT_EQ (manager.getCurrentPreset(), name);
            EXPECT_EQ (manager.getCurrentCategory(), category);
            ++loaded;
        }
    // The total pins how many presets the listing finds across all categories, so a lost or extra
    // file fails here.
    EXPECT_EQ (loaded, 145);
    EXPECT_EQ (messages.warnings, std::vector<RecordedMessage>());
}
