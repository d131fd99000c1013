#include "ScreenCapture.h"

#include "core/ParameterSet.h"
#include "core/QuiravelmontAudioProcessor.h"
#include "simulation/SourceParams.h"
#include "support/MessageLoop.h"
#include "support/PlayedProcessor.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/ViewPositionMapping.h"
#include "ui/waveview/WaveGLComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

// The wave view on a real X server with GLX (run under Xvfb with Mesa's software renderer): what the
// screen shows is read back and probed where the line and the potential markers must be.

namespace
{
    constexpr int viewWidth = 441 * 3 / 2;
    constexpr int viewHeight = 248 * 3 / 2;

    int colourDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs ((int)a.getRed () - (int)b.getRed ()) + std::abs ((int)a.getGreen () - (int)b.getGreen ())
             + std::abs ((int)a.getBlue () - (int)b.getBlue ());
    }

    bool waitFor (const std::function<bool ()>& done, int milliseconds = 5000)
    {
        const auto until = juce::Time::getMillisecondCounter () + (juce::uint32)milliseconds;
        while (!done ())
        {
            if (juce::Time::getMillisecondCounter () > until)
                return false;
            runMessageLoop (10);
        }
        return true;
    }

    juce::File outputFile (const std::string& name)
    {
        return juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("waveview").getChildFile (name);
    }

    // Inside the ring overlay's clear ellipse, with a margin, where the picture is not covered.
    bool insideRing (float x, float y, float margin = 6.0f)
    {
        const auto a = viewWidth / 2.0f - margin, b = viewHeight / 2.0f - margin;
        const auto dx = (x - viewWidth / 2.0f) / a, dy = (y - viewHeight / 2.0f) / b;
        return dx * dx + dy * dy < 1.0f;
    }

    // A top-level window holding one wave view that fills it, at the screen's top-left corner.
    struct ViewWindow
    {
        explicit ViewWindow (SourceParams* source)
            : view (std::make_unique<WaveGLComponent> (source))
        {
            window.setBounds (0, 0, viewWidth, viewHeight);
            window.addAndMakeVisible (*view);
            view->setBounds (window.getLocalBounds ());
            window.setOpaque (true);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        ~ViewWindow ()
        {
            view->shutdown ();
            view.reset ();
            window.removeFromDesktop ();
        }

        juce::Image capture () const { return captureScreen (window.getScreenBounds ()); }

        // Waits until the render thread has drawn a line and the screen shows it with the painted
        // overlay (the ring's grey corner): the picture reaches the screen a little after the render.
        bool waitForLine (int64_t linesBefore = 0)
        {
            return waitFor ([&] { return view->getRenderStats ().linesDrawn > linesBefore; })
                && waitForScreen ([] (const juce::Image& shot) { return showsRing (shot) && linePixels (shot) > 200; });
        }

        // Polls the screen until `shows` holds; the last capture is kept in `lastShot`.
        bool waitForScreen (const std::function<bool (const juce::Image&)>& shows)
        {
            return waitFor (
                [&]
                {
                    lastShot = capture ();
                    return shows (lastShot);
                });
        }

        static bool showsRing (const juce::Image& shot)
        {
            return shot.isValid () && colourDistance (shot.getPixelAt (2, 2), juce::Colour (42, 45, 49)) < 20;
        }

        static int linePixels (const juce::Image& shot)
        {
            const auto teal = paletteTeal.withAlpha (1.0f), sand = paletteSand.withAlpha (1.0f);
            int count = 0;
            for (int y = 0; y < shot.getHeight (); y += 2)
                for (int x = 0; x < shot.getWidth (); x += 2)
                    if (const auto p = shot.getPixelAt (x, y); colourDistance (p, teal) < 40 || colourDistance (p, sand) < 40)
                        ++count;
            return count;
        }

        juce::Image lastShot;

        juce::Component window;
        std::unique_ptr<WaveGLComponent> view;
    };

    struct WaveViewOnScreen : ::testing::Test
    {
        WaveViewOnScreen ()
        {
            ParameterSet::createParameters (handles, parameters);
            first = std::make_unique<SourceParams> (handles.sources[0], 0);
            second = std::make_unique<SourceParams> (handles.sources[1], 1);
            first->pushAllParameters ();
        }

        void set (const std::string& id, float raw)
        {
            for (auto& p : parameters)
                if (p->getParameterID ().toStdString () == id)
                    return p->setValueNotifyingHost (p->convertTo0to1 (raw));
            ADD_FAILURE () << "no parameter " << id;
        }

        // Two turns of a complex wave that turns one way in the left half and the other way in the
        // right half, so that both line colours appear.
        static Utilities::WFTablesPtr twoWayWave ()
        {
            Utilities::WFTables wave (2);
            for (int k = 0; k < waveSize; ++k)
            {
                const auto phase = 4.0 * std::numbers::pi * k / waveSize;
                const auto turn = k < waveSize / 2 ? 1.0 : -1.0;
                const auto amplitude = 0.3 + 0.6 * k / waveSize;
                wave.frames[0][(size_t)k] = (float)(amplitude * std::cos (phase));
                wave.frames[1][(size_t)k] = (float)(turn * amplitude * std::sin (phase));
            }
            return Utilities::makeWFTables (wave);
        }

        // A wave that turns one way throughout, a quarter turn per sample. In the middle third its
        // density swings between 0.05 and 0.6 every six samples, so that the line drawn there fills a
        // band; elsewhere the density stays low and the line runs flat.
        static Utilities::WFTablesPtr denseBandWave ()
        {
            Utilities::WFTables wave (2);
            for (int k = 0; k < waveSize; ++k)
            {
                const bool inBand = k >= waveSize / 3 && k < 2 * waveSize / 3;
                const auto density = inBand ? 0.325 - 0.275 * std::cos (2.0 * std::numbers::pi * k / 6.0) : 0.05;
                const auto phase = 0.5 * std::numbers::pi * k;
                wave.frames[0][(size_t)k] = (float)(std::sqrt (density) * std::cos (phase));
                wave.frames[1][(size_t)k] = (float)(std::sqrt (density) * std::sin (phase));
            }
            return Utilities::makeWFTables (wave);
        }

        static void placePotentials (SourceParams& source, const std::vector<std::pair<int, int>>& positionsAndTypes)
        {
            Utilities::PTables list;
            for (size_t k = 0; k < positionsAndTypes.size (); ++k)
            {
                list.positions[k] = positionsAndTypes[k].first;
                list.types[k] = positionsAndTypes[k].second;
            }
            source.potentialList.store (Utilities::makePTables (list));
            source.potentialCount.store ((int32_t)positionsAndTypes.size ());
        }

        // The picture the source published last.
        std::pair<std::vector<float>, std::vector<uint8_t>> publishedPicture (SourceParams& source) const
        {
            std::vector<float> values ((size_t)waveSize);
            std::vector<uint8_t> flags ((size_t)waveSize);
            int seen = -1;
            EXPECT_TRUE (source.displayFrame.copyIfNew (seen, values.data (), flags.data ()));
            return { values, flags };
        }

        // For every sample away from the ends, the ring and the given columns, whether the screen shows
        // the line in the sample's colour where the sample lies. Returns the share of samples found.
        static double lineFound (const juce::Image& shot, const std::vector<float>& values, const std::vector<uint8_t>& flags,
            const std::vector<float>& skipColumns, int& probes)
        {
            const auto colourA = paletteTeal.withAlpha (1.0f), colourB = paletteSand.withAlpha (1.0f);
            const auto n = (int)values.size ();
            int found = 0;
            probes = 0;
            for (int i = 8; i < n - 8; i += 3)
            {
                const auto x = (float)i / (float)(n - 1) * (float)viewWidth;
                const auto y = (1.0f - std::clamp (values[(size_t)i], -1.0f, 1.0f)) * 0.5f * (float)viewHeight;
                if (!insideRing (x, y, 10.0f))
                    continue;
                if (std::any_of (skipColumns.begin (), skipColumns.end (), [x] (float c) { return std::abs (c - x) < 8.0f; }))
                    continue;

                const auto expected = flags[(size_t)i] == 0 ? colourA : colourB;
                const auto other = flags[(size_t)i] == 0 ? colourB : colourA;
                bool hit = false, wrong = false;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const auto pixel = shot.getPixelAt ((int)x + dx, (int)y + dy);
                        hit = hit || colourDistance (pixel, expected) < 60;
                        wrong = wrong || colourDistance (pixel, other) < 40;
                    }
                ++probes;
                if (hit && !wrong)
                    ++found;
            }
            return probes > 0 ? (double)found / (double)probes : 0.0;
        }

        // Whether a marker column shows at x: coral found within one pixel at three heights.
        static bool markerAt (const juce::Image& shot, float x)
        {
            const auto coral = paletteCoral.withAlpha (1.0f);
            int rows = 0;
            for (const auto fraction : { 0.3f, 0.5f, 0.7f })
            {
                const auto y = (int)(fraction * (float)viewHeight);
                for (int dx = -1; dx <= 1; ++dx)
                    if (colourDistance (shot.getPixelAt ((int)std::lround (x) + dx, y), coral) < 70)
                    {
                        ++rows;
                        break;
                    }
            }
            return rows == 3;
        }

        static int pixelsNear (const juce::Image& shot, juce::Colour colour, int tolerance)
        {
            int count = 0;
            for (int y = 0; y < shot.getHeight (); ++y)
                for (int x = 0; x < shot.getWidth (); ++x)
                    if (insideRing ((float)x, (float)y) && colourDistance (shot.getPixelAt (x, y), colour) < tolerance)
                        ++count;
            return count;
        }

        ParameterHandles handles;
        ParameterSet::ParameterList parameters;
        std::unique_ptr<SourceParams> first, second;
    };
} // namespace

