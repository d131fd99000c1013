#include "VoiceSourceFixture.h"

#include <atomic>
#include <thread>

using VoiceSourceConcurrency = VoiceSourceFixture;

// Parameter callbacks write an engine's settings and run its update operations on their own thread
// while the audio thread runs its slices, note starts and frame hand-offs: nothing the two share is
// a plain field (the thread-sanitizer run checks that), and every frame stays finite.
TEST_F (VoiceSourceConcurrency, SettingsChangeWhileSlicesRun)
{
    setPacket (200.0, 15.0, 0.4);
    placePotentials ({ { 100, 1 }, { 300, 0 } });
    start ();

    std::atomic<bool> stop { false };
    std::thread settingsWriter (
        [&]
        {
            for (int k = 0; !stop.load (); ++k)
            {
                auto& v = *engine;
                v.setSliceRate (k % 3);
                v.valueMode = 1;
                v.stereoPlanes = (k & 1) != 0;
                v.updateStereoPlanes ();
                v.updateUnipolar ();
                v.setEnvelope (0.01f * (float)(k % 5), 0.2f, 0.8f, 0.1f);
                v.fineTune = 0.01f * (float)(k % 50);
                v.updatePitch ();
                v.waveDamp = 0.1f * (float)(k % 3);
                v.updateDamping ();
                v.setTempo (100.0f + (float)(k % 40));
                v.speedBase = 0.1f * (float)(k % 4);
                v.collapseMode = k % 3;
                v.clipMode = k % 5;
            }
        });

    for (int block = 0; block < 300; ++block)
    {
        engine->applyModulation (modSources.data (), false);
        render (64);
        engine->takeNextFrame ();
        if (block % 50 == 0)
            engine->noteOn (60 + block / 50, false);
    }
    stop = true;
    settingsWriter.join ();

    for (int i = 0; i < waveSize; ++i)
        ASSERT_TRUE (std::isfinite (engine->currentFrameL ()[i]) && std::isfinite (engine->nextFrameR ()[i]));
}
