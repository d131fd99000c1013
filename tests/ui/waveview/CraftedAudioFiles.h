#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>

// Audio files written byte by byte, for loads that must fail: headers that announce what the bytes do
// not hold, and files past the loader's caps that take no room on disk.
namespace CraftedAudioFiles
{
    // A 16-bit PCM WAV header that announces `frames` frames of `channels` channels.
    inline juce::MemoryBlock wavHeader (juce::uint32 frames, juce::uint16 channels, juce::uint32 sampleRate = 44100)
    {
        juce::MemoryOutputStream out;
        const auto dataBytes = frames * channels * 2u;
        out.write ("RIFF", 4);
        out.writeInt ((int)(36 + dataBytes));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short)channels);
        out.writeInt ((int)sampleRate);
        out.writeInt ((int)(sampleRate * channels * 2u));
        out.writeShort ((short)(channels * 2));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int)dataBytes);
        return out.getMemoryBlock ();
    }

    // The framework deletes a file that it is asked to replace with no data: an empty file is created.
    inline juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        if (bytes.isEmpty ())
        {
            file.deleteFile ();
            file.create ();
        }
        else
            file.replaceWithData (bytes.getData (), bytes.getSize ());
        return file;
    }

    // `header` followed by zeros up to `totalBytes`, without writing the zeros.
    inline juce::File sparseFile (const juce::File& file, const juce::MemoryBlock& header, std::uintmax_t totalBytes)
    {
        writeBytes (file, header);
        std::filesystem::resize_file (file.getFullPathName ().toStdString (), totalBytes);
        return file;
    }

    // A WAV file of a whole number of frames of 16-bit silence: 44 bytes of header plus the frames.
    inline juce::File silentWav (const juce::File& file, juce::uint32 frames, juce::uint16 channels,
        juce::uint32 sampleRate = 44100)
    {
        return sparseFile (file, wavHeader (frames, channels, sampleRate), 44 + (std::uintmax_t)frames * channels * 2u);
    }
}