TEST_F (WaveViewOnScreen, DrawsTheLineInItsTwoColoursAndTheMarkersWhereTheStretchedWaveShowsThem)
{
    set ("waveStretch_I", 0.8f); // stretch 0.588: the picture and the markers move right
    first->initialWave.store (twoWayWave ());
    placePotentials (*first, { { 64, 0 }, { 200, 5 }, { 330, 11 }, { 420, 99 } });
    first->refreshNow ();
    const auto [values, flags] = publishedPicture (*first);
    ASSERT_NE (std::count (flags.begin (), flags.end (), 0), 0);
    ASSERT_NE (std::count (flags.begin (), flags.end (), 1), 0);

    ViewWindow window (first.get ());
    ASSERT_TRUE (window.waitForLine ()) << "no line drawn; GL program linked: " << window.view->hasLineProgram ();
    const auto stretch = first->stretch.load (), warp = first->warp.load ();
    // The painted markers may reach the screen one picture after the line.
    window.waitForScreen ([&] (const juce::Image& shot)
        { return markerAt (shot, viewPositionFromIndex (200.0f / waveSize, stretch, warp) * (float)viewWidth); });
    const auto shot = window.lastShot;
    EXPECT_TRUE (savePng (shot, outputFile ("wave_view_line_and_markers.png")));

    ASSERT_NEAR (stretch, 0.588f, 1e-3f);
    std::vector<float> markerColumns;
    for (const auto position : { 64, 200, 330, 420 })
    {
        const auto mapped = viewPositionFromIndex ((float)position / waveSize, stretch, warp) * (float)viewWidth;
        const auto unmapped = (float)position / waveSize * (float)viewWidth;
        ASSERT_GT (std::abs (mapped - unmapped), 12.0f);
        markerColumns.push_back (mapped);
        EXPECT_TRUE (markerAt (shot, mapped)) << "no marker at x = " << mapped << " for position " << position;
        EXPECT_FALSE (markerAt (shot, unmapped)) << "marker at the unmapped x = " << unmapped;
    }

    int probes = 0;
    const auto share = lineFound (shot, values, flags, markerColumns, probes);
    EXPECT_GT (probes, 80);
    EXPECT_GE (share, 0.95) << "line found at " << share * 100.0 << "% of " << probes << " samples";

    // Corners: the ring overlay's opaque grey.
    const auto corner = shot.getPixelAt (2, 2);
    EXPECT_LT (colourDistance (corner, juce::Colour (42, 45, 49)), 20) << corner.toDisplayString (false);
}

