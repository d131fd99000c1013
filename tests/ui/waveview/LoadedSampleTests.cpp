/*
 * Checks that SampleSlot decodes audio files made by sox and loads the embedded wavetables from
 * memory. It also checks that bad or oversized inputs are refused with a specific SampleLoad
 * outcome while the slot keeps the sample it already had. The SampleFiles fixture gives each test
 * a fresh temporary folder and deletes it afterwards. Inside it, files are made by running sox, by
 * writing raw bytes, or as sparse files behind a crafted WAV header, so inputs of hundreds of
 * megabytes cost little disk.
 */
#include "ui/waveview/LoadedSample.h"

#include "CraftedAudioFiles.h"

#include "core/OptionLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using CraftedAudioFiles::wavHeader;

namespace
{
    // A temporary folder with audio files made by sox, removed with the fixture.
    class SampleFiles : public ::testing::Test
    {
    protected:
        void SetUp () override
        {
            // createTempFile only picks a unique path; createDirectory turns it into the folder,
            // and the assertion stops the test if that fails.
            folder = juce::File::createTempFile ("samples");
            ASSERT_TRUE (folder.createDirectory ());
        }

        void TearDown () override { folder.deleteRecursively (); }

        juce::File makeWithSox (const juce::String& fileName, const juce::String& options = "-r 44100 -c 1")
        {
            const auto file = folder.getChildFile (fileName);
            // "-n" means no input file, and "synth 0.1" writes 0.1 s of a 440 Hz sine, which is
            // 4410 frames at 44100 Hz; sox picks the output format from the file extension.
            const auto command = "sox -n " + options + " \"" + file.getFullPathName () + "\" synth 0.1 sine 440 2>&1";
            EXPECT_EQ (std::system (command.toRawUTF8 ()), 0) << command;
            EXPECT_TRUE (file.existsAsFile ()) << fileName;
            return file;
        }

        juce::File writeBytes (const juce::String& fileName, const juce::MemoryBlock& bytes)
        {
            const auto file = CraftedAudioFiles::writeBytes (folder.getChildFile (fileName), bytes);
            EXPECT_TRUE (file.existsAsFile ()) << fileName;
            return file;
        }

        juce::File sparseFile (const juce::String& fileName, const juce::MemoryBlock& header, std::uintmax_t totalBytes)
        {
            return CraftedAudioFiles::sparseFile (folder.getChildFile (fileName), header, totalBytes);
        }

        juce::File folder;
    };
}

TEST_F (SampleFiles, EveryListedFormatLoads)
{
    struct Case
    {
        const char* fileName;
        int channels;
        double rate;
        int minFrames; // encoders may pad, never shorten
    };
    const Case cases[] = {
        { "tone.wav", 1, 44100.0, 4410 },   { "tone.aiff", 1, 44100.0, 4410 }, { "tone.aif", 1, 44100.0, 4410 },
        { "tone.flac", 1, 44100.0, 4410 },  { "tone.ogg", 1, 44100.0, 4410 },  { "tone.mp3", 1, 44100.0, 4410 },
        { "stereo.wav", 2, 44100.0, 4410 }, { "hi.rate.wav", 1, 96000.0, 9600 }, { "LOUD.WAV", 1, 44100.0, 4410 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        // Rate and channel count come from the case, so "hi.rate.wav" is made at 96000 Hz and
        // expects at least 9600 frames.
        const auto file = makeWithSox (c.fileName, "-r " + juce::String ((int)c.rate) + " -c " + juce::String (c.channels));
        SampleSlot slot;
        ASSERT_TRUE (slot.loadSampleFile (file));
        const auto sample = slot.getSample ();
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->buffer.getNumChannels (), c.channels);
        EXPECT_GE (sample->buffer.getNumSamples (), c.minFrames);
        // The upper bound allows up to 4096 padding frames, so a decode that doubled or looped the
        // tone still fails.
        EXPECT_LT (sample->buffer.getNumSamples (), c.minFrames + 4096);
        EXPECT_EQ (sample->sampleRate, c.rate);
        EXPECT_EQ (sample->path, file.getFullPathName ());
        EXPECT_FALSE (sample->embedded);
        // The name is the file name up to its last dot: "hi.rate.wav" gives "hi.rate" and
        // "LOUD.WAV" gives "LOUD".
        EXPECT_EQ (sample->name, juce::String (c.fileName).upToLastOccurrenceOf (".", false, false));
        // A magnitude above 0.5 rules out a buffer of the right size that holds only silence.
        EXPECT_GT (sample->buffer.getMagnitude (0, 0, sample->buffer.getNumSamples ()), 0.5f);
    }
}

