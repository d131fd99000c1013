#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points XDG_CONFIG_HOME at a fresh temporary folder while it lives, so that a processor made after
// it installs its factory presets there and never in the user's own folder. The folder goes with
// it, read-only parts included.
class ScopedConfigHome
{
public:
    ScopedConfigHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})),
          hadPrevious (std::getenv ("XDG_CONFIG_HOME") != nullptr)
    {
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        if (hadPrevious)
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    ScopedConfigHome (const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator= (const ScopedConfigHome&) = delete;

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("qv-config-" + juce::Uuid().toString());

private:
    juce::String previous;
    bool hadPrevious;
};
