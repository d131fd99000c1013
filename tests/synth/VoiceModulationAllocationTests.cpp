/*
 * Drives one voice's modulators, two filters and an entangler through four notes of 200 control
 * steps each while an allocation counter is open, and expects a count of zero. Everything that
 * builds or prepares the objects runs before the counter exists, so it is not counted: adding
 * routes, rebuilding the modulation table, and setting sample rates and types. Inside the loop,
 * every note start and every control step are counted, and so is one mid-note release with its
 * setting changes.
 */
#include "support/AllocationCounter.h"
#include "synth/Entangler.h"
#include "synth/VoiceFilter.h"
#include "synth/VoiceModulators.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Everything a voice calls on the audio thread, at its control steps, note starts and stops and per
// sample, with modulation routed to every target these classes read: nothing allocates once built
// and prepared.
TEST (VoiceModulationAllocation, AudioThreadPathsAllocateNothing)
{
    ModulatorParams modulation;
    for (const auto target : { 32, 33, 34, 35, 36, 37, 38, 39, 40 })
        modulation.addRoute (0, target, 0.3f);
    modulation.rebuildModulationTable ();

    VoiceModulators modulators (&modulation);
    VoiceFilter filterA (0, &modulation), filterB (1, &modulation);
    Entangler entangler;
    modulators.setSampleRate (44100.0);
    filterA.setSampleRate (44100.0);
    filterB.setSampleRate (44100.0);
    for (auto& env : modulators.env)
        env.setRepetitions (ModEnv::endlessRepetitions);
    filterA.setEnabled (true);
    filterB.setEnabled (true);
    filterB.setType (VoiceFilter::ladderBandPass12);
    entangler.setContinuous (true);

    std::vector<std::vector<float>> send (4, std::vector<float> (100, 0.25f));
    std::array<float*, 4> sendChannels { send[0].data (), send[1].data (), send[2].data (), send[3].data () };
    std::vector<float> waves (4 * EntangleCoefficients::numPoints, 0.5f);
    // The four wave pointers sit 512 floats apart inside this one buffer, which needs numPoints to
    // be at least 512.
    const ComplexWave sourceI { waves.data (), waves.data () + 512 },
        sourceII { waves.data () + 1024, waves.data () + 1536 };
    alignas (64) std::array<float, ModulatorParams::numSources> sources {};

    ScopedAllocationCounter counter;
    for (int note = 0; note < 4; ++note)
    {
        // Shapes step through (note * 2 + m) % numShapes, so note 0 uses shapes 0 and 1 and note 1
        // uses shapes 2 and 3.
        for (int m = 0; m < 2; ++m)
            modulators.lfo[m].setShape ((note * 2 + m) % ModLFO::numShapes);
        entangler.setMode (note % 3);
        modulators.noteOn (60 + note, 100, sources.data ());
        filterA.resetForNote ();
        filterB.resetForNote ();
        entangler.entangleAtNoteStart (sourceI, true, sourceII, true);

        for (int step = 0; step < 200; ++step)
        {
            modulators.updateNotePressure ((float)step / 200.0f);
            modulators.getValues (sources.data ());
            modulators.lfo[0].applyRateModulation (sources.data ());
            modulators.lfo[1].applyRateModulation (sources.data ());
            filterA.applyModulation (sources.data ());
            filterB.applyModulation (sources.data ());
            entangler.applyModulation (sources.data (), modulation.getCompiledRoutes ().get (), 0.01f, 0.02f);
            FilterRouting::filterSends (filterA, filterB, note % 2, sendChannels.data (), 100);
            // The two indices differ by three modulo 20; for example, step 18 gives 18 and 1.
            entangler.entangleAfterChunk (step % 20, (step + 3) % 20, sourceI, true, sourceII, true);
            // The release and the setter calls in the middle of a note fall inside the counted
            // region too.
            if (step == 100)
            {
                modulators.noteOff ();
                modulators.setTempo (140.0);
                modulators.env[0].setAttack (0.2f);
                filterA.setType (VoiceFilter::ladderLowPass24);
            }
        }
    }
    EXPECT_EQ (counter.count (), 0);
}
