#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Preset folders and files on disk, used by the editor's presets bar.
class PresetManager
{
public:
    using TreeHook = std::function<void (juce::ValueTree&)>;
    using ApplyHook = std::function<void()>;

    PresetManager (juce::AudioProcessorValueTreeState& state, TreeHook stamp, TreeHook migrate, ApplyHook apply)
        : apvts (state), stampHook (std::move (stamp)), migrateHook (std::move (migrate)), applyHook (std::move (apply))
    {
    }

private:
    juce::AudioProcessorValueTreeState& apvts;
    TreeHook stampHook, migrateHook;
    ApplyHook applyHook;
};
