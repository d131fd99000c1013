/*
 * Measures how much work the OpenGL wave view does on its render thread while a source's display
 * is refreshed at a chosen rate. ViewRig builds the parameter set and one source loaded with a
 * Gaussian packet, puts the view in its own desktop window and waits for the first drawn lines.
 * Each iteration pumps the message loop for about a second, calling refreshNow at the requested
 * rate, and reads the view's render counters before and after. The totals over all iterations are
 * divided by the total wall seconds to give the per-second counters.
 */
#include "core/ParameterSet.h"
#include "simulation/SourceParams.h"
#include "ui/waveview/WaveGLComponent.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

// The wave view's cost on the OpenGL render thread per second of wall time, idle and with new frames
// arriving at the rates of a held note (the source's display refresh, about 30 a second) and of the
// view's own poll (60). Needs an X server with GLX: run under
//   xvfb-run -a -s '-screen 0 1280x1024x24 +extension GLX' build/bench/qv-bench --benchmark_filter=WaveView
// With Mesa's software renderer the drawing itself runs on the renderer's own threads, so the
// process's CPU time is reported too.

namespace
{
    // Returning 0 lets X errors pass instead of reaching Xlib's default handler, which ends the
    // process.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    void runFor (int milliseconds)
    {
        juce::MessageManager::getInstance ()->runDispatchLoopUntil (milliseconds);
    }

    struct ViewRig
    {
        ViewRig ()
        {
            ParameterSet::createParameters (handles, parameters);
            source = std::make_unique<SourceParams> (handles.sources[0], 0);
            source->pushAllParameters ();
            // A Gaussian envelope centred on point 256 with width 40, times a complex carrier of
            // 0.3 radians per point.
            Utilities::WFTables wave (2);
            for (int k = 0; k < waveSize; ++k)
            {
                const auto e = std::exp (-0.5f * std::pow (((float)k - 256.0f) / 40.0f, 2.0f));
                wave.frames[0][(size_t)k] = e * std::cos (0.3f * (float)k);
                wave.frames[1][(size_t)k] = e * std::sin (0.3f * (float)k);
            }
            source->initialWave.store (Utilities::makeWFTables (wave));
            source->refreshNow ();

            view = std::make_unique<WaveGLComponent> (source.get ());
            window.setBounds (0, 0, 662, 372);
            window.addAndMakeVisible (*view);
            view->setBounds (window.getLocalBounds ());
            window.addToDesktop (0);
            window.setVisible (true);
            // Waits up to 500 passes of 10 ms, five seconds in all, for the first drawn line. It
            // then waits 200 ms more so that startup drawing is over before timing begins.
            for (int waited = 0; view->getRenderStats ().linesDrawn == 0 && waited < 500; ++waited)
                runFor (10);
            runFor (200);
        }

        ~ViewRig ()
        {
            // The view is shut down before it is destroyed, and both happen before the window
            // leaves the desktop.
            view->shutdown ();
            view.reset ();
            window.removeFromDesktop ();
        }

        ParameterHandles handles;
        ParameterSet::ParameterList parameters;
        std::unique_ptr<SourceParams> source;
        juce::Component window;
        std::unique_ptr<WaveGLComponent> view;
    };

    void BM_WaveViewRenderThreadPerSecond (benchmark::State& state)
    {
        if (std::getenv ("DISPLAY") == nullptr)
        {
            state.SkipWithError ("needs an X display with GLX (run under xvfb-run)");
            return;
        }
        XSetErrorHandler (ignoreXError);
        ViewRig rig;
        // Reaching this means the rig's wait ended on its time limit rather than on a drawn line.
        if (rig.view->getRenderStats ().linesDrawn == 0)
        {
            state.SkipWithError ("the view drew nothing (no GLX?)");
            return;
        }

        const auto framesPerSecond = (int)state.range (0);
        int64_t renders = 0, nanoseconds = 0, newFrames = 0;
        double processCpuSeconds = 0.0, wallSeconds = 0.0;
        for (auto _ : state)
        {
            const auto before = rig.view->getRenderStats ();
            const auto cpuBefore = std::clock ();
            const auto start = juce::Time::getMillisecondCounterHiRes ();
            for (int tick = 0; juce::Time::getMillisecondCounterHiRes () - start < 1000.0; ++tick)
            {
                if (framesPerSecond > 0)
                {
                    rig.source->refreshNow ();
                    ++newFrames;
                    // Tick k is due at start + 1000·(k+1)/rate ms, so at 30 frames a second tick 0
                    // is due at 33.3 ms. jmax turns a late tick into a 1 ms pump, so the loop
                    // still advances.
                    const auto due = start + 1000.0 * (tick + 1) / framesPerSecond;
                    runFor (juce::jmax (1, (int)(due - juce::Time::getMillisecondCounterHiRes ())));
                }
                else
                    runFor (50);
            }
            const auto elapsed = (juce::Time::getMillisecondCounterHiRes () - start) / 1000.0;
            const auto after = rig.view->getRenderStats ();
            // The render stats are running totals, so the differences give this iteration's share.
            renders += after.renders - before.renders;
            nanoseconds += after.renderNanoseconds - before.renderNanoseconds;
            processCpuSeconds += (double)(std::clock () - cpuBefore) / CLOCKS_PER_SEC;
            wallSeconds += elapsed;
            state.SetIterationTime (elapsed);
        }

        state.counters["new_frames_per_s"] = (double)newFrames / wallSeconds;
        state.counters["renders_per_s"] = (double)renders / wallSeconds;
        state.counters["render_thread_ms_per_s"] = (double)nanoseconds * 1e-6 / wallSeconds;
        // The guard makes a run with no renders report 0 instead of dividing by zero.
        state.counters["ms_per_render"] = renders > 0 ? (double)nanoseconds * 1e-6 / (double)renders : 0.0;
        state.counters["process_cpu_ms_per_s"] = processCpuSeconds * 1000.0 / wallSeconds;
    }
} // namespace

BENCHMARK (BM_WaveViewRenderThreadPerSecond)->Arg (0)->Arg (30)->Arg (60)->UseManualTime ()->Iterations (3)->Unit (benchmark::kMillisecond);
