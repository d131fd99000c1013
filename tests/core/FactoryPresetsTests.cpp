/*
 * Checks the installer that unpacks a preset archive into a user's preset folder.
 * updateFactoryPresets compares the version file's text with the given version and installs only
 * when they differ. installFactoryPresets writes only entries that are missing and returns whether
 * it wrote any. The fixture builds a small archive in memory with makeArchive and gives each test
 * its own temporary tree. leftovers() finds "*.partial" files, which a finished or abandoned
 * install must never leave behind. The cases cover the embedded archive, version matching, files
 * already present, unsafe paths, cut-off entries, installers running at once and empty or invalid
 * input.
 */
#include "core/FactoryPresets.h"
#include "core/PresetManager.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace
{
    using Entries = std::vector<std::pair<juce::String, juce::String>>; // name, content ("" for a folder)

    // Builds a zip archive in memory from (name, content) pairs. A name ending in "/" becomes a
    // folder entry stored at compression level 0, and any other entry is compressed at level 9.
    // Each MemoryInputStream is created with its copy flag set, so it holds its own bytes.
    juce::MemoryBlock makeArchive (const Entries& entries)
    {
        juce::ZipFile::Builder builder;
        for (const auto& [name, content] : entries)
        {
            // Not through a copied MemoryBlock: copying an empty one hands memcpy a null pointer.
            builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true),
                              name.endsWith ("/") ? 0 : 9, name,
                              juce::Time());
        }

        // Writes the whole archive into a growing memory stream with no progress callback and
        // returns the bytes as one block.
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    // Wraps a block as an Archive of pointer and size without copying it, so the block must
    // outlive every use of the view.
    FactoryPresets::Archive view (const juce::MemoryBlock& block) { return { block.getData(), block.getSize() }; }

    juce::String bigContent (int seed, int lines = 2000)
    {
        juce::String text;
        for (int line = 0; line < lines; ++line)
            text << "<PARAM id=\"p" << line << "\" value=\"" << (seed * 7919 + line) % 1000 << "\"/>\n";
        return text;
    }

    class FactoryPresetsTest : public ::testing::Test
    {
    protected:
        // Deletes the whole temporary root, including the parent folders the installer created
        // above the preset folder.
        ~FactoryPresetsTest() override { root.deleteRecursively(); }

        // Resolves a path relative to the preset folder, which is the form archive entry names
        // take.
        juce::File file (const juce::String& relative) const { return folder.getChildFile (relative); }
        juce::File versionFile() const { return file (FactoryPresets::versionFileName); }

        // Searches the preset folder recursively and collects the names of any "*.partial" files
        // left there.
        juce::StringArray leftovers() const
        {
            juce::StringArray names;
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*.partial"))
                names.add (f.getFileName());
            return names;
        }

        // A fresh Uuid makes each fixture's root unique, so tests running side by side never share
        // files.
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("qv-factory-test-" + juce::Uuid().toString());
        // The preset folder sits three levels below a root that does not exist yet, so an install
        // must create every missing parent.
        const juce::File folder = root.getChildFile ("Kestrovane/Quiravelmont/Presets");

        // Two category folders and three small presets; the content strings are minimal XML.
        const Entries entries { { "Bass/", "" },
                                { "Bass/Deep.quiravelmontPreset", "<Quiravelmont presetName=\"Deep\"/>" },
                                { "Bass/Wide.quiravelmontPreset", "<Quiravelmont presetName=\"Wide\"/>" },
                                { "User/", "" },
                                { "User/Init.quiravelmontPreset", "<Quiravelmont presetName=\"Init\"/>" } };
        // Members are initialised in declaration order, so `entries` is built before this line
        // reads it.
        const juce::MemoryBlock archive = makeArchive (entries);
    };
}

