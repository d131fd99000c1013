#include "support/AllocationCounter.h"
#include "support/PlayedProcessor.h"
#include "support/RealTimeScenarios.h"

#include <atomic>
#include <thread>

// Checks of the audio callback that a real-time host relies on: once prepared it allocates nothing,
// whatever notes and automation arrive, and it is safe against a second thread changing parameters.
namespace
{
    struct RealTimeRig
    {
        explicit RealTimeRig (int block = 32)
            : blockSize (block)
        {
            runMessageLoop (5); // the start-up message applies the initial state
            Played::loadPacketWaves (processor);
            Played::set (processor, "activeVoices_", 1.0f); // sixteen voices
            Played::set (processor, "enabledSource_II", 1.0f);
            Played::set (processor, "filterEnabled_A", 1.0f);
            Played::set (processor, "filterEnabled_B", 1.0f);
            processor.prepareToPlay (48000.0, blockSize);
            buffer.setSize (2, blockSize);
            midi.ensureSize (2048);
            parameters = processor.getParameters ();
            voiceCount = Played::parameter (processor, "activeVoices_");
        }

        // One block with the given chord events; returns the first garbage sample found, if any.
        juce::String block (bool chordOn, bool chordOff, int lowest = 36)
        {
            midi.clear ();
            if (chordOn)
                Played::addChord (midi, true, blockSize / 2, lowest);
            if (chordOff)
                Played::addChord (midi, false, blockSize / 3, lowest);
            processor.processBlock (buffer, midi);
            loudest = std::max (loudest, buffer.getMagnitude (0, blockSize));
            return Played::firstGarbage (buffer);
        }

        // Host automation: a random parameter to a random value (a tenth of the time to an edge). The
        // voice count stays at sixteen so that every block has voices sounding.
        void automateRandomParameter (juce::Random& random)
        {
            auto* p = parameters[random.nextInt (parameters.size ())];
            if (p == voiceCount)
                return;
            const auto edge = random.nextInt (10) == 0;
            p->setValueNotifyingHost (edge ? (float)random.nextInt (2) : random.nextFloat ());
        }

        QuiravelmontAudioProcessor processor;
        const int blockSize;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        juce::Array<juce::AudioProcessorParameter*> parameters;
        juce::AudioProcessorParameter* voiceCount = nullptr;
        float loudest = 0.0f;
    };
} // namespace

// Sixteen-voice chords start, steal and release while a random parameter moves every 32 samples, on
// the audio thread as host automation arrives: nothing is allocated and the output stays clean.
TEST (RealTimeAllocation, ChordsAndAutomationEvery32SamplesAllocateNothing)
{
    RealTimeRig rig;
    juce::Random random (1301);

    int allocations = 0;
    juce::String garbage;

    // On a thread of its own, as a host's audio thread: automation that arrives on the message
    // thread may do message-thread work.
    std::thread audio (
        [&]
        {
            // One round first, so that the parameter state's lists reach their working sizes.
            for (int b = 0; b < 64; ++b)
            {
                rig.automateRandomParameter (random);
                rig.block (b % 16 == 0, b % 16 == 8, 36 + b % 5);
            }

            ScopedAllocationCounter counter;
            for (int b = 0; b < 3000 && garbage.isEmpty (); ++b)
            {
                rig.automateRandomParameter (random);
                garbage = rig.block (b % 40 == 0 || b % 40 == 7, b % 40 == 30, 30 + b % 11);
            }
            allocations = counter.count ();
        });
    audio.join ();
    runMessageLoop (20);

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (garbage.isEmpty ()) << garbage.toStdString ();
    EXPECT_GT (rig.loudest, 1.0e-3f) << "the chords sounded";
}

// A host changes parameters from its own thread while the audio thread plays chords and the message
// thread runs: all three threads work on the plug-in at once.
TEST (RealTimeConcurrency, ParameterChangesFromASecondThreadWhileTheAudioThreadPlays)
{
    RealTimeRig rig (128);
    std::atomic<bool> stop { false };
    std::atomic<int> garbageBlocks { 0 }, blocks { 0 };

    std::thread audio (
        [&]
        {
            for (int b = 0; !stop.load (); ++b)
            {
                if (rig.block (b % 12 == 0, b % 12 == 9, 36 + b % 7).isNotEmpty ())
                    garbageBlocks.fetch_add (1);
                blocks.store (b + 1);
            }
        });

    // Changes keep coming until the audio thread has played a few chords through them.
    std::thread automation (
        [&]
        {
            juce::Random random (77);
            for (int i = 0; i < 2000 || blocks.load () < 120; ++i)
                rig.automateRandomParameter (random);
            stop.store (true);
        });

    while (!stop.load ())
        runMessageLoop (5);
    automation.join ();
    audio.join ();
    runMessageLoop (20);
    EXPECT_EQ (garbageBlocks.load (), 0);
}

