/*
 * Loads every preset of the embedded factory zip into a fresh processor and checks it. The checks
 * are the category counts, that each preset lists exactly the processor's parameter ids, and that
 * their values lie in range and survive normalising. User/Init must equal the embedded Init text
 * and the parameter defaults. Each preset must also render a held note and then a chord with
 * finite samples, a peak between −30 and 0 dB, and a sound unlike every other preset.
 */
#include "core/FactoryPresets.h"
#include "core/InitPreset.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/ScopedConfigHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

// The factory archive as the program embeds it: every preset, loaded into a processor, must sound at a
// usable level, and each must sound like itself.
namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    // Half a second, 22050 samples: a part is 43 blocks of 512 and one of 34.
    constexpr int partLength = (int)sampleRate / 2;

    struct FactoryPreset
    {
        juce::String path; // category/name.quiravelmontPreset
        juce::MemoryBlock bytes;

        // Bytes that do not parse as XML give an invalid tree, which the sound test rejects.
        juce::ValueTree tree () const
        {
            auto xml = juce::parseXML (bytes.toString ());
            return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree ();
        }
    };

    // Empty when no archive is embedded. Only entries ending in the preset extension are kept, and
    // an entry whose stream cannot be opened is still kept with empty bytes.
    std::vector<FactoryPreset> factoryPresets ()
    {
        const auto archive = FactoryPresets::embeddedArchive ();
        if (archive.data == nullptr)
            return {};

        juce::MemoryInputStream archiveStream (archive.data, archive.size, false);
        juce::ZipFile zip (archiveStream);
        std::vector<FactoryPreset> presets;
        for (int i = 0; i < zip.getNumEntries (); ++i)
        {
            const auto name = zip.getEntry (i)->filename;
            if (!name.endsWith (".quiravelmontPreset"))
                continue;
            std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
            FactoryPreset preset { name, {} };
            if (entry != nullptr)
                entry->readIntoMemoryBlock (preset.bytes);
            presets.push_back (std::move (preset));
        }
        return presets;
    }

    // Only ranged parameters are listed, keyed by parameter ID.
    std::map<juce::String, juce::RangedAudioParameter*> parametersById (QuiravelmontAudioProcessor& processor)
    {
        std::map<juce::String, juce::RangedAudioParameter*> result;
        for (auto* parameter : processor.getParameters ())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                result[ranged->getParameterID ()] = ranged;
        return result;
    }

    // Reads each PARAM child's id and value; other children are ignored, and a repeated id keeps
    // its last value.
    std::map<juce::String, double> documentParameters (const juce::ValueTree& tree)
    {
        std::map<juce::String, double> result;
        for (const auto& child : tree)
            if (child.hasType ("PARAM"))
                result[child["id"].toString ()] = (double)child["value"];
        return result;
    }

    // A held low note, released, then a chord, each half a second, mixed down to one channel per part.
    struct Rendering
    {
        // Two channels holding both parts back to back: 44100 samples.
        juce::AudioBuffer<float> audio { 2, 2 * partLength };

        // Peak magnitude of one part, taken over both channels.
        float peak (int part) const
        {
            return std::max (audio.getMagnitude (0, part * partLength, partLength),
                             audio.getMagnitude (1, part * partLength, partLength));
        }

        bool finite () const
        {
            for (int c = 0; c < audio.getNumChannels (); ++c)
                for (int i = 0; i < audio.getNumSamples (); ++i)
                    if (!std::isfinite (audio.getSample (c, i)))
                        return false;
            return true;
        }
    };

    // Each block writes through a view into the rendering at the part's offset. The view is
    // cleared first so that it holds only the processor's output, and the start events go to the
    // first block alone.
    void renderPart (QuiravelmontAudioProcessor& processor, Rendering& rendering, int part,
                     const juce::MidiBuffer& start)
    {
        juce::MidiBuffer midi (start);
        for (int done = 0; done < partLength; done += blockSize)
        {
            const auto n = std::min (blockSize, partLength - done);
            juce::AudioBuffer<float> view (rendering.audio.getArrayOfWritePointers (), 2, part * partLength + done, n);
            view.clear ();
            processor.processBlock (view, midi);
            midi.clear ();
        }
    }

    Rendering render (const juce::ValueTree& preset)
    {
        QuiravelmontAudioProcessor processor;
        runMessageLoop (5);
        processor.getParams ().replaceState (preset);
        runMessageLoop (5);
        processor.prepareToPlay (sampleRate, blockSize);

        Rendering rendering;
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8)100), 0);
        renderPart (processor, rendering, 0, note);

        // Each chord note on its own channel, as an MPE controller sends it.
        juce::MidiBuffer chord;
        // The low note is released at the chord's first sample, so part 1 holds its release under
        // the chord.
        chord.addEvent (juce::MidiMessage::noteOff (1, 45), 0);
        const int notes[] = { 57, 60, 64, 67 };
        for (int i = 0; i < 4; ++i)
            chord.addEvent (juce::MidiMessage::noteOn (2 + i, notes[i], (juce::uint8)100), 0);
        renderPart (processor, rendering, 1, chord);
        processor.releaseResources ();
        return rendering;
    }

    // Silence maps to −200 dB, so a silent part fails the −30 dB floor.
    float decibels (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }

    // Renderings go to the test output folder when QV_WRITE_PRESET_AUDIO is set, to be listened to.
    void writeWhenAsked (const juce::String& path, const Rendering& rendering)
    {
        if (juce::SystemStats::getEnvironmentVariable ("QV_WRITE_PRESET_AUDIO", {}).isEmpty ())
            return;

        auto file = juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("factory-presets")
                        .getChildFile (path.replaceCharacter ('/', '-').upToLastOccurrenceOf (".", false, false) + ".wav");
        file.getParentDirectory ().createDirectory ();
        // FileOutputStream appends to an existing file, so any earlier rendering is deleted first.
        file.deleteFile ();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (rendering.audio, 0, rendering.audio.getNumSamples ());
        std::cout << path << " note " << decibels (rendering.peak (0)) << " dB, chord "
                  << decibels (rendering.peak (1)) << " dB\n";
    }

    // Two renderings match when every sample of both channels differs by at most 1e-4.
    bool sameSound (const Rendering& a, const Rendering& b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.audio.getNumSamples (); ++i)
                if (std::abs (a.audio.getSample (c, i) - b.audio.getSample (c, i)) > 1.0e-4f)
                    return false;
        return true;
    }
}