// The glow under the line: just above a dense band of the line, where the line itself is not, the
// screen shows the line's own colour dimmed so that its strongest channel stays at the glow's cap, a
// quarter of full brightness: neither black (no glow) nor blown out towards white.
TEST_F (WaveViewOnScreen, BesideADenseBandTheGlowShowsTheLinesColourAtItsCap)
{
    first->initialWave.store (denseBandWave ());
    first->refreshNow ();
    const auto [values, flags] = publishedPicture (*first);
    const int centre = waveSize / 2;
    ASSERT_TRUE (std::all_of (flags.begin () + waveSize / 3, flags.begin () + 2 * waveSize / 3,
        [&] (uint8_t flag) { return flag == flags[(size_t)centre]; }))
        << "the band is drawn in one colour";

    ViewWindow window (first.get ());
    ASSERT_TRUE (window.waitForLine ());
    const auto shot = window.lastShot;
    EXPECT_TRUE (savePng (shot, outputFile ("wave_view_glow.png")));

    // The band's top edge on screen, from the highest sample of its middle part.
    const auto highest = *std::max_element (values.begin () + centre - 40, values.begin () + centre + 40);
    const auto bandTop = (1.0f - highest) * 0.5f * (float)viewHeight;
    const auto x = (float)centre / (float)(waveSize - 1) * (float)viewWidth;
    ASSERT_GT (bandTop, 40.0f);
    ASSERT_TRUE (insideRing (x, bandTop - 24.0f));

    // Full glow is the line's colour scaled so that its strongest channel is 0.25 of full brightness.
    const auto line = flags[(size_t)centre] == 0 ? paletteTeal : paletteSand;
    const auto strongest = (float)std::max ({ line.getRed (), line.getGreen (), line.getBlue () });
    const auto capped = [&] (juce::uint8 channel) { return (float)channel * 0.25f * 255.0f / strongest; };
    for (int dy = 10; dy <= 24; dy += 7)
        for (int dx = -20; dx <= 20; dx += 10)
        {
            const auto pixel = shot.getPixelAt ((int)x + dx, (int)(bandTop - (float)dy));
            SCOPED_TRACE (juce::String (dy) + " px above the band, " + juce::String (dx) + " px aside: "
                          + pixel.toDisplayString (false));
            EXPECT_NEAR (pixel.getRed (), capped (line.getRed ()), 8.0f);
            EXPECT_NEAR (pixel.getGreen (), capped (line.getGreen ()), 8.0f);
            EXPECT_NEAR (pixel.getBlue (), capped (line.getBlue ()), 8.0f);
        }
}

