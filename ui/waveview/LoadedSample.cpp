/*
 * Loads audio into a SampleSlot from a file or from memory and publishes it. A file is first
 * checked on disk (a regular file of 1 byte to `maxFileBytes`) before a reader is sought. Both
 * paths end in `decodeAndPublish`: it checks the reader's announced channels and frames against
 * the slot's limits, allocates, and decodes the whole sample. It stores the new sample only on
 * full success, so every failure leaves the previous sample in place. `getEmbeddedWave` maps a
 * selector name to its compiled-in WAV when binary data is built in.
 */
#include "ui/waveview/LoadedSample.h"

#include "core/OptionLists.h"

#if QV_HAS_BINARY_DATA
 #include "QvData.h"
#endif

#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

namespace
{
    // Uncompressed formats read their frames straight from the data their header announces; a header
    // that announces more than the bytes hold belongs to a truncated or forged file, which the
    // framework would otherwise pad with silence.
    bool announcesMoreThanItHolds (const juce::AudioFormatReader& reader, juce::int64 sourceBytes)
    {
        // Only WAV and AIFF are checked here; for other formats the decoded size does not follow
        // from the byte count.
        const auto format = reader.getFormatName ();
        if (format != "WAV file" && format != "AIFF file")
            return false;
        // Bits are rounded up to whole bytes. For example, 2 channels of 24 bits make 6 bytes a
        // frame, so 1000 frames need 6000 bytes, and a 5000-byte source is refused.
        const auto bytesPerFrame = (juce::int64)reader.numChannels * (juce::int64)((reader.bitsPerSample + 7) / 8);
        return reader.lengthInSamples * bytesPerFrame > sourceBytes;
    }

    SampleLoad::Outcome checkReader (const juce::AudioFormatReader& reader, juce::int64 sourceBytes)
    {
        const auto channels = (juce::int64)reader.numChannels;
        const auto frames = reader.lengthInSamples;
        // Malformed headers are reported as truncated before any limit is tested.
        if (channels < 1 || frames < 0 || announcesMoreThanItHolds (reader, sourceBytes))
            return SampleLoad::truncated;
        if (channels > SampleSlot::maxChannels)
            return SampleLoad::tooManyChannels;
        if (frames == 0)
            return SampleLoad::empty;
        if (frames > SampleSlot::maxFrames)
            return SampleLoad::tooLong;
        // Example: 4 channels × 2^24 frames × 4 bytes is exactly 256 MiB, which equals the limit
        // and passes; 5 channels fail.
        if (channels * frames * (juce::int64)sizeof (float) > SampleSlot::maxDecodedBytes)
            return SampleLoad::decodedTooLarge;
        return SampleLoad::loaded;
    }

    SampleLoad::Outcome checkFile (const juce::File& file)
    {
        const auto path = file.getFullPathName ();
        if (path.isEmpty ())
            return SampleLoad::notAFile;
        std::error_code error;
        const std::filesystem::path fsPath (path.toStdString ());
        // The error-code overloads do not throw; a folder or a missing path gives `notAFile`.
        if (!std::filesystem::is_regular_file (fsPath, error) || error)
            return SampleLoad::notAFile;
        const auto size = std::filesystem::file_size (fsPath, error);
        if (error)
            return SampleLoad::unreadable;
        if (size == 0)
            return SampleLoad::empty;
        if (size > (std::uintmax_t)SampleSlot::maxFileBytes)
            return SampleLoad::fileTooLarge;
        return SampleLoad::loaded;
    }

    // The text between the last separator and the last dot; the whole last part when there is no
    // dot after its first character.
    juce::String sampleNameFromPath (const juce::String& path)
    {
        // Takes the last separator of either kind. For example, "C:\a\b.wav" gives "b", and
        // "/x/.cfg" keeps ".cfg", since its dot is the first character.
        const auto separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
        const auto dot = path.lastIndexOfChar ('.');
        if (dot > separator + 1)
            return path.substring (separator + 1, dot);
        return path.substring (separator + 1);
    }
}

SampleSlot::SampleSlot ()
{
    // The registration order is the order in which memory loads try formats and in which
    // `formatNames` lists them.
    formatManager.registerBasicFormats ();
}