TEST (FactoryPresetSound, ArchiveHoldsEveryCategoryInItsNumbers)
{
    std::map<juce::String, int> counts;
    for (const auto& preset : factoryPresets ())
        ++counts[preset.path.upToFirstOccurrenceOf ("/", false, false)];

    // The counts add up to 145 presets.
    const std::map<juce::String, int> expected { { "Basics", 4 }, { "Bass", 26 }, { "Insanity", 27 }, { "Keys", 33 },
                                                 { "Pads", 26 },  { "User", 1 },  { "Xtra", 28 } };
    EXPECT_EQ (counts, expected);
}

TEST (FactoryPresetSound, EveryPresetListsExactlyTheProgramsParametersWithinTheirRanges)
{
    const ScopedConfigHome configHome;
    QuiravelmontAudioProcessor processor;
    const auto parameters = parametersById (processor);
    std::set<juce::String> expected;
    for (const auto& [id, parameter] : parameters)
        expected.insert (id);

    for (const auto& preset : factoryPresets ())
    {
        std::set<juce::String> listed;
        for (const auto& [id, value] : documentParameters (preset.tree ()))
        {
            listed.insert (id);
            // An id the processor lacks cannot be range-checked, but it is already in listed and
            // so fails the set comparison below.
            if (parameters.count (id) == 0)
                continue;
            // A value the parameter would clamp or round is not the sound the recipe describes.
            const auto* parameter = parameters.at (id);
            const auto& range = parameter->getNormalisableRange ();
            EXPECT_TRUE (value >= range.start && value <= range.end) << preset.path << " " << id << " " << value;
            // A choice or stepped parameter snaps to its grid, so a value between steps fails this
            // round trip.
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->convertTo0to1 ((float)value)), value, 1.0e-4)
                << preset.path << " " << id;
        }
        EXPECT_EQ (listed, expected) << preset.path;
    }
}

TEST (FactoryPresetSound, InitIsTheArchivesUserInitAtTheDefaultsWithASoundingWave)
{
    const ScopedConfigHome configHome;
    const auto presets = factoryPresets ();
    const auto init = std::find_if (presets.begin (), presets.end (), [] (const FactoryPreset& p)
                                    { return p.path == "User/Init.quiravelmontPreset"; });
    ASSERT_NE (init, presets.end ());
    const auto embedded = InitPreset::text ().toStdString ();
    // Compared byte for byte, so the processor's built-in Init and the archive's User/Init cannot
    // differ.
    EXPECT_EQ (embedded, init->bytes.toString ().toStdString ());

    QuiravelmontAudioProcessor processor;
    runMessageLoop (5);
    for (const auto& [id, parameter] : parametersById (processor))
    {
        const auto values = documentParameters (init->tree ());
        ASSERT_EQ (values.count (id), 1u) << id;
        // The document's value must equal the parameter's default in its own units, within 1e-6.
        EXPECT_NEAR (values.at (id), parameter->convertFrom0to1 (parameter->getDefaultValue ()), 1.0e-6) << id;
    }

    const auto wave = processor.getParams ().source (0).initialWave.load ();
    ASSERT_NE (wave, nullptr);
    float peak = 0.0f;
    // Only the first 512 samples of frame 0 are checked.
    for (int i = 0; i < 512; ++i)
        peak = std::max (peak, std::abs (wave->frame (0)[i]));
    EXPECT_GT (peak, 0.5f) << "the construction loads the embedded Init, whose real part holds one cycle";
}

TEST (FactoryPresetSound, EveryPresetSoundsAtAUsableLevelAndLikeNoOther)
{
    const ScopedConfigHome configHome;
    const auto presets = factoryPresets ();
    ASSERT_FALSE (presets.empty ());

    std::vector<Rendering> renderings;
    for (const auto& preset : presets)
    {
        const auto tree = preset.tree ();
        ASSERT_TRUE (tree.isValid ()) << preset.path;
        // Each preset gets its own processor, so no state carries over between renderings.
        renderings.push_back (render (tree));
        const auto& r = renderings.back ();
        writeWhenAsked (preset.path, r);

        EXPECT_TRUE (r.finite ()) << preset.path;
        for (int part = 0; part < 2; ++part)
        {
            const auto level = decibels (r.peak (part));
            EXPECT_GE (level, -30.0f) << preset.path << (part == 0 ? " note" : " chord");
            EXPECT_LE (level, 0.0f) << preset.path << (part == 0 ? " note" : " chord");
        }
    }

    // Each unordered pair is compared once: 145 presets give 145·144/2 = 10440 comparisons.
    for (size_t a = 0; a < presets.size (); ++a)
        for (size_t b = a + 1; b < presets.size (); ++b)
            EXPECT_FALSE (sameSound (renderings[a], renderings[b])) << presets[a].path << " and " << presets[b].path;
}
