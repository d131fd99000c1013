#include "synth/SynthTestRig.h"

#include "support/AllocationCounter.h"
#include "support/Pitch.h"

#include <thread>

// A note sounds at its own pitch, through the whole processor.
TEST (Synth, NoteSoundsAtItsPitch)
{
    for (const int note : { 45, 60, 69, 84 })
    {
        SynthRig rig;
        rig.block (rig.blockSize, SynthRig::noteOn (note));
        rig.run (24000);

        const int skip = 4800; // past the attack
        const auto measured = measureFundamental (rig.channel (0) + skip, rig.recordedLength () - skip, rig.sampleRate);
        EXPECT_NEAR (measured, frequencyOfNote (note), frequencyOfNote (note) * 0.01) << "note " << note;
        EXPECT_GT (rig.peak (skip, rig.recordedLength ()), 1.0e-3f);
        EXPECT_TRUE (rig.allFinite ());
    }
}

// A note-off lets the voice ring out its release tail, then ends it and silences the output.
TEST (Synth, NoteOffEndsTheNoteAfterItsRelease)
{
    SynthRig rig;
    rig.block (rig.blockSize, SynthRig::noteOn (60));
    rig.run (9600);
    const auto voice = rig.voicePlaying (60);
    ASSERT_GE (voice, 0);

    rig.forget ();
    rig.block (rig.blockSize, SynthRig::noteOff (60));
    EXPECT_TRUE (rig.voice (voice).isActive ()) << "the release tail renders";
    EXPECT_TRUE (rig.voice (voice).isReleased ());
    EXPECT_GT (rig.peak (0, rig.blockSize), 1.0e-4f);

    rig.run (48000);
    EXPECT_FALSE (rig.voice (voice).isActive ());
    EXPECT_EQ (rig.synth ().getShownVoice (), -1);
    const auto end = rig.recordedLength ();
    EXPECT_LT (rig.peak (end - 4800, end), 1.0e-6f);
}

// Sixteen notes at once sound on sixteen voices, and the sum stays finite and bounded.
TEST (Synth, SixteenNoteChordSoundsSixteenVoices)
{
    SynthRig rig;
    rig.choose ("activeVoices_", 6);
    ASSERT_EQ (rig.synth ().getVoiceCount (), 16);

    juce::MidiBuffer chord;
    for (int i = 0; i < 16; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8)127), 0);
    rig.block (rig.blockSize, chord);
    rig.run (24000);

    EXPECT_EQ (rig.activeVoices (), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_GE (rig.voicePlaying (40 + 3 * i), 0) << "note " << 40 + 3 * i;
    EXPECT_TRUE (rig.allFinite ());
    EXPECT_LT (rig.peak (0, rig.recordedLength ()), 8.0f);
    EXPECT_GT (rig.peak (4800, rig.recordedLength ()), 1.0e-3f);
}

// Voice count 4: five notes in one block start four voices and leave the fifth silent; spread over
// two blocks, the fifth takes the oldest voice.
TEST (Synth, AllocationHandsOutEachVoiceOncePerBlock)
{
    for (const bool twoBlocks : { false, true })
    {
        SynthRig rig;
        rig.choose ("activeVoices_", 2);
        ASSERT_EQ (rig.synth ().getVoiceCount (), 4);

        juce::MidiBuffer first;
        for (int i = 0; i < 4; ++i)
            first.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8)100), i);
        if (!twoBlocks)
            first.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8)100), 4);
        rig.block (rig.blockSize, first);
        if (twoBlocks)
            rig.block (rig.blockSize, SynthRig::noteOn (70));

        EXPECT_EQ (rig.activeVoices (), 4);
        for (int i = 4; i < Synth::numVoices; ++i)
            EXPECT_FALSE (rig.voice (i).isActive ()) << "voice " << i << " lies above the voice count";

        if (twoBlocks)
        {
            EXPECT_EQ (rig.voicePlaying (70), 0) << "the oldest voice is stolen";
            EXPECT_EQ (rig.voicePlaying (60), -1);
        }
        else
        {
            EXPECT_EQ (rig.voicePlaying (70), -1) << "no voice is handed out twice in one block";
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (rig.voicePlaying (60 + i), i);
        }
    }
}