// A host restores states from a background thread while the audio thread plays chords and the
// message thread runs; the last state restored is the one kept.
TEST (RealTimeConcurrency, StateRestoredFromABackgroundThreadWhileTheAudioThreadPlays)
{
    RealTimeRig rig (128);
    juce::Random random (78);
    std::array<juce::MemoryBlock, 3> states;
    for (auto& state : states)
    {
        for (auto* p : rig.parameters)
            if (p != rig.voiceCount && p != Played::parameter (rig.processor, Params::editRevisionId))
                p->setValueNotifyingHost (random.nextFloat ());
        runMessageLoop (5);
        rig.processor.getStateInformation (state);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> garbageBlocks { 0 }, blocks { 0 };
    std::thread audio (
        [&]
        {
            for (int b = 0; !stop.load (); ++b)
            {
                if (rig.block (b % 12 == 0, b % 12 == 9, 36 + b % 7).isNotEmpty ())
                    garbageBlocks.fetch_add (1);
                blocks.store (b + 1);
            }
        });

    std::thread restorer (
        [&]
        {
            for (int i = 0; i < 20 || blocks.load () < 120; ++i)
                rig.processor.setStateInformation (
                    states[(size_t)i % 3].getData (), (int)states[(size_t)i % 3].getSize ());
            rig.processor.setStateInformation (states[1].getData (), (int)states[1].getSize ());
            stop.store (true);
        });

    while (!stop.load ())
        runMessageLoop (5);
    restorer.join ();
    audio.join ();
    runMessageLoop (20);

    EXPECT_EQ (garbageBlocks.load (), 0);
    juce::MemoryBlock kept;
    rig.processor.getStateInformation (kept);
    EXPECT_EQ (kept, states[1]);
}

// Some hosts hand over blocks longer than the size they prepared: at each rate, such blocks among
// short ones render the chords cleanly and touch no memory outside the prepared buffers (the
// address-sanitizer run of this suite watches that) and allocate nothing.
TEST (RealTimeBlocks, BlocksLongerThanPreparedAtEveryRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        RealTimeRig rig (64);
        rig.processor.prepareToPlay (rate, 64);
        juce::AudioBuffer<float> big (2, 4096);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);
        float loudest = 0.0f;
        juce::String garbage;
        int allocations = 0;
        {
            ScopedAllocationCounter counter;
            for (int b = 0; b < 24 && garbage.isEmpty (); ++b)
            {
                const int sizes[] = { 65, 4096, 1, 1000, 64, 2048 };
                const auto n = sizes[b % 6];
                juce::AudioBuffer<float> view (big.getArrayOfWritePointers (), 2, n);
                view.clear ();
                midi.clear ();
                if (b % 8 == 0)
                    Played::addChord (midi, true, n / 2);
                if (b % 8 == 6)
                    Played::addChord (midi, false, n - 1);
                rig.processor.processBlock (view, midi);
                loudest = std::max (loudest, view.getMagnitude (0, n));
                garbage = Played::firstGarbage (view);
            }
            allocations = counter.count ();
        }
        EXPECT_TRUE (garbage.isEmpty ()) << rate << ": " << garbage.toStdString ();
        EXPECT_GT (loudest, 1.0e-3f) << rate;
        EXPECT_EQ (allocations, 0) << rate;
    }
}

