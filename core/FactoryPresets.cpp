#include "core/FactoryPresets.h"

#include "core/PresetManager.h"

#if QV_HAS_BINARY_DATA
 #include "QvData.h"
#endif

#include <filesystem>

namespace
{
    std::filesystem::path toPath (const juce::File& file)
    {
        return std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
    }

    // A hidden name without the preset extension, so that no list ever shows a half-written file.
    juce::File partialFileFor (const juce::File& target)
    {
        return target.getSiblingFile ("." + target.getFileName() + "."
                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                      + ".partial");
    }

    bool copyWhole (juce::InputStream& entry, int64_t expectedSize, const juce::File& destination)
    {
        juce::FileOutputStream out (destination, 16384);
        if (! out.openedOk())
            return false;

        const auto written = out.writeFromInputStream (entry, -1);
        out.flush();
        return out.getStatus().wasOk() && written == expectedSize;
    }

    // Puts the finished file in place unless something of that name appeared in the meantime.
    bool placeWithoutReplacing (const juce::File& finished, const juce::File& target)
    {
        std::error_code error;
        std::filesystem::create_hard_link (toPath (finished), toPath (target), error);

        if (! error)
            return true;

        if (error == std::errc::file_exists)
            return false;

        // A file system without hard links: a rename is the next best thing.
        return ! target.exists() && finished.moveFileTo (target);
    }

    bool installEntry (juce::ZipFile& zip, int index, const juce::File& target)
    {
        if (target.getFullPathName().isNotEmpty() && target.exists())
            return false; // an existing file is never opened; a folder of that name is in the way

        const std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (index));
        if (entry == nullptr)
            return false;

        const auto partial = partialFileFor (target);
        const auto installed = copyWhole (*entry, zip.getEntry (index)->uncompressedSize, partial)
                               && placeWithoutReplacing (partial, target);
        partial.deleteFile();
        return installed;
    }
}

namespace FactoryPresets
{
    Archive embeddedArchive()
    {
       #if QV_HAS_BINARY_DATA
        int size = 0;
        if (const char* data = QvData::getNamedResource ("FactoryPresets_zip", size))
            return { data, (size_t) size };
       #endif
        return {};
    }

    void updateFactoryPresets (const juce::String& version)
    {
        updateFactoryPresets (version, embeddedArchive(), PresetManager::getPresetsFolder());
    }

    void updateFactoryPresets (const juce::String& version, Archive archive, const juce::File& presetsFolder)
    {
        presetsFolder.createDirectory();

        const auto versionFile = presetsFolder.getChildFile (versionFileName);
        const auto upToDate = versionFile.existsAsFile() && versionFile.loadFileAsString().trim() == version;

        // replaceWithText writes a hidden temporary file beside the target and moves it into place.
        if (! upToDate && installFactoryPresets (archive, presetsFolder))
            versionFile.replaceWithText (version + "\n", false, false, "\r\n");
    }

    bool installFactoryPresets (Archive archive, const juce::File& presetsFolder)
    {
        presetsFolder.createDirectory();

        if (archive.data == nullptr || archive.size == 0)
            return false;

        juce::MemoryInputStream archiveStream (archive.data, archive.size, false);
        juce::ZipFile zip (archiveStream);
        bool anyWritten = false;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto name = zip.getEntry (i)->filename;

            if (name.endsWith ("/"))
            {
                const auto folder = presetsFolder.getChildFile (name.dropLastCharacters (1));
                if (folder.isAChildOf (presetsFolder))
                    folder.createDirectory();
                continue;
            }

            const auto target = presetsFolder.getChildFile (name);
            if (name.isEmpty() || ! target.isAChildOf (presetsFolder))
                continue; // never outside the presets folder, whatever an entry's name says

            target.getParentDirectory().createDirectory();
            anyWritten = installEntry (zip, i, target) || anyWritten;
        }

        return anyWritten;
    }
}