// With two voices releasing and two sounding, a new note takes the voice that was released from the
// note that started first, not a sounding one.
TEST (Synth, StealingPrefersTheOldestReleasedVoice)
{
    SynthRig rig;
    rig.choose ("activeVoices_", 2);
    rig.set ("ampEnvR_I", 1.0f); // long release tails

    for (int i = 0; i < 4; ++i)
        rig.block (rig.blockSize, SynthRig::noteOn (60 + i));
    juce::MidiBuffer releases;
    releases.addEvent (juce::MidiMessage::noteOff (1, 63), 0);
    releases.addEvent (juce::MidiMessage::noteOff (1, 61), 1);
    rig.block (rig.blockSize, releases);
    ASSERT_EQ (rig.activeVoices (), 4);
    ASSERT_TRUE (rig.voice (1).isReleased ());
    ASSERT_TRUE (rig.voice (3).isReleased ());

    rig.block (rig.blockSize, SynthRig::noteOn (72));
    EXPECT_EQ (rig.voicePlaying (72), 1) << "voice 1 started before voice 3";
    EXPECT_FALSE (rig.voice (1).isReleased ());
    EXPECT_EQ (rig.voicePlaying (60), 0);
    EXPECT_EQ (rig.voicePlaying (62), 2);
}

// A lower voice count silences the sounding voices at once and ends the shown voice.
TEST (Synth, ChangingTheVoiceCountSilencesAtOnce)
{
    SynthRig rig;
    juce::MidiBuffer chord;
    for (int i = 0; i < 6; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, 50 + 2 * i, (juce::uint8)100), 0);
    rig.block (rig.blockSize, chord);
    rig.run (4800);
    ASSERT_EQ (rig.activeVoices (), 6);

    rig.choose ("activeVoices_", 2);
    EXPECT_EQ (rig.synth ().getVoiceCount (), 4);
    EXPECT_EQ (rig.activeVoices (), 0);
    EXPECT_EQ (rig.synth ().getShownVoice (), -1);
    EXPECT_EQ (rig.params ().source (0).shownVoice.load (), -1);

    rig.forget ();
    rig.run (4800);
    EXPECT_LT (rig.peak (2400, 4800), 1.0e-6f) << "nothing sounds after the output stages settle";
}

// The shown voice is the most recently started active one; when it ends, the one before it takes
// over. It publishes its frames and level, and both source models know it.
TEST (Synth, ShownVoiceIsTheNewestActiveOne)
{
    SynthRig rig;
    rig.block (rig.blockSize, SynthRig::noteOn (60));
    rig.block (rig.blockSize, SynthRig::noteOn (64));
    rig.run (4800);

    const auto older = rig.voicePlaying (60), newer = rig.voicePlaying (64);
    ASSERT_GE (older, 0);
    ASSERT_GE (newer, 0);
    EXPECT_EQ (rig.synth ().getShownVoice (), newer);
    EXPECT_TRUE (rig.voice (newer).isDisplayed ());
    EXPECT_FALSE (rig.voice (older).isDisplayed ());
    EXPECT_EQ (rig.params ().source (0).shownVoice.load (), newer);
    EXPECT_EQ (rig.params ().source (1).shownVoice.load (), newer);
    EXPECT_GT (rig.params ().source (0).outputLevel.load (), 1.0e-4f);

    // The shown voice publishes each new frame of its sources as the live view.
    const auto published = rig.params ().source (0).liveBuffers.frameCounter ();
    rig.run (4800);
    EXPECT_GT (rig.params ().source (0).liveBuffers.frameCounter (), published);

    rig.set ("ampEnvR_I", 0.0f);
    rig.block (rig.blockSize, SynthRig::noteOff (64));
    rig.run (4800);
    EXPECT_FALSE (rig.voice (newer).isActive ());
    EXPECT_EQ (rig.synth ().getShownVoice (), older);
    EXPECT_TRUE (rig.voice (older).isDisplayed ());
    EXPECT_FALSE (rig.voice (newer).isDisplayed ());

    rig.synth ().stopAllNotes ();
    EXPECT_EQ (rig.synth ().getShownVoice (), -1);
    EXPECT_EQ (rig.params ().source (0).shownVoice.load (), -1);
    EXPECT_EQ (rig.params ().source (1).shownVoice.load (), -1);
    EXPECT_EQ (rig.params ().source (0).outputLevel.load (), 0.0f);
}

