/*
 * Sets shaping, edge and automatic-reinitialisation parameters away from neutral, places
 * potentials and publishes an edit. It then counts heap allocations while cycling through every
 * pair of collapse and clip modes, with note starts, hand-overs, rendering and modulation updates
 * in each pass.
 */
#include "VoiceSourceFixture.h"

#include "support/AllocationCounter.h"

using VoiceSourceAllocation = VoiceSourceFixture;

// Every slice, with every shaping step, collapse, potentials, edits, re-initialisation and the shown
// voice's publication at work, allocates nothing once the engine exists.
TEST_F (VoiceSourceAllocation, SlicesNoteStartsAndEditsAllocateNothing)
{
    set ("fmDepth_", 0.4f);
    set ("waveSmooth_", 0.3f);
    set ("preGain_", 0.8f);
    set ("peakWidth_", 0.3f);
    set ("waveStep_", 12);
    set ("waveWarp_", 0.7f);
    set ("waveStretch_", 0.3f);
    set ("postGain_", -3.0f);
    set ("edgeFade_", 0.5f);
    set ("edgeMode_", 1);
    set ("dirtyEdges_", 1);
    set ("waveDamp_", 0.5f);
    set ("autoReinit_", 1);
    set ("autoReinitSync_", 0);
    set ("autoReinitTimeMs_", 1.0f);
    set ("legatoReinit_", 0);
    // Converts these settings into the engine's values before counting begins.
    apply ();
    placePotentials ({ { 100, 1 }, { 300, 0 }, { 400, 11 } });
    setPacket (200.0, 15.0, 0.4);
    Utilities::WFTables edit (2);
    edit.frames[0][3] = 0.5f;
    model->editBuffer.store (Utilities::makeWFTables (edit));
    // Makes this the shown voice, so its publication of live values runs inside the counted loop.
    engine->displayed = true;

    // Counting starts only here, so the setup's allocations above are not counted.
    ScopedAllocationCounter counter;
    for (const int collapse : { 0, 1, 2 })
        for (const int clip : { 0, 1, 2, 3, 4 })
        {
            engine->collapseMode = collapse;
            engine->clipMode = clip;
            engine->noteOff (false);
            engine->noteOn (60, true);
            engine->handOverEdit (2);
            engine->handOverEdit (1);
            render (2000);
            engine->noteOn (62, false);
            // Renders in small blocks until the retriggered note's frame is taken, so the
            // reinitialisation path also runs under the counter.
            while (!engine->takeNextFrame ())
                render (10);
            engine->kineticBase = (float)clip / 4.0f; // a moving factor: direct evaluation
            engine->applyModulation (modSources.data (), false);
        }
    EXPECT_EQ (counter.count (), 0);
}
