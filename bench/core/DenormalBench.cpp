#include "core/QuiravelmontAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

// A sixteen-voice chord through resonant filters, entangling, full drive and the widest spread: the
// cost of a 256-sample block while it plays loudly, against the cost of a block deep in its long,
// near-silent release. The two should be alike; a tail that costs more is computing denormals. The
// "peak" counter shows how loud the measured blocks were.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value)
    {
        for (auto* p : processor.getParameters ())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId && withId->paramID == id)
                p->setValueNotifyingHost (value);
    }

    void loadPacketWaves (QuiravelmontAudioProcessor& processor)
    {
        Utilities::WFTables wave (2);
        const auto k = juce::MathConstants<double>::twoPi * 3.0 / waveSize;
        for (int x = 0; x < waveSize; ++x)
        {
            const auto d = (x - waveSize / 2) / 24.0;
            wave.frames[0][(size_t)x] = (float)(std::exp (-0.5 * d * d) * std::cos (k * x));
            wave.frames[1][(size_t)x] = (float)(std::exp (-0.5 * d * d) * std::sin (k * x));
        }
        for (int source = 0; source < 2; ++source)
            processor.getParams ().source (source).initialWave.store (Utilities::makeWFTables (wave));
    }

    juce::MidiBuffer chord (bool on)
    {
        juce::MidiBuffer midi;
        for (int n = 0; n < 16; ++n)
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, 36 + 4 * n, (juce::uint8)100)
                              : juce::MidiMessage::noteOff (1, 36 + 4 * n),
                0);
        return midi;
    }

    void playChord (benchmark::State& state, bool releasedLongAgo)
    {
        juce::MessageManager::getInstance ();
        QuiravelmontAudioProcessor processor;
        juce::MessageManager::getInstance ()->runDispatchLoopUntil (5);
        loadPacketWaves (processor);
        for (const auto* id : { "enabledSource_II", "filterEnabled_A", "filterEnabled_B", "q_A", "q_B", "entangleAB_",
                 "entangleBA_", "distortion_", "stereoSpread_", "ampEnvR_I", "ampEnvR_II", "activeVoices_" })
            setParameter (processor, id, 1.0f);
        setParameter (processor, "cutoff_A", 0.3f);
        setParameter (processor, "cutoff_B", 0.5f);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        auto midi = chord (true);
        for (int b = 0; b < (int)rate / blockSize; ++b, midi.clear ())
            processor.processBlock (buffer, midi);
        if (releasedLongAgo)
        {
            // On to where the release has fallen below -60 dBFS (at most a minute of it).
            midi = chord (false);
            for (int b = 0; b < (int)(60 * rate) / blockSize; ++b, midi.clear ())
            {
                processor.processBlock (buffer, midi);
                if (buffer.getMagnitude (0, blockSize) < 1.0e-3f)
                    break;
            }
        }

        float peak = 0.0f;
        for (auto _ : state)
        {
            processor.processBlock (buffer, midi);
            peak = std::max (peak, buffer.getMagnitude (0, blockSize));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        state.counters["peak"] = peak;
    }
} // namespace

static void Denormal_LoudChord (benchmark::State& state)
{
    playChord (state, false);
}
BENCHMARK (Denormal_LoudChord)->Iterations (2000);

static void Denormal_NearSilentTail (benchmark::State& state)
{
    playChord (state, true);
}
BENCHMARK (Denormal_NearSilentTail)->Iterations (2000);
