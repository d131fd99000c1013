#include "ui/waveview/LoadedSample.h"

#include "core/OptionLists.h"

#if QV_HAS_BINARY_DATA
 #include "QvData.h"
#endif

#include <filesystem>
#include <new>
#include <system_error>

namespace
{
    // Uncompressed formats read their frames straight from the data their header announces; a header
    // that announces more than the bytes hold belongs to a truncated or forged file, which the
    // framework would otherwise pad with silence.
    bool announcesMoreThanItHolds (const juce::AudioFormatReader& reader, juce::int64 sourceBytes)
    {
        const auto format = reader.getFormatName ();
        if (format != "WAV file" && format != "AIFF file")
            return false;
        const auto bytesPerFrame = (juce::int64)reader.numChannels * (juce::int64)((reader.bitsPerSample + 7) / 8);
        return reader.lengthInSamples * bytesPerFrame > sourceBytes;
    }

    bool withinLimits (const juce::AudioFormatReader& reader, juce::int64 sourceBytes)
    {
        const auto channels = (juce::int64)reader.numChannels;
        const auto frames = reader.lengthInSamples;
        return channels >= 1 && channels <= SampleSlot::maxChannels
            && frames >= 1 && frames <= SampleSlot::maxFrames
            && channels * frames * (juce::int64)sizeof (float) <= SampleSlot::maxDecodedBytes
            && !announcesMoreThanItHolds (reader, sourceBytes);
    }

    bool isPlainFileWithinLimit (const juce::File& file)
    {
        const auto path = file.getFullPathName ();
        if (path.isEmpty ())
            return false;
        std::error_code error;
        const std::filesystem::path fsPath (path.toStdString ());
        if (!std::filesystem::is_regular_file (fsPath, error) || error)
            return false;
        const auto size = std::filesystem::file_size (fsPath, error);
        return !error && size > 0 && size <= (std::uintmax_t)SampleSlot::maxFileBytes;
    }

    // The text between the last separator and the last dot; the whole last part when there is no
    // dot after its first character.
    juce::String sampleNameFromPath (const juce::String& path)
    {
        const auto separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
        const auto dot = path.lastIndexOfChar ('.');
        if (dot > separator + 1)
            return path.substring (separator + 1, dot);
        return path.substring (separator + 1);
    }
}

SampleSlot::SampleSlot ()
{
    formatManager.registerBasicFormats ();
}

bool SampleSlot::loadSampleFile (const juce::File& file)
{
    if (!isPlainFileWithinLimit (file))
        return false;
    if (formatManager.getNumKnownFormats () == 0)
        formatManager.registerBasicFormats ();

    const std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
        return false;

    auto loaded = LoadedSample::create ();
    loaded->sampleRate = reader->sampleRate;
    loaded->path = file.getFullPathName ();
    loaded->name = sampleNameFromPath (loaded->path);
    loaded->embedded = false;
    return decodeAndPublish (*reader, file.getSize (), std::move (loaded));
}

bool SampleSlot::loadSampleFromMemory (const void* data, size_t numBytes, const juce::String& name)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t)maxFileBytes)
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader;
    for (int i = 0; i < formatManager.getNumKnownFormats () && reader == nullptr; ++i)
    {
        auto stream = std::make_unique<juce::MemoryInputStream> (data, numBytes, false);
        reader.reset (formatManager.getKnownFormat (i)->createReaderFor (stream.get (), false));
        if (reader != nullptr)
            stream.release (); // the reader owns it now; on failure the stream stays ours
    }
    if (reader == nullptr)
        return false;

    auto loaded = LoadedSample::create ();
    loaded->sampleRate = reader->sampleRate;
    loaded->name = name;
    loaded->embedded = true;
    return decodeAndPublish (*reader, (juce::int64)numBytes, std::move (loaded));
}

bool SampleSlot::decodeAndPublish (juce::AudioFormatReader& reader, juce::int64 sourceBytes,
    std::shared_ptr<LoadedSample> loaded)
{
    if (!withinLimits (reader, sourceBytes))
        return false;

    const auto channels = (int)reader.numChannels;
    const auto frames = (int)reader.lengthInSamples;
    try
    {
        loaded->buffer.setSize (channels, frames);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    if (!reader.read (&loaded->buffer, 0, frames, 0, true, true))
        return false;

    sample.store (std::move (loaded), std::memory_order_release);
    return true;
}

bool getEmbeddedWave (const juce::String& name, const void*& data, size_t& numBytes)
{
#if QV_HAS_BINARY_DATA
    if (!OptionLists::wavetableNames.contains (name))
        return false;
    const auto resourceName = name.replaceCharacter (' ', '_') + "_wav";
    int size = 0;
    if (const char* bytes = QvData::getNamedResource (resourceName.toRawUTF8 (), size); bytes != nullptr && size > 0)
    {
        data = bytes;
        numBytes = (size_t)size;
        return true;
    }
#else
    juce::ignoreUnused (name, data, numBytes);
#endif
    return false;
}
