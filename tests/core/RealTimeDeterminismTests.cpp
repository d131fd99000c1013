#include "support/ChordRender.h"

#include <gtest/gtest.h>

namespace
{
    // Renders the chord in a new run of this test program and returns what it wrote.
    juce::MemoryBlock renderInFreshProcess (const juce::File& file)
    {
        juce::ChildProcess child;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        juce::StringArray command { self.getFullPathName (), ChordRender::option, file.getFullPathName () };
        if (!child.start (command, juce::ChildProcess::wantStdErr))
            return {};
        const auto errors = child.readAllProcessOutput ();
        child.waitForProcessToFinish (120000);
        EXPECT_EQ (child.getExitCode (), 0u) << errors;

        juce::MemoryBlock samples;
        file.loadFileAsData (samples);
        return samples;
    }
} // namespace

// The same chord renders the same bits in two fresh processes and in this one: no part of the engine
// depends on timing (as measured FFT plans would) or on what ran before in the process.
TEST (RealTimeDeterminism, AChordRendersTheSameBitsInEveryFreshProcess)
{
    const juce::TemporaryFile first (".raw"), second (".raw");
    const auto a = renderInFreshProcess (first.getFile ());
    const auto b = renderInFreshProcess (second.getFile ());
    const auto here = ChordRender::render ();

    ASSERT_EQ (a.getSize (), here.getSize ());
    ASSERT_EQ (b.getSize (), here.getSize ());

    float peak = 0.0f;
    for (size_t i = 0; i < here.getSize () / sizeof (float); ++i)
        peak = std::max (peak, std::abs (static_cast<const float*> (here.getData ())[i]));
    EXPECT_GT (peak, 1.0e-3f) << "the chord sounded";

    EXPECT_TRUE (a == b) << "two fresh processes";
    EXPECT_TRUE (a == here) << "a fresh process and this one";
}
