// qv-render OUT.raw [--notes N] [--seconds S] [--block B] [--set ID=VALUE ...] [--route SOURCE:TARGET:DEPTH ...]
//
// Renders a held chord through the whole processor (48 kHz, stereo) and writes the output as raw
// interleaved float32: the sound of a build, for comparing two builds sample by sample. Both sources
// start from a Gaussian wave packet; every parameter starts from the first-start sound and then takes
// the values given (in its own units). Notes are 36, 39, 42, ... on MIDI channel 1.
#include "EngineRig.h"
#include "core/QuiravelmontAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    int fail (const char* message)
    {
        std::fprintf (stderr, "qv-render: %s\n", message);
        return 2;
    }
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (argc < 2)
        return fail ("usage: qv-render OUT.raw [--notes N] [--seconds S] [--block B] [--set ID=VALUE] "
                     "[--route SOURCE:TARGET:DEPTH]");

    int notes = 16, block = 512;
    double seconds = 1.0;
    std::vector<std::pair<juce::String, float>> settings;
    std::vector<juce::StringArray> routes;
    for (int a = 2; a < argc; ++a)
    {
        const std::string option = argv[a];
        if (a + 1 >= argc)
            return fail ("option without a value");
        const juce::String value = juce::String::fromUTF8 (argv[++a]);
        if (option == "--notes")
            notes = juce::jlimit (1, 16, value.getIntValue ());
        else if (option == "--seconds")
            seconds = juce::jlimit (0.01, 60.0, value.getDoubleValue ());
        else if (option == "--block")
            block = juce::jlimit (1, 4096, value.getIntValue ());
        else if (option == "--set")
            settings.emplace_back (value.upToFirstOccurrenceOf ("=", false, false),
                value.fromFirstOccurrenceOf ("=", false, false).getFloatValue ());
        else if (option == "--route")
            routes.push_back (juce::StringArray::fromTokens (value, ":", ""));
        else
            return fail ("unknown option");
    }

    constexpr double sampleRate = 48000.0;
    QuiravelmontAudioProcessor processor;
    auto& params = processor.getParams ();
    params.loadInitialStateIfUnset ();
    for (const auto& [id, plain] : settings)
    {
        auto* parameter = params.state ().getParameter (id);
        if (parameter == nullptr)
            return fail ("unknown parameter");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
    for (const auto& route : routes)
    {
        if (route.size () != 3)
            return fail ("a route is SOURCE:TARGET:DEPTH");
        params.modulatorParams.addRoute (route[0].getIntValue (), route[1].getIntValue (), route[2].getFloatValue ());
    }
    params.modulatorParams.rebuildModulationTable ();

    EngineRig::loadChordPacket (params);

    processor.prepareToPlay (sampleRate, block);
    juce::AudioBuffer<float> buffer (2, block);
    auto midi = EngineRig::chordNotes (notes);

    FILE* out = std::fopen (argv[1], "wb");
    if (out == nullptr)
        return fail ("cannot write the output file");
    std::vector<float> interleaved ((size_t)block * 2);
    for (auto remaining = (int)std::lround (seconds * sampleRate); remaining > 0; remaining -= block)
    {
        buffer.clear ();
        processor.processBlock (buffer, midi);
        midi.clear ();
        const auto n = std::min (remaining, block);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                interleaved[(size_t)(2 * i + c)] = buffer.getSample (c, i);
        std::fwrite (interleaved.data (), sizeof (float), (size_t)n * 2, out);
    }
    std::fclose (out);
    return 0;
}