TEST_F (WaveViewOnScreen, SourceSwitchShowsBlackUntilTheNewSourceHasAFrameAndComesBack)
{
    first->initialWave.store (twoWayWave ());
    first->refreshNow ();
    placePotentials (*second, { { 256, 2 } }); // source II has markers but has never published a picture

    ViewWindow window (first.get ());
    ASSERT_TRUE (window.waitForLine ());
    const auto teal = paletteTeal.withAlpha (1.0f), sand = paletteSand.withAlpha (1.0f);

    // The new source's marker and the old source's line are drawn in the same picture, so once the
    // marker shows, the line must be gone.
    window.view->setSource (second.get ());
    EXPECT_TRUE (waitFor ([&] { return window.view->getRenderedSampleCount () == 0; }));
    ASSERT_TRUE (window.waitForScreen ([&] (const juce::Image& shot) { return markerAt (shot, 0.5f * (float)viewWidth); }));
    const auto switched = window.lastShot;
    EXPECT_TRUE (savePng (switched, outputFile ("wave_view_source_without_frame.png")));
    EXPECT_EQ (pixelsNear (switched, teal, 40) + pixelsNear (switched, sand, 40), 0);
    EXPECT_TRUE (ViewWindow::showsRing (switched));

    // Back to source I: its picture is drawn again within a few polls, without source II's marker.
    const auto linesBefore = window.view->getRenderStats ().linesDrawn;
    window.view->setSource (first.get ());
    ASSERT_TRUE (window.waitForLine (linesBefore));
    ASSERT_TRUE (window.waitForScreen ([&] (const juce::Image& shot) { return !markerAt (shot, 0.5f * (float)viewWidth); }));
    EXPECT_GT (pixelsNear (window.lastShot, teal, 40) + pixelsNear (window.lastShot, sand, 40), 200);
}

TEST_F (WaveViewOnScreen, HidingDropsTheContextAndShowingAgainDrawsTheLastFrame)
{
    first->initialWave.store (twoWayWave ());
    first->refreshNow ();
    ViewWindow window (first.get ());
    ASSERT_TRUE (window.waitForLine ());

    window.view->setVisible (false);
    EXPECT_FALSE (window.view->isContextAttached ());
    const auto lines = window.view->getRenderStats ().linesDrawn;
    window.view->setVisible (true);
    EXPECT_TRUE (window.view->isContextAttached ());
    ASSERT_TRUE (window.waitForLine (lines)); // no new frame was published: the kept one is uploaded again
    EXPECT_EQ (window.view->getRenderedSampleCount (), waveSize);
}