TEST_F (SampleFiles, StereoChannelsAreDecodedApart)
{
    const auto file = folder.getChildFile ("apart.wav");
    // The two generators give the channels different signals, so a decoder that copied one channel
    // into both fails at frame 100.
    const auto command = "sox -n -r 44100 -c 2 \"" + file.getFullPathName () + "\" synth 0.05 sine 440 square 300 2>&1";
    ASSERT_EQ (std::system (command.toRawUTF8 ()), 0);
    SampleSlot slot;
    ASSERT_TRUE (slot.loadSampleFile (file));
    const auto& buffer = slot.getSample ()->buffer;
    EXPECT_NE (buffer.getSample (0, 100), buffer.getSample (1, 100));
}

TEST_F (SampleFiles, RefusedFilesKeepTheEarlierSample)
{
    const auto good = makeWithSox ("good.wav");
    juce::MemoryBlock full;
    ASSERT_TRUE (good.loadFileAsData (full));
    // The first half of a valid file, so the header promises more data than follows.
    const auto truncated = writeBytes ("truncated.wav", juce::MemoryBlock (full.getData (), full.getSize () / 2));
    // A header claiming 100000 mono frames, followed by only four bytes of data.
    auto lyingHeader = wavHeader (100000, 1);
    lyingHeader.append ("\x10\x20\x30\x40", 4);

    struct Refused
    {
        juce::File file;
        SampleLoad::Outcome outcome;
    };
    // The sizes assume a 44-byte header and 2 bytes per sample. long.wav holds 2^24 + 1 frames in
    // about 32 MB, one frame past edge.wav. huge.wav is one byte over 256 MB, whatever its header
    // says. deep.wav is about 142 MB on disk, but its 2^22 × 17 samples at four bytes each decode
    // to 272 MB. tone.xyz holds valid WAV bytes, so its extension alone makes it notAudio.
    const Refused refused[] = {
        { juce::File (), SampleLoad::notAFile },
        { folder.getChildFile ("missing.wav"), SampleLoad::notAFile },
        { folder, SampleLoad::notAFile },
        { writeBytes ("empty.wav", {}), SampleLoad::empty },
        { writeBytes ("no frames.wav", wavHeader (0, 1)), SampleLoad::empty },
        { truncated, SampleLoad::truncated },
        { writeBytes ("text.wav", juce::MemoryBlock ("not audio at all, only words", 28)), SampleLoad::notAudio },
        { writeBytes ("lying.wav", lyingHeader), SampleLoad::truncated },
        { writeBytes ("tone.xyz", full), SampleLoad::notAudio },
        { juce::File ("/dev/zero"), SampleLoad::notAFile },
        // Within the byte cap but beyond the frame cap, then beyond the byte cap.
        { sparseFile ("long.wav", wavHeader ((1u << 24) + 1, 1), 44 + (((std::uintmax_t)1 << 24) + 1) * 2),
            SampleLoad::tooLong },
        { sparseFile ("huge.wav", wavHeader (1u << 20, 1), ((std::uintmax_t)256 << 20) + 1), SampleLoad::fileTooLarge },
        // 65 channels of a few frames; 17 channels that would decode to more than 256 MB.
        { sparseFile ("wide.wav", wavHeader (16, 65), 44 + 16 * 65 * 2), SampleLoad::tooManyChannels },
        { sparseFile ("deep.wav", wavHeader (1u << 22, 17), 44 + ((std::uintmax_t)1 << 22) * 17 * 2),
            SampleLoad::decodedTooLarge },
    };

    SampleSlot slot;
    ASSERT_TRUE (slot.loadSampleFile (good));
    // before holds the pointer, so the checks require the very same sample object, not an equal
    // copy.
    const auto before = slot.getSample ();
    for (const auto& [file, outcome] : refused)
    {
        SCOPED_TRACE (file.getFullPathName ());
        const auto load = slot.loadSampleFile (file);
        EXPECT_FALSE (load);
        EXPECT_EQ (load.outcome, outcome);
        EXPECT_EQ (slot.getSample (), before);
    }
    // Loads from memory go through the same checks without a file, so the lying header is refused
    // there too.
    EXPECT_FALSE (slot.loadSampleFromMemory (lyingHeader.getData (), lyingHeader.getSize (), "lying"));
    EXPECT_FALSE (slot.loadSampleFromMemory ("words", 5, "words"));
    EXPECT_EQ (slot.getSample (), before);
}