// A note from the first sample of a block: chunks of 100 samples, each after a control step, the
// period carried across blocks; a MIDI event that splits the block changes nothing.
TEST (Synth, ControlStepsFallOnTheHundredSampleBoundaries)
{
    for (const bool split : { false, true })
    {
        SynthRig rig;
        auto first = SynthRig::noteOn (60);
        if (split)
            first.addEvent (juce::MidiMessage::controllerEvent (1, 20, 5), 230);
        rig.block (512, first);

        const auto index = rig.voicePlaying (60);
        ASSERT_GE (index, 0);
        auto& voice = rig.voice (index);
        // The forced step at the note start, then one before each full chunk.
        EXPECT_EQ (voice.controlSteps, 1u + 5u);
        EXPECT_EQ (voice.getControlCountdown (), 88);

        juce::MidiBuffer second;
        if (split)
            second.addEvent (juce::MidiMessage::controllerEvent (1, 20, 6), 70);
        rig.block (512, second);
        // 88 + 4 × 100 + 24: a step before the 88-sample chunk and each full one.
        EXPECT_EQ (voice.controlSteps, 6u + 5u);
        EXPECT_EQ (voice.getControlCountdown (), 76);

        rig.block (1);
        rig.block (0);
        EXPECT_EQ (voice.getControlCountdown (), 75);
    }
}

// A glide runs from the previous note to the played one in chunk steps over the portamento time, and
// ends at once when the portamento is set to zero while it runs.
TEST (Synth, GlideRunsFromThePreviousNoteToThePlayedOne)
{
    for (const bool cutShort : { false, true })
    {
        SynthRig rig;
        for (int i = 0; i < Synth::numVoices; ++i)
            rig.voice (i).portamento.store (0.25f);

        rig.block (rig.blockSize, SynthRig::noteOn (48));
        const auto first = rig.voicePlaying (48);
        ASSERT_GE (first, 0);
        EXPECT_EQ ((float)rig.voice (first).sources[0].note, 48.0f) << "the first note after silence never glides";

        rig.block (100, SynthRig::noteOn (60));
        const auto second = rig.voicePlaying (60);
        ASSERT_GE (second, 0);
        auto& voice = rig.voice (second);
        EXPECT_EQ ((float)voice.sources[0].note, 48.0f) << "the first chunk plays the glide's origin";
        EXPECT_LT (voice.getGlideProgress (), 1.0f);

        if (cutShort)
        {
            for (int i = 0; i < Synth::numVoices; ++i)
                rig.voice (i).portamento.store (0.0f);
            rig.block (100);
            EXPECT_EQ ((float)voice.sources[0].note, 60.0f);
            EXPECT_EQ ((float)voice.sources[1].note, 60.0f);
            continue;
        }

        rig.run (6000); // half of 0.25 s at 48 kHz, in 100-sample chunks
        const auto halfway = (float)voice.sources[0].note;
        EXPECT_NEAR (halfway, 54.0f, 0.3f);

        rig.run (6000);
        EXPECT_EQ ((float)voice.sources[0].note, 60.0f);
        EXPECT_EQ ((float)voice.sources[1].note, 60.0f);
    }
}

// With no release, the voice ends at the end of the first chunk after the note-off; it reports its
// end once, and nothing follows the gate's end.
TEST (Synth, VoiceEndsInTheFirstChunkWithAnIdleGate)
{
    SynthRig rig;
    rig.set ("ampEnvR_I", 0.0f);
    rig.set ("ampEnvR_II", 0.0f);
    rig.block (rig.blockSize, SynthRig::noteOn (60));
    rig.run (4800);
    const auto index = rig.voicePlaying (60);
    ASSERT_GE (index, 0);

    rig.forget ();
    rig.block (rig.blockSize, SynthRig::noteOff (60, 130));
    EXPECT_FALSE (rig.voice (index).isActive ());
    EXPECT_EQ (rig.synth ().getShownVoice (), -1);

    // The left channel passes the output stages unchanged but for its gain.
    EXPECT_GT (rig.peak (0, 130), 1.0e-4f);
    for (int i = 130; i < rig.blockSize; ++i)
        ASSERT_EQ (rig.channel (0)[i], 0.0f) << "sample " << i;
}