// Redraws happen only for new frames: none while nothing changes, about one per frame while frames
// arrive at the source's display rate.
TEST_F (WaveViewOnScreen, RedrawsOnlyWhenANewFrameArrived)
{
    first->initialWave.store (twoWayWave ());
    first->refreshNow ();
    ViewWindow window (first.get ());
    ASSERT_TRUE (window.waitForLine ());
    runMessageLoop (300);

    auto rendersDuring = [&] (int milliseconds, const std::function<void ()>& everyTick)
    {
        const auto start = window.view->getRenderStats ().renders;
        const auto until = juce::Time::getMillisecondCounter () + (juce::uint32)milliseconds;
        while (juce::Time::getMillisecondCounter () < until)
        {
            everyTick ();
            runMessageLoop (33);
        }
        return window.view->getRenderStats ().renders - start;
    };

    const auto idle = rendersDuring (1000, [] {});
    int published = 0;
    const auto busy = rendersDuring (1000,
        [&]
        {
            first->refreshNow (); // a new picture each tick
            ++published;
        });
    std::printf ("wave view redraws per second: %lld idle, %lld with %d new frames\n", (long long)idle,
        (long long)busy, published);
    RecordProperty ("idleRedrawsPerSecond", (int)idle);
    RecordProperty ("busyRedrawsPerSecond", (int)busy);
    EXPECT_LE (idle, 1);
    EXPECT_GE (busy, published / 2);
    EXPECT_LE (busy, 2 * published + 2);
}

// The whole road with a note held: the shown voice publishes its live wave, the source model turns it
// into pictures, and the view draws them; after the note has died away nothing is redrawn.
TEST_F (WaveViewOnScreen, LiveFramesOfAHeldNoteReachTheViewAndStopWithTheSound)
{
    QuiravelmontAudioProcessor processor;
    runMessageLoop (5);
    Played::loadPacketWaves (processor);
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;
    processor.prepareToPlay (sampleRate, blockSize);
    auto& params = processor.getParams ();
    params.setSelectedSource (0);
    params.setEditorShowing (true);

    std::atomic<bool> noteDown { false }, stop { false };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            bool wasDown = false;
            auto next = std::chrono::steady_clock::now ();
            while (!stop.load ())
            {
                juce::MidiBuffer midi;
                const auto down = noteDown.load ();
                if (down != wasDown)
                    midi.addEvent (down ? juce::MidiMessage::noteOn (1, 60, (juce::uint8)100) : juce::MidiMessage::noteOff (1, 60), 0);
                wasDown = down;
                buffer.clear ();
                processor.processBlock (buffer, midi);
                next += std::chrono::microseconds ((int64_t)(1.0e6 * blockSize / sampleRate));
                std::this_thread::sleep_until (next);
            }
        });

    ViewWindow window (&params.source (0));
    runMessageLoop (500);
    auto countSecond = [&]
    {
        const auto before = window.view->getRenderStats ();
        runMessageLoop (1000);
        const auto after = window.view->getRenderStats ();
        return std::pair { after.renders - before.renders, after.renderNanoseconds - before.renderNanoseconds };
    };

    const auto [silentRenders, silentNs] = countSecond ();
    noteDown = true;
    runMessageLoop (300);
    const auto [heldRenders, heldNs] = countSecond ();
    const auto heldSamples = window.view->getRenderedSampleCount ();
    const auto heldShot = window.capture ();
    noteDown = false;
    runMessageLoop (3000); // release
    const auto [releasedRenders, releasedNs] = countSecond ();

    stop = true;
    audio.join ();
    EXPECT_TRUE (savePng (heldShot, outputFile ("wave_view_held_note.png")));

    std::printf ("live view redraws per second: %lld before the note, %lld while held, %lld after release;"
                 " render thread %.2f / %.2f / %.2f ms per second\n",
        (long long)silentRenders, (long long)heldRenders, (long long)releasedRenders, (double)silentNs * 1e-6,
        (double)heldNs * 1e-6, (double)releasedNs * 1e-6);
    RecordProperty ("heldNoteRedrawsPerSecond", (int)heldRenders);
    EXPECT_LE (silentRenders, 1);
    EXPECT_GE (heldRenders, 10); // the source's display refresh runs at about 30 pictures a second
    EXPECT_LE (heldRenders, 70);
    EXPECT_EQ (heldSamples, waveSize);
    EXPECT_LE (releasedRenders, 1);
}