//==============================================================================
TEST_F (FactoryPresetsTest, FirstStartInstallsTheEmbeddedArchiveAndRecordsTheVersion)
{
    // The archive built into the program must be present, or nothing below can be checked.
    const auto embedded = FactoryPresets::embeddedArchive();
    ASSERT_NE (embedded.data, nullptr);

    // Nothing exists under the root yet, so this is a first start: no folder and no version file.
    FactoryPresets::updateFactoryPresets (FactoryPresets::currentVersion, embedded, folder);

    for (auto category : { "Basics", "Bass", "Insanity", "Keys", "Pads", "User", "Xtra" })
        EXPECT_TRUE (file (category).isDirectory()) << category;

    // Reopens the embedded bytes without copying them (false) and compares every file entry, byte
    // for byte, with what was written to disk.
    juce::MemoryInputStream stream (embedded.data, embedded.size, false);
    juce::ZipFile zip (stream);
    int presets = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto name = zip.getEntry (i)->filename;
        // Folder entries produce directories, not files, so they are neither counted nor compared.
        if (name.endsWith ("/"))
            continue;
        ++presets;
        const std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
        juce::MemoryBlock expected;
        entry->readIntoMemoryBlock (expected);
        juce::MemoryBlock written;
        file (name).loadFileAsData (written);
        EXPECT_EQ (written, expected) << name;
    }
    EXPECT_TRUE (file ("User/Init.quiravelmontPreset").existsAsFile());
    EXPECT_GE (presets, 1);

    juce::MemoryBlock version;
    versionFile().loadFileAsData (version);
    // The test expects currentVersion to be recorded as "2" followed by CR LF.
    EXPECT_EQ (version.toString(), "2\r\n");
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (FactoryPresetsTest, EmbeddedInitIsWrittenInTheFrameworksOwnTextFormat)
{
    // Installs directly, with no version check.
    FactoryPresets::installFactoryPresets (FactoryPresets::embeddedArchive(), folder);

    const auto text = file ("User/Init.quiravelmontPreset").loadFileAsString();
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Parsing and reprinting with JUCE's own XML writer must give back the exact text, so the file
    // is byte for byte what that writer produces.
    EXPECT_EQ (xml->toString(), text) << "a factory preset reads like one the program saved";

    const auto tree = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (tree.getType().toString(), "Quiravelmont");
    EXPECT_EQ (tree["presetName"].toString(), "Init");
    // The category recorded in the preset must match the folder it is installed in.
    EXPECT_EQ (tree["presetCategory"].toString(), "User");
    EXPECT_EQ (tree["presetSchema"].toString(), "1");
    for (auto section : { "SAMPLES", "WAVES", "POTENTIALS", "MODS" })
        EXPECT_TRUE (tree.getChildWithName (section).isValid()) << section;
}

// Leading and trailing whitespace (spaces, tabs, CR, LF) is ignored, and the rest is compared as
// text. So "02" and "2.0" count as different from "2" and trigger an install. An empty file or an
// older version also triggers one. After an install the file reads "2\r\n"; when nothing is
// installed it keeps its recorded text.
TEST_F (FactoryPresetsTest, VersionFileDecidesWhetherToInstall)
{
    struct Case { const char* recorded; bool installs; };
    const Case cases[] = {
        { "2", false }, { "2  \r\n\n", false }, { "\t2 ", false },
        { "02", true }, { "2.0", true }, { "", true }, { "1\r\n", true },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty folder that holds only the version file.
        folder.deleteRecursively();
        folder.createDirectory();
        // The empty case writes zero bytes, so the version file exists but is blank.
        versionFile().replaceWithData (c.recorded, strlen (c.recorded));

        FactoryPresets::updateFactoryPresets ("2", view (archive), folder);

        EXPECT_EQ (file ("Bass/Deep.quiravelmontPreset").existsAsFile(), c.installs) << "'" << c.recorded << "'";
        EXPECT_EQ (versionFile().loadFileAsString(), c.installs ? "2\r\n" : juce::String (c.recorded))
            << "'" << c.recorded << "'";
    }
}

// Install, then edit one preset, delete another and mark the version as older. An update writes
// only files that are missing: the edited one keeps the user's text and the deleted one is
// restored.
TEST_F (FactoryPresetsTest, ExistingFilesAreNeverTouched)
{
    ASSERT_TRUE (FactoryPresets::installFactoryPresets (view (archive), folder));
    const auto edited = file ("Bass/Deep.quiravelmontPreset");
    edited.replaceWithText ("the user's own sound");
    file ("Bass/Wide.quiravelmontPreset").deleteFile();
    versionFile().replaceWithText ("1");

    FactoryPresets::updateFactoryPresets ("2", view (archive), folder);

    EXPECT_EQ (edited.loadFileAsString(), "the user's own sound");
    EXPECT_EQ (file ("Bass/Wide.quiravelmontPreset").loadFileAsString(), "<Quiravelmont presetName=\"Wide\"/>")
        << "a deleted factory preset comes back with a new version";
    EXPECT_EQ (versionFile().loadFileAsString(), "2\r\n");
}

// The second install returns false because every file already exists. An update that writes
// nothing also records no version.
TEST_F (FactoryPresetsTest, NothingNewMeansNoVersionFile)
{
    ASSERT_TRUE (FactoryPresets::installFactoryPresets (view (archive), folder));
    EXPECT_FALSE (FactoryPresets::installFactoryPresets (view (archive), folder));

    FactoryPresets::updateFactoryPresets ("2", view (archive), folder);
    EXPECT_FALSE (versionFile().exists()) << "all presets were there, so the archive is scanned again next time";
}

