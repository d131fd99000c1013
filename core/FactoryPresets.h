#pragma once

#include <juce_core/juce_core.h>

// Unpacks the embedded factory-preset archive into the presets folder whenever the version
// recorded there differs from the program's own. Existing files are never touched, so the
// user's presets and edits survive; a deleted factory preset returns only with a new version.
namespace FactoryPresets
{
    // The program's factory-preset version, and the file in the presets folder that records the
    // version last installed there.
    inline constexpr const char* currentVersion = "2";
    inline constexpr const char* versionFileName = ".factory_version";

    // The archive built into the program (empty when none is built in).
    struct Archive
    {
        const void* data = nullptr;
        size_t size = 0;
    };
    Archive embeddedArchive();

    // Called once by every new processor, on the constructing thread. Shows nothing.
    void updateFactoryPresets (const juce::String& version);

    // The same with an explicit archive and presets folder.
    void updateFactoryPresets (const juce::String& version, Archive archive, const juce::File& presetsFolder);

    // True when at least one file was newly written. Each file is written completely beside its
    // target and only then linked into place, so a broken write never counts as installed and two
    // instances installing at once cannot mix their writes in one file.
    bool installFactoryPresets (Archive archive, const juce::File& presetsFolder);
}