// Everything a host's audio thread asks of the instrument (onsets, releases, stealing, automation in
// every block, voice-count automation, many notes under the pedal, MPE expression, all-notes-off and
// reset-all-controllers) allocates nothing: no operator new and no malloc or its relatives.
TEST (RealTimeAllocation, EverySituationOnTheAudioThreadAllocatesNothing)
{
    RealTimeRig rig (RealTimeScenarios::blockSize);
    RealTimeScenarios scenarios (rig.processor, rig.parameters, rig.voiceCount);
    juce::Random random (2303);

    float loudest = 0.0f;
    for (const auto& result : scenarios.playAllOnAudioThread (random))
    {
        EXPECT_EQ (result.allocations, 0) << result.name;
        EXPECT_TRUE (result.garbage.isEmpty ()) << result.name << ": " << result.garbage;
        loudest = std::max (loudest, result.loudest);
    }
    EXPECT_GT (loudest, 1.0e-3f) << "the notes sounded";
}

namespace
{
    // The framework's voice lock of the synthesiser, reached as a subclass reaches it.
    struct SynthesiserLocks : juce::MPESynthesiser
    {
        static juce::CriticalSection& voices (juce::MPESynthesiser& s) { return s.*(&SynthesiserLocks::voicesLock); }
    };

    std::atomic<std::uint32_t> fakeNow { 1000 };
    std::uint32_t fakeClock ()
    {
        return fakeNow.load ();
    }
} // namespace

// The audio thread never waits for a lock: while another thread holds the framework's voice lock,
// it renders chords, stops every note after a pause of more than a second, follows
// voice-count automation arriving on it and from the message thread, and carries out a host's
// reset, all without allocating.
TEST (RealTimeLocks, TheAudioThreadNeverWaitsForTheSynthesiserLocks)
{
    QuiravelmontAudioProcessor processor (&fakeClock);
    runMessageLoop (5);
    Played::loadPacketWaves (processor);
    Played::set (processor, "activeVoices_", 1.0f);
    processor.prepareToPlay (48000.0, 256);
    auto* voiceCount = Played::parameter (processor, "activeVoices_");
    auto& synth = processor.getSynth ();

    std::atomic<bool> done { false }, requestsOver { false };
    std::atomic<int> allocations { 0 }, round { 0 }, stoppedAfterGaps { 0 };
    std::atomic<float> loudest { 0.0f };

    SynthesiserLocks::voices (synth).enter ();

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize (1024);
            const auto block = [&] (bool chord, int lowest)
            {
                midi.clear ();
                if (chord)
                    Played::addChord (midi, true, 10, lowest);
                ScopedAllocationCounter counter;
                processor.processBlock (buffer, midi);
                allocations.fetch_add (counter.count ());
            };

            for (; round.load () < 6; round.fetch_add (1))
            {
                // The pauses of the last rounds are the only stops there.
                const auto r = round.load ();
                while (r >= 3 && !requestsOver.load ())
                    std::this_thread::yield ();

                block (true, 36 + r);
                for (int b = 0; b < 20; ++b)
                    block (false, 0);
                loudest.store (std::max (loudest.load (), buffer.getMagnitude (0, 256)));

                {
                    ScopedAllocationCounter counter;
                    voiceCount->setValueNotifyingHost ((float)(r % 7) / 6.0f);
                    voiceCount->setValueNotifyingHost (1.0f);
                    allocations.fetch_add (counter.count ());
                }
                block (true, 40 + r);
                block (false, 0);
                const auto sounding = synth.getShownVoice () >= 0;

                fakeNow.fetch_add (1500);
                block (false, 0);
                if (r >= 3 && sounding && synth.getShownVoice () == -1)
                    stoppedAfterGaps.fetch_add (1);
            }
            done.store (true);
        });

    // Requests from the message thread meanwhile: a voice count and a host's reset.
    const auto deadline = juce::Time::getMillisecondCounter () + 60000;
    while (round.load () < 3 && juce::Time::getMillisecondCounter () < deadline)
    {
        voiceCount->setValueNotifyingHost (1.0f);
        processor.reset ();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    requestsOver.store (true);

    while (!done.load () && juce::Time::getMillisecondCounter () < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    const auto finishedWhileLocked = done.load ();

    // Let a waiting audio thread go, so that the test ends either way.
    SynthesiserLocks::voices (synth).exit ();
    audio.join ();

    EXPECT_TRUE (finishedWhileLocked) << "the audio thread waited for a lock";
    EXPECT_EQ (allocations.load (), 0);
    EXPECT_EQ (stoppedAfterGaps.load (), 3) << "every pause stopped the notes";
    EXPECT_GT (loudest.load (), 1.0e-3f) << "the chords sounded";
}
