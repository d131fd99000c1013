// Paint time of an open editor in a real window (run under xvfb-run -a): milliseconds spent painting
// per second of wall time, with nothing playing and with a chord held.
#include "core/Params.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

void ignoreXErrors();

namespace
{
    // The window's top-level component: every repaint of the window runs its paint first and its
    // paintOverChildren last, so the time between them is the time the repaint took.
    class PaintTimer : public juce::Component
    {
    public:
        void childBoundsChanged (juce::Component* child) override
        {
            if (child != nullptr)
                setSize (child->getWidth(), child->getHeight());
        }
        void paint (juce::Graphics&) override { started = juce::Time::getHighResolutionTicks(); }
        void paintOverChildren (juce::Graphics&) override
        {
            seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
            ++paints;
        }

        juce::int64 started = 0;
        double seconds = 0.0;
        int paints = 0;
    };

    // Renders blocks in real time on its own thread, as a device callback would; a chord is struck
    // at the start and held.
    class RealTimeAudio
    {
    public:
        RealTimeAudio (juce::AudioProcessor& processor, bool chord) : thread ([this, &processor, chord] { run (processor, chord); }) {}
        ~RealTimeAudio()
        {
            running = false;
            thread.join();
        }

    private:
        void run (juce::AudioProcessor& processor, bool chord)
        {
            constexpr int blockSize = 512;
            constexpr double rate = 48000.0;
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            if (chord)
                for (const int note : { 48, 55, 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            auto next = std::chrono::steady_clock::now();
            const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / rate));
            while (running)
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
                midi.clear();
                next += period;
                std::this_thread::sleep_until (next);
            }
        }

        std::atomic<bool> running { true };
        std::thread thread;
    };

    void paintPerSecond (benchmark::State& state, bool chord)
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            state.SkipWithError ("needs a display: run under xvfb-run -a");
            return;
        }

        const auto config = juce::File::createTempFile ("qv-bench-config");
        config.createDirectory();
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        {
            QuiravelmontAudioProcessor processor;
            processor.setPlayConfigDetails (0, 2, 48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

            auto editor = std::make_unique<QuiravelmontAudioProcessorEditor> (processor);
            PaintTimer window;
            window.addAndMakeVisible (*editor);
            window.addToDesktop (0);
            ignoreXErrors();
            window.setVisible (true);

            RealTimeAudio audio (processor, chord);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1500); // first paints, fit, previews

            double seconds = 0.0;
            int paints = 0;
            for (auto _ : state)
            {
                window.seconds = 0.0;
                window.paints = 0;
                const auto start = std::chrono::steady_clock::now();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
                const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                state.SetIterationTime (wall);
                seconds += window.seconds / wall;
                paints += window.paints;
            }

            const auto n = (double) state.iterations();
            state.counters["paint_ms_per_s"] = 1000.0 * seconds / n;
            state.counters["repaints_per_s"] = paints / n;
            state.counters["editor_w"] = editor->getWidth();
            editor.reset();
            window.removeFromDesktop();
        }
        config.deleteRecursively();
    }
}

BENCHMARK_CAPTURE (paintPerSecond, EditorIdle, false)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintPerSecond, EditorChordHeld, true)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
