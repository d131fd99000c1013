/*
 * Starts the GUI runtime, calls ignoreXErrors, then runs every registered test.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

void ignoreXErrors();

int main (int argc, char** argv)
{
    // Lives until main returns, so every test runs with the GUI initialised.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    ignoreXErrors();
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
