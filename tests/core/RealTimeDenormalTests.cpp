#include "support/PlayedProcessor.h"

// Tails: with resonant filters, entangling between the sources, full drive and the widest spread, a
// released chord dies away without subnormal numbers on the way and ends in exact zeros, so that an
// idle instrument costs nothing and never hands the host denormals.
TEST (RealTimeDenormals, ResonantFeedbackTailsDecayToExactZero)
{
    QuiravelmontAudioProcessor processor;
    runMessageLoop (5);
    Played::loadPacketWaves (processor);
    const std::pair<const char*, float> settings[] = {
        { "activeVoices_", 1.0f },
        { "enabledSource_II", 1.0f },
        { "filterEnabled_A", 1.0f },
        { "filterEnabled_B", 1.0f },
        { "q_A", 1.0f },
        { "q_B", 1.0f },
        { "cutoff_A", 0.3f },
        { "cutoff_B", 0.5f },
        { "filterRoute_", 1.0f },
        { "entangleAB_", 1.0f },
        { "entangleBA_", 1.0f },
        { "distortion_", 1.0f },
        { "stereoSpread_", 1.0f },
        { "ampEnvR_I", 0.5f },
        { "ampEnvR_II", 0.5f },
    };
    for (const auto& [id, value] : settings)
        Played::set (processor, id, value);

    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    float loudest = 0.0f;
    juce::String garbage;
    const auto play = [&] (int samples)
    {
        for (int done = 0; done < samples; done += blockSize)
        {
            processor.processBlock (buffer, midi);
            midi.clear ();
            loudest = std::max (loudest, buffer.getMagnitude (0, blockSize));
            if (garbage.isEmpty ())
                garbage = Played::firstGarbage (buffer);
        }
    };

    Played::addChord (midi, true);
    play ((int)rate);
    ASSERT_GT (loudest, 1.0e-3f) << "the chord sounded";
    Played::addChord (midi, false);

    // Released voices end, and the output stages' state runs out, within a few seconds.
    int lastNonZeroBlock = -1;
    for (int b = 0; b < (int)(8 * rate) / blockSize; ++b)
    {
        play (blockSize);
        if (buffer.getMagnitude (0, blockSize) != 0.0f)
            lastNonZeroBlock = b;
    }
    EXPECT_TRUE (garbage.isEmpty ()) << garbage.toStdString ();
    EXPECT_LT (lastNonZeroBlock * blockSize, (int)(6 * rate)) << "the tail is exactly zero after it";
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 0.0f) << "channel " << c << ", sample " << i;
}
