#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstddef>
#include <memory>

// A decoded audio sample that the wave tool resamples into a source's wave. Made once by `create`,
// filled, published, and never changed afterwards, so any number of readers may share it.
struct LoadedSample
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    juce::String name; // shown to the user: the file name without extension, or the embedded wave's name
    juce::String path; // empty for an embedded wave
    bool embedded = false;

    static std::shared_ptr<LoadedSample> create () { return std::make_shared<LoadedSample> (); }
};

// What a load of a file did: published the sample, or why it published nothing. Converts to true
// only for a published sample. The file's sample rate, channels and frames are those its reader
// announced, when a reader opened it.
struct SampleLoad
{
    enum Outcome
    {
        loaded,
        notAFile,        // no path, a folder, nothing there
        unreadable,      // there, but it cannot be opened
        empty,           // no bytes, or no frames
        notAudio,        // no format this program reads takes it
        truncated,       // its header announces more audio than its bytes hold
        undecodable,     // the decoder failed on its audio
        tooLong,         // more frames than SampleSlot::maxFrames
        tooManyChannels, // more channels than SampleSlot::maxChannels
        fileTooLarge,    // more bytes than SampleSlot::maxFileBytes
        decodedTooLarge, // would decode to more than SampleSlot::maxDecodedBytes
        outOfMemory
    };

    Outcome outcome = notAFile;
    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 frames = 0;

    explicit operator bool () const { return outcome == loaded; }
};

// The sample a source's wave tool places: holds the last sample that loaded, and keeps it when a
// later load fails. Loads run on the message thread; readers take the current sample with `getSample`.
//
// Paths come from saved states and presets that may have been made on another machine, so a load
// refuses anything that is not a plain file or that would decode to more than the limits below, and
// survives running out of memory: a bad file must never take the host down.
class SampleSlot
{
public:
    static constexpr juce::int64 maxFileBytes = juce::int64 (256) << 20;
    static constexpr juce::int64 maxFrames = juce::int64 (1) << 24;
    static constexpr int maxChannels = 64;
    static constexpr juce::int64 maxDecodedBytes = juce::int64 (256) << 20;

    SampleSlot ();

    SampleSlot (const SampleSlot&) = delete;
    SampleSlot& operator= (const SampleSlot&) = delete;

    // Decodes the whole file and publishes it; on failure the slot is unchanged and the result says why.
    SampleLoad loadSampleFile (const juce::File& file);

    // The same for an audio file held in memory (not copied; it must stay valid during the call),
    // published as an embedded sample with the given name.
    bool loadSampleFromMemory (const void* data, size_t numBytes, const juce::String& name);

    // The current sample, or null before the first successful load.
    std::shared_ptr<const LoadedSample> getSample () const { return sample.load (std::memory_order_acquire); }

    // The names of the formats the slot reads ("WAV", "Ogg Vorbis", ...), in the order they are tried.
    juce::StringArray formatNames () const;

    juce::AudioFormatManager formatManager;

private:
    SampleLoad decodeAndPublish (juce::AudioFormatReader& reader, juce::int64 sourceBytes,
        std::shared_ptr<LoadedSample> loaded);

    std::atomic<std::shared_ptr<const LoadedSample>> sample;
};

// Looks up one of the embedded single-cycle waves by its exact name (the wave selector's item texts).
// On success `data` and `numBytes` receive the whole embedded WAV file, which lives as long as the
// program; on failure they are left as they were.
bool getEmbeddedWave (const juce::String& name, const void*& data, size_t& numBytes);