juce::StringArray SampleSlot::formatNames () const
{
    juce::StringArray names;
    for (int i = 0; i < formatManager.getNumKnownFormats (); ++i)
        names.add (formatManager.getKnownFormat (i)->getFormatName ().upToLastOccurrenceOf (" file", false, false)
                       .replaceCharacter ('-', ' '));
    return names;
}

SampleLoad SampleSlot::loadSampleFile (const juce::File& file)
{
    SampleLoad result;
    result.outcome = checkFile (file);
    if (!result)
        return result;
    // `formatManager` is public, so the formats are registered again if they were cleared.
    if (formatManager.getNumKnownFormats () == 0)
        formatManager.registerBasicFormats ();

    const std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
    {
        // Without a reader, a file that opens counts as not audio; one that does not open counts
        // as unreadable.
        result.outcome = juce::FileInputStream (file).openedOk () ? SampleLoad::notAudio : SampleLoad::unreadable;
        return result;
    }

    auto loaded = LoadedSample::create ();
    loaded->sampleRate = reader->sampleRate;
    loaded->path = file.getFullPathName ();
    loaded->name = sampleNameFromPath (loaded->path);
    loaded->embedded = false;
    // The file's size is the byte count for the truncation check.
    return decodeAndPublish (*reader, file.getSize (), std::move (loaded));
}

bool SampleSlot::loadSampleFromMemory (const void* data, size_t numBytes, const juce::String& name)
{
    // Memory loads keep the same byte limit as files.
    if (data == nullptr || numBytes == 0 || numBytes > (size_t)maxFileBytes)
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader;
    // Each format gets a fresh stream, because a failed attempt may already have read from the
    // previous one.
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
    // Only success survives here; the reason for a failure is dropped.
    return (bool)decodeAndPublish (*reader, (juce::int64)numBytes, std::move (loaded));
}

SampleLoad SampleSlot::decodeAndPublish (juce::AudioFormatReader& reader, juce::int64 sourceBytes,
    std::shared_ptr<LoadedSample> loaded)
{
    SampleLoad result;
    result.sampleRate = reader.sampleRate;
    // The clamp is only for the report; `checkReader` refuses more than 64 channels before any
    // use.
    result.channels = (int)juce::jmin (reader.numChannels, (unsigned int)std::numeric_limits<int>::max ());
    result.frames = reader.lengthInSamples;
    result.outcome = checkReader (reader, sourceBytes);
    if (!result)
        return result;

    // These narrowings hold because `checkReader` has bounded channels to 64 and frames to 2^24.
    const auto channels = (int)reader.numChannels;
    const auto frames = (int)reader.lengthInSamples;
    try
    {
        // An allocation failure becomes `outOfMemory` instead of escaping to the host.
        loaded->buffer.setSize (channels, frames);
    }
    catch (const std::bad_alloc&)
    {
        result.outcome = SampleLoad::outOfMemory;
        return result;
    }

    // On a decoder failure the partly filled buffer is dropped with `loaded`, and the slot keeps
    // its sample.
    if (!reader.read (&loaded->buffer, 0, frames, 0, true, true))
    {
        result.outcome = SampleLoad::undecodable;
        return result;
    }

    // The release store pairs with `getSample`'s acquire load, so a reader sees the fully filled
    // buffer.
    sample.store (std::move (loaded), std::memory_order_release);
    return result;
}

bool getEmbeddedWave (const juce::String& name, const void*& data, size_t& numBytes)
{
#if QV_HAS_BINARY_DATA
    // Only names in the selector's list are looked up.
    if (!OptionLists::wavetableNames.contains (name))
        return false;
    // Spaces become underscores and "_wav" is appended; for example, "A B" looks up "A_B_wav".
    const auto resourceName = name.replaceCharacter (' ', '_') + "_wav";
    int size = 0;
    if (const char* bytes = QvData::getNamedResource (resourceName.toRawUTF8 (), size); bytes != nullptr && size > 0)
    {
        data = bytes;
        numBytes = (size_t)size;
        return true;
    }
#else
    // Without binary data no wave is found, and the outputs stay untouched.
    juce::ignoreUnused (name, data, numBytes);
#endif
    return false;
}