TEST_F (SampleFiles, TheLimitsStillAdmitAFileJustInside)
{
    // Exactly 2^24 frames, the largest count accepted and one fewer than long.wav.
    const auto file = sparseFile ("edge.wav", wavHeader (1u << 24, 1), 44 + ((std::uintmax_t)1 << 24) * 2);
    SampleSlot slot;
    ASSERT_TRUE (slot.loadSampleFile (file));
    EXPECT_EQ (slot.getSample ()->buffer.getNumSamples (), 1 << 24);
}

TEST (EmbeddedWaves, AllTwentyFourLoadInTheirForms)
{
    struct Form
    {
        size_t bytes;
        int channels;
        int frames;
    };
    // Gives the expected byte size, channel count and frame count for each wavetable; any name not
    // listed falls through to the stereo 337-frame form.
    const auto formOf = [] (const juce::String& name) -> Form
    {
        if (name == "Choir")
            return { 380, 1, 168 };
        if (juce::StringArray { "FMy", "Harmony", "Harsh", "Multi Cycle", "Noisy", "Sine Chipped", "Toothy", "Tuba" }.contains (name))
            return { 718, 1, 337 };
        if (juce::StringArray { "Harmonic", "Saw Soft", "Sine", "Square", "Steppy" }.contains (name))
            return { 1344, 1, 600 };
        return { 1392, 2, 337 };
    };

    // Checking the count first means a name added to or dropped from the list fails here, rather
    // than being tested against the stereo fallback.
    ASSERT_EQ (OptionLists::wavetableNames.size (), 24);
    for (const auto& name : OptionLists::wavetableNames)
    {
        SCOPED_TRACE (name);
        const void* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE (getEmbeddedWave (name, data, size));
        const auto form = formOf (name);
        EXPECT_EQ (size, form.bytes);

        SampleSlot slot;
        ASSERT_TRUE (slot.loadSampleFromMemory (data, size, name));
        const auto sample = slot.getSample ();
        EXPECT_EQ (sample->buffer.getNumChannels (), form.channels);
        EXPECT_EQ (sample->buffer.getNumSamples (), form.frames);
        EXPECT_EQ (sample->sampleRate, 44100.0);
        EXPECT_EQ (sample->name, name);
        EXPECT_TRUE (sample->embedded);
        // Embedded waves have no path and carry the embedded flag, the opposite of the file loads
        // above.
        EXPECT_TRUE (sample->path.isEmpty ());
        EXPECT_GT (sample->buffer.getMagnitude (0, 0, form.frames), 0.5f);
        if (form.channels == 2)
        {
            EXPECT_NE (sample->buffer.getSample (0, 10), sample->buffer.getSample (1, 10));
        }
    }
}

TEST (EmbeddedWaves, UnknownNamesLeaveTheOutputsAlone)
{
    // Near misses of real names: "sine" in lower case and "Sine " with a trailing space both miss,
    // so the lookup matches exactly.
    for (const auto* name : { "sine", "Sine ", "", "Line_and_Bump", "FactoryPresets" })
    {
        // The outputs start at values the lookup would not produce, so any write on failure shows
        // up.
        const void* data = name;
        size_t size = 7;
        EXPECT_FALSE (getEmbeddedWave (name, data, size)) << name;
        EXPECT_EQ (data, name);
        EXPECT_EQ (size, 7u);
    }
}
