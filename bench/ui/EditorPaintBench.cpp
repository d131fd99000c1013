// Cost of an open editor in a real window (run under xvfb-run -a), with nothing playing and with a
// chord held: the message thread's CPU time per second of wall time (painting, timers and messages;
// the audio runs on its own thread), the repaints per second and the share of the window they cover.
#include "core/Params.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <chrono>
#include <thread>

void ignoreXErrors();

namespace
{
    // The window's top-level component: its paintOverChildren runs once for every repaint of the
    // window, with the repainted area as its clip.
    class PaintCounter : public juce::Component
    {
    public:
        void childBoundsChanged (juce::Component* child) override
        {
            if (child != nullptr)
                setSize (child->getWidth(), child->getHeight());
        }
        void paintOverChildren (juce::Graphics& g) override
        {
            const auto clip = g.getClipBounds();
            area += (double) clip.getWidth() * clip.getHeight();
            ++paints;
        }

        double area = 0.0;
        int paints = 0;
    };

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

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

        ignoreXErrors();
        const auto config = juce::File::createTempFile ("qv-bench-config");
        config.createDirectory();
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        {
            QuiravelmontAudioProcessor processor;
            processor.setPlayConfigDetails (0, 2, 48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

            auto editor = std::make_unique<QuiravelmontAudioProcessorEditor> (processor);
            PaintCounter window;
            window.addAndMakeVisible (*editor);
            window.setBounds (editor->getBounds());
            window.addToDesktop (0);
            window.setVisible (true);

            RealTimeAudio audio (processor, chord);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1500); // first paints, fit, previews

            double cpu = 0.0, area = 0.0;
            int paints = 0;
            for (auto _ : state)
            {
                window.area = 0.0;
                window.paints = 0;
                const auto start = std::chrono::steady_clock::now();
                const auto cpuStart = threadCpuSeconds();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
                const auto cpuUsed = threadCpuSeconds() - cpuStart;
                const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                state.SetIterationTime (wall);
                cpu += cpuUsed / wall;
                paints += window.paints;
                area += window.area / ((double) window.getWidth() * window.getHeight());
            }

            const auto n = (double) state.iterations();
            state.counters["ui_cpu_ms_per_s"] = 1000.0 * cpu / n;
            state.counters["repaints_per_s"] = paints / n;
            state.counters["repainted_windows_per_s"] = area / n;
            editor.reset();
            window.removeFromDesktop();
        }
        config.deleteRecursively();
    }
}

BENCHMARK_CAPTURE (paintPerSecond, EditorIdle, false)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintPerSecond, EditorChordHeld, true)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