// With the voice count at 1 every note plays on voice 0.
TEST (Synth, OneVoicePlaysEverythingOnVoiceZero)
{
    SynthRig rig;
    rig.choose ("activeVoices_", 0);
    ASSERT_EQ (rig.synth ().getVoiceCount (), 1);
    for (const int note : { 60, 64, 67 })
    {
        rig.block (rig.blockSize, SynthRig::noteOn (note));
        EXPECT_EQ (rig.voicePlaying (note), 0);
        EXPECT_EQ (rig.activeVoices (), 1);
    }
}

// Blocks of one sample, of none and longer than prepared all render; the long one in full.
TEST (Synth, BlocksOfAnySizeRender)
{
    SynthRig rig (48000.0, 256);
    rig.block (1, SynthRig::noteOn (69));
    for (int i = 0; i < 300; ++i)
        rig.block (1);
    rig.block (0);
    rig.block (5000);

    const auto end = rig.recordedLength ();
    ASSERT_EQ (end, 5301);
    EXPECT_TRUE (rig.allFinite ());
    EXPECT_GT (rig.peak (end - 256, end), 1.0e-3f) << "the end of the long block sounds";
    const auto measured = measureFundamental (rig.channel (0) + 2000, end - 2000, rig.sampleRate);
    EXPECT_NEAR (measured, frequencyOfNote (69), frequencyOfNote (69) * 0.01);
}

// A mono output renders the note at its pitch.
TEST (Synth, MonoOutputSounds)
{
    SynthRig rig (44100.0, 512, juce::AudioChannelSet::mono ());
    rig.block (rig.blockSize, SynthRig::noteOn (57));
    rig.run (22050);
    EXPECT_TRUE (rig.allFinite ());
    const auto measured = measureFundamental (rig.channel (0) + 4410, rig.recordedLength () - 4410, rig.sampleRate);
    EXPECT_NEAR (measured, frequencyOfNote (57), frequencyOfNote (57) * 0.01);
}

// Transpose +48, note 127 and full bends on the note's channel and the master channel: far above
// the sample rate, the output stays finite.
TEST (Synth, ExtremePitchStaysFinite)
{
    SynthRig rig;
    rig.choose ("transpose_I", 48);
    rig.choose ("transpose_II", 48);
    rig.set ("enabledSource_II", 1.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 127, (juce::uint8)127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 127, (juce::uint8)127), 1);
    rig.block (rig.blockSize, midi);
    rig.run (48000);

    EXPECT_EQ (rig.activeVoices (), 2);
    EXPECT_TRUE (rig.allFinite ());
    for (int i = 0; i < Synth::numVoices; ++i)
        for (auto& source : rig.voice (i).sources)
        {
            // A run ends on the first sample at or past the frame's end; the wrap follows at the next.
            EXPECT_TRUE (std::isfinite (source.phase));
            EXPECT_GE (source.phase, 0.0f);
            EXPECT_LT (source.phase, 512.0f + (float)source.phaseIncrement + 1.0f);
        }
}

