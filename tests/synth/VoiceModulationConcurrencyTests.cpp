/*
 * A parameter thread calls every filter, LFO, envelope and entangler setter with seeded random
 * values while the main thread renders 3000 steps of modulation, filtering and entangling. After
 * each step the test asserts that every source value and the last output sample are finite. The
 * writer stops after 20000 changes or once done is set, whichever comes first. The thread captures
 * the objects by reference, so it is joined before they go out of scope.
 */
#include "synth/Entangler.h"
#include "synth/VoiceFilter.h"
#include "synth/VoiceModulators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Parameter changes arrive on another thread while the audio thread renders: every setter is a
// hand-over the audio thread takes at its next use, so the two never share plain data (the
// ThreadSanitizer stage runs this test) and the output stays finite throughout.
TEST (VoiceModulationConcurrency, SettersRaceWithRendering)
{
    VoiceModulators modulators;
    VoiceFilter filterA (0), filterB (1);
    Entangler entangler;
    modulators.setSampleRate (44100.0);
    filterA.setSampleRate (44100.0);
    filterB.setSampleRate (44100.0);
    filterA.setEnabled (true);
    filterB.setEnabled (true);

    std::atomic<bool> done { false };
    std::thread parameterThread (
        [&]
        {
            // A fixed seed makes the sequence of values the same on every run.
            juce::Random random (5);
            for (int change = 0; change < 20000 && !done.load (); ++change)
            {
                const auto v = random.nextFloat ();
                for (auto* f : { &filterA, &filterB })
                {
                    f->setType (change % VoiceFilter::numTypes);
                    f->setCutoffBase (v);
                    // Cutoff and Q move in opposite directions with the same random value.
                    f->setQBase (1.0f - v);
                }
                for (int m = 0; m < 2; ++m)
                {
                    modulators.lfo[m].setShape (change % ModLFO::numShapes);
                    modulators.lfo[m].setSynced (change % 3 == 0);
                    modulators.lfo[m].setFreeRate (v);
                    modulators.lfo[m].setSyncDivision (change % ModLFO::numDivisions);
                    modulators.lfo[m].setRetrigger (change % 2 == 0);
                    modulators.lfo[m].setPhaseOffset (v);
                    modulators.env[m].setAttack (v * 0.1f);
                    modulators.env[m].setDecay (v * 0.2f);
                    modulators.env[m].setSustain (v);
                    modulators.env[m].setRelease (v * 0.3f);
                    modulators.env[m].setLegato (change % 2 == 1);
                    // change % 18 cycles the repetition count through 0 to 17.
                    modulators.env[m].setRepetitions (change % 18);
                }
                entangler.setMode (change % 3);
                entangler.setContinuous (change % 2 == 0);
                entangler.setAngle (v);
                entangler.setAB (v);
                entangler.setBA (1.0f - v);
            }
        });

    std::vector<float> left (100), right (100), waves (2048, 0.5f);
    const ComplexWave sourceI { waves.data (), waves.data () + 512 },
        sourceII { waves.data () + 1024, waves.data () + 1536 };
    float sources[12] {};
    for (int step = 0; step < 3000; ++step)
    {
        // A note starts every 300 steps and is released 200 steps in, so each note holds for 200
        // steps and releases for 100.
        if (step % 300 == 0)
        {
            modulators.noteOn (60, 100, sources);
            filterA.resetForNote ();
        }
        if (step % 300 == 200)
            modulators.noteOff ();

        modulators.getValues (sources);
        for (auto& lfo : modulators.lfo)
            lfo.applyRateModulation (sources, nullptr);
        filterA.applyModulation (sources, nullptr);
        filterB.applyModulation (sources, nullptr);
        entangler.applyModulation (sources, nullptr, 0.001f, 0.001f);

        // The buffers are refilled each step, so the filters always see the same constant input
        // rather than their own previous output.
        std::fill (left.begin (), left.end (), 0.1f);
        std::fill (right.begin (), right.end (), -0.1f);
        filterA.process (left.data (), right.data (), 100);
        filterB.process (left.data (), right.data (), 100);
        entangler.entangleAfterChunk (step % 20, step % 20, sourceI, true, sourceII, true);

        for (const auto value : sources)
            ASSERT_TRUE (std::isfinite (value)) << step;
        // Only the last sample of each channel is checked per step.
        ASSERT_TRUE (std::isfinite (left[99]) && std::isfinite (right[99])) << step;
    }
    // Setting done before join lets the writer stop early if it is still running.
    done.store (true);
    parameterThread.join ();
}
