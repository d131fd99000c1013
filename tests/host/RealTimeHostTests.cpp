#include "support/AllocationCounter.h"
#include "support/HostedInstrument.h"
#include "support/RealTimeScenarios.h"

#include <dlfcn.h>

// The built bundle, loaded by the test host, in every situation a host's audio thread meets: the
// whole processing call (the framework's VST3 hosting and wrapper included) allocates nothing, by
// operator new or by malloc and its relatives, which the bundle calls through the test program's own
// counting definitions. Only the host layer's one-time growth is left out (see playAllOnAudioThread).
TEST (RealTimeHost, EverySituationOnTheAudioThreadAllocatesNothing)
{
    if (AllocationCounting::countsCLibraryCalls ())
    {
        void* (*ownMalloc) (std::size_t) = &malloc;
        ASSERT_EQ (dlsym (RTLD_DEFAULT, "malloc"), reinterpret_cast<void*> (ownMalloc))
            << "the bundle would not call the counting allocator";
    }

    HostedInstrument instrument (48000.0, RealTimeScenarios::blockSize);
    ASSERT_NE (instrument.plugin, nullptr);
    RealTimeScenarios scenarios (*instrument.plugin, instrument.own, instrument.byName ("# Voices"));
    juce::Random random (2307);

    float loudest = 0.0f;
    for (const auto& result : scenarios.playAllOnAudioThread (random, true))
    {
        EXPECT_EQ (result.allocations, 0) << result.name;
        EXPECT_TRUE (result.garbage.isEmpty ()) << result.name << ": " << result.garbage;
        loudest = std::max (loudest, result.loudest);
    }
    EXPECT_GT (loudest, 1.0e-3f) << "the notes sounded";
}