// A wave edit request reaches exactly the sounding voices that play that source, once.
TEST (Synth, PendingEditsReachTheVoicesThatPlayTheSource)
{
    SynthRig rig;
    rig.set ("enabledSource_II", 1.0f);
    rig.block (rig.blockSize, SynthRig::noteOn (60));
    rig.block (rig.blockSize, SynthRig::noteOn (62));
    rig.set ("enabledSource_II", 0.0f);
    rig.block (rig.blockSize, SynthRig::noteOn (64));

    const int withSource[] = { rig.voicePlaying (60), rig.voicePlaying (62) };
    const int without = rig.voicePlaying (64);
    ASSERT_GE (without, 0);
    ASSERT_TRUE (rig.voice (withSource[0]).sources[1].active);
    ASSERT_FALSE (rig.voice (without).sources[1].active);

    rig.params ().source (1).publishEdit (Utilities::makeWFTables (Utilities::WFTables (2)), 2);
    rig.block (0);
    EXPECT_FALSE (rig.params ().source (1).hasPendingEdit ());
    rig.block (1);
    EXPECT_FALSE (rig.params ().source (1).hasPendingEdit ());
    for (const auto index : withSource)
        EXPECT_NE (rig.voice (index).sources[1].pendingEdit, 0) << "voice " << index;
    EXPECT_EQ (rig.voice (without).sources[1].pendingEdit, 0);
    EXPECT_EQ (rig.voice (withSource[0]).sources[0].pendingEdit, 0) << "source I has no request";
}

// Host tempo changes reach every voice only when they move by more than 0.01 BPM.
TEST (Synth, TempoChangesBeyondTheToleranceReachTheVoices)
{
    SynthRig rig;
    rig.synth ().setTempo (120.005f);
    EXPECT_EQ ((float)rig.voice (3).sources[1].tempo, 120.0f);
    rig.synth ().setTempo (120.02f);
    for (int i = 0; i < Synth::numVoices; ++i)
        for (auto& source : rig.voice (i).sources)
            EXPECT_EQ ((float)source.tempo, 120.02f);
}

// Notes, chords, releases, steals and renders allocate nothing once the processor is prepared.
TEST (SynthAllocation, PlayingAllocatesNothing)
{
    SynthRig rig;
    rig.choose ("activeVoices_", 2);
    rig.set ("enabledSource_II", 1.0f);
    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    std::array<juce::MidiBuffer, 8> blocks;
    for (int b = 0; b < 8; ++b)
    {
        blocks[(size_t)b].ensureSize (256);
        for (int n = 0; n < 6; ++n)
            blocks[(size_t)b].addEvent (
                juce::MidiMessage::noteOn (1 + n % 3, 40 + 7 * b + n, (juce::uint8)100), n * 70);
        for (int n = 0; n < 3; ++n)
            blocks[(size_t)b].addEvent (juce::MidiMessage::noteOff (1 + n % 3, 40 + 7 * b + n), 300 + n);
    }

    // One round first, so that the framework's note list has grown to its working size.
    for (auto& midi : blocks)
        rig.processor.processBlock (buffer, midi);

    ScopedAllocationCounter counter;
    for (int round = 0; round < 4; ++round)
        for (auto& midi : blocks)
            rig.processor.processBlock (buffer, midi);
    EXPECT_EQ (counter.count (), 0);
}

// The voice count and voice settings change on the message thread while the audio thread plays
// notes: the message thread only leaves requests, which the audio thread carries out before its next
// block, and the voices take their settings over on the audio thread, so neither thread sees the
// other's half-done work.
TEST (SynthConcurrency, VoiceCountChangesWhileTheAudioThreadPlays)
{
    SynthRig rig;
    std::atomic<bool> stop { false };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            int note = 40;
            while (!stop.load ())
            {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8)100), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, note - 6), 10);
                note = note >= 90 ? 40 : note + 1;
                rig.processor.processBlock (buffer, midi);
            }
        });

    for (int i = 0; i < 200; ++i)
    {
        rig.choose ("activeVoices_", i % 7);
        // Settings the voices take over on the audio thread while it renders them.
        rig.set ("ampEnvA_I", (float)(i % 10) / 40.0f);
        rig.set ("ampEnvR_II", (float)(i % 9) / 40.0f);
        rig.set ("enabledSource_II", (float)(i % 2));
        rig.set ("portamento_", (float)(i % 3) / 10.0f);
        rig.choose ("filterRoute_", i % 2);
    }
    for (int i = 0; i < 50; ++i)
        rig.synth ().stopAllNotes ();

    stop.store (true);
    audio.join ();

    // The last requests are carried out by the next block.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer none;
    rig.processor.processBlock (buffer, none);
    EXPECT_LE (rig.activeVoices (), rig.synth ().getVoiceCount ());
}
