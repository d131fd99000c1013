// qv-frames CASE.json: prints the frames one source engine computes for a case (see FrameDump.h).
// Bad input exits with status 2 and a one-line message on stderr.
#include "FrameDump.h"

#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: qv-frames CASE.json\n");
        return 2;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory ().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (!file.existsAsFile ())
    {
        std::fprintf (stderr, "qv-frames: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto result = FrameDump::run (file.loadFileAsString ());
    if (!result.ok)
    {
        std::fprintf (stderr, "qv-frames: %s\n", result.error.toRawUTF8 ());
        return 2;
    }
    std::fwrite (result.json.data (), 1, result.json.size (), stdout);
    return 0;
}
