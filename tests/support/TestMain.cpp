#include "support/ChordRender.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    // A fresh process for the determinism check: render, write, exit.
    if (argc == 3 && std::strcmp (argv[1], ChordRender::option) == 0)
        return ChordRender::renderToFile (juce::File (argv[2])) ? 0 : 1;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