// An entry whose path leaves the preset folder through "..", or whose target is already a
// directory, is skipped. The one good entry is still written, so the install reports true.
TEST_F (FactoryPresetsTest, SkipsEntriesThatCannotBeWrittenInPlace)
{
    // A directory put where a preset file belongs blocks that entry.
    file ("Bass/Deep.quiravelmontPreset").createDirectory();
    const auto escaping = makeArchive ({ { "../Outside.quiravelmontPreset", "escape" },
                                         { "Bass/../../Sibling.quiravelmontPreset", "escape" },
                                         { "Bass/Deep.quiravelmontPreset", "blocked by a folder" },
                                         { "Bass/Wide.quiravelmontPreset", "fine" } });

    EXPECT_TRUE (FactoryPresets::installFactoryPresets (view (escaping), folder));

    EXPECT_TRUE (file ("Bass/Deep.quiravelmontPreset").isDirectory());
    EXPECT_EQ (file ("Bass/Wide.quiravelmontPreset").loadFileAsString(), "fine");
    // Both "../Outside" and "Bass/../../Sibling" would resolve to files beside the preset folder.
    EXPECT_FALSE (folder.getSiblingFile ("Outside.quiravelmontPreset").exists());
    EXPECT_FALSE (folder.getSiblingFile ("Sibling.quiravelmontPreset").exists());
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (FactoryPresetsTest, ABrokenEntryIsNotInstalledAndIsRetriedNextTime)
{
    // An entry that claims more bytes than it holds stands for a write that stopped half-way.
    auto broken = makeArchive ({ { "Keys/Short.quiravelmontPreset", bigContent (1) } });
    auto* bytes = static_cast<uint8_t*> (broken.getData());
    bool patched = false;
    // The bound i + 28 < size keeps byte i + 24 inside the block. Every match of the four-byte
    // pattern is patched.
    for (size_t i = 0; i + 28 < broken.getSize(); ++i)
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02)
        {
            // XOR with 0x40 flips one bit, so the recorded size no longer matches the bytes stored
            // for the entry.
            bytes[i + 24] ^= 0x40; // uncompressed size in the central directory
            patched = true;
        }
    ASSERT_TRUE (patched);

    // The entry fails to read, so the file, the version file and any partial output must all be
    // absent. The category folder is still expected to exist.
    FactoryPresets::updateFactoryPresets ("2", view (broken), folder);

    EXPECT_FALSE (file ("Keys/Short.quiravelmontPreset").exists());
    EXPECT_FALSE (versionFile().exists());
    EXPECT_TRUE (leftovers().isEmpty());
    EXPECT_TRUE (file ("Keys").isDirectory());
}

// Six threads install the same 300-preset archive at once. Each file must end up whole, with no
// partial files left over.
TEST_F (FactoryPresetsTest, InstancesInstallingAtOnceWriteEveryFileWhole)
{
    Entries many;
    for (int i = 0; i < 300; ++i)
        many.push_back ({ "Pads/Pad " + juce::String (i) + ".quiravelmontPreset", bigContent (i, 50) });
    const auto big = makeArchive (many);

    constexpr int numInstances = 6;
    std::vector<std::thread> instances;
    std::atomic<int> installers { 0 };
    // Each thread's arrive_and_wait counts the latch down, so no thread starts until all six are
    // waiting.
    std::latch start (numInstances);
    for (int t = 0; t < numInstances; ++t)
        instances.emplace_back ([&] {
            start.arrive_and_wait();
            if (FactoryPresets::installFactoryPresets (view (big), folder))
                ++installers;
        });
    for (auto& instance : instances)
        instance.join();

    // Which instance writes which files depends on timing, so only the claim that at least one
    // reports an install is checked.
    EXPECT_GE (installers.load(), 1);
    for (const auto& [name, content] : many)
        EXPECT_EQ (file (name).loadFileAsString(), content) << name;
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (FactoryPresetsTest, AnEmptyOrMissingArchiveInstallsNothing)
{
    // A default Archive holds no data. Nothing is installed, yet the preset folder is still
    // created.
    EXPECT_FALSE (FactoryPresets::installFactoryPresets ({}, folder));
    EXPECT_TRUE (folder.isDirectory()) << "the presets folder is created either way";

    // Seventeen bytes of plain text are not a zip archive. The update installs nothing and records
    // no version.
    juce::MemoryBlock garbage ("not a zip archive", 17);
    FactoryPresets::updateFactoryPresets ("2", view (garbage), folder);
    EXPECT_FALSE (versionFile().exists());
}
