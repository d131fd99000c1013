#include "CursorPanelFixture.h"

#include "ui/waveview/CursorBoxComponent.h"
#include "ui/waveview/CursorComponent.h"

#include <dlfcn.h>

// The cursor tools in a real window (run under Xvfb): the mouse goes through the window's peer as the
// windowing system's events do, the edits reach the sound, and the host's undo takes them back one by one.

using namespace CursorPanelTesting;

namespace
{
    // Xlib's default handler ends the process on the errors a bare X server without a window manager
    // reports for window-manager properties; the framework installs its own only in applications.
    void keepXErrorsFromEndingTheProcess ()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
            if (auto set = (SetHandler)dlsym (x11, "XSetErrorHandler"))
                set ([] (void*, void*) { return 0; });
    }

    // A source's cursor panel beside its cursor box, wired as the source panel wires them, inside a
    // stand-in of the editor that reports the Shift key.
    struct ToolWindow : juce::Component, ShiftListenerRegistry
    {
        explicit ToolWindow (Params& params)
            : box (params, 0)
            , panel (params, 0, box.sampleSlot)
        {
            panel.modeChanged = [this] (int mode) { box.setCursorMode (mode); };
            addAndMakeVisible (box);
            addAndMakeVisible (panel);
            addShiftListener (&box);
            setSize (760, 520);
        }

        void resized () override
        {
            panel.setBounds (10, 10, 220, getHeight () - 20);
            box.setBounds (260, 110, 480, 300);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff101418)); }

        void addShiftListener (ShiftListener* listener) override { listeners.push_back (listener); }
        void removeShiftListener (ShiftListener* listener) override
        {
            listeners.erase (std::remove (listeners.begin (), listeners.end (), listener), listeners.end ());
        }
        bool isShiftDown () const override { return false; }

        // Mouse events as the window system delivers them: through the peer, at positions in the window.
        void mouse (juce::Component& target, juce::Point<float> at, bool buttonDown)
        {
            const auto inWindow = getLocalPoint (&target, at);
            const auto mods = buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys ();
            getPeer ()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                juce::Time::currentTimeMillis ());
            runMessageLoop (5);
        }

        void click (juce::Component& target, juce::Point<float> at)
        {
            mouse (target, at, false);
            mouse (target, at, true);
            mouse (target, at, false);
        }

        void stroke (juce::Component& target, juce::Point<float> from, juce::Point<float> to)
        {
            mouse (target, from, false);
            mouse (target, from, true);
            for (int step = 1; step <= 12; ++step)
                mouse (target, from + (to - from) * ((float)step / 12.0f), true);
            mouse (target, to, false);
        }

        void chooseMode (int mode)
        {
            auto& button = *panel.modeRadio.buttons[mode];
            click (button, button.getLocalBounds ().getCentre ().toFloat ());
        }

        juce::Point<float> inBox (float x, float y) const
        {
            return { x * (float)box.getWidth (), y * (float)box.getHeight () };
        }

        CursorBoxComponent box;
        CursorComponent panel;
        std::vector<ShiftListener*> listeners;
    };

    // One note as a fresh instance of the plug-in plays it from the edited instance's saved state: what a
    // host would hear after reopening the project, free of the voices' history in the edited instance.
    std::vector<float> renderNote (QuiravelmontAudioProcessor& edited)
    {
        juce::MemoryBlock state;
        edited.getStateInformation (state);
        auto player = makeProcessor ();
        player->setStateInformation (state.getData (), (int)state.getSize ());
        runMessageLoop (5);

        constexpr int blockSize = 512;
        player->prepareToPlay (44100.0, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        std::vector<float> heard;
        for (int b = 0; b < 24; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100), 0);
            block.clear ();
            player->processBlock (block, midi);
            heard.insert (heard.end (), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }
        return heard;
    }

    // How far b is from a, relative to a's level.
    double relativeDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        double diff = 0.0, level = 0.0;
        for (size_t i = 0; i < std::min (a.size (), b.size ()); ++i)
        {
            diff += ((double)a[i] - b[i]) * ((double)a[i] - b[i]);
            level += (double)a[i] * a[i];
        }
        return level > 0.0 ? std::sqrt (diff / level) : std::sqrt (diff);
    }
}

TEST (CursorToolsWindowTests, ParticlePotentialAndStrokeChangeTheNoteAndTheHostUndoesEachStep)
{
    keepXErrorsFromEndingTheProcess ();
    auto processor = makeProcessor ();
    auto& params = processor->getParams ();
    // The tools edit the initial wave, which every new note starts from.
    params.state ().getParameter ("editInitOnly_I")->setValueNotifyingHost (1.0f);
    params.state ().getParameter ("autoSaveEdits_I")->setValueNotifyingHost (1.0f);
    runMessageLoop (10);

    ToolWindow window (params);
    window.setTopLeftPosition (20, 20);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    window.toFront (false);
    runMessageLoop (100);
    ASSERT_NE (window.getPeer (), nullptr) << "no window: run under xvfb-run";
    params.undoManager.clearUndoHistory ();

    const auto original = renderNote (*processor);
    ASSERT_LT (relativeDifference (original, renderNote (*processor)), 1e-6) << "the same state must sound the same";
    double level = 0.0;
    for (auto v : original)
        level = std::max (level, (double)std::abs (v));
    ASSERT_GT (level, 1e-3) << "source I must sound";

    auto* revision = params.state ().getParameter (Params::editRevisionId);
    const auto revisionNow = [&] { return juce::roundToInt (revision->convertFrom0to1 (revision->getValue ())); };

    struct Edit
    {
        const char* name;
        const char* transaction;
        std::function<void ()> perform;
    };
    const Edit edits[] = {
        { "particle", "Edit Initial Wave I",
            [&]
            {
                window.chooseMode (CursorComponent::particleMode);
                window.click (window.box, window.inBox (0.3f, 0.25f));
            } },
        { "potential", "Edit Potentials I",
            [&]
            {
                window.chooseMode (CursorComponent::potentialMode);
                window.click (window.box, window.inBox (0.6f, 0.5f));
            } },
        { "stroke", "Edit Initial Wave I",
            [&]
            {
                window.chooseMode (CursorComponent::drawMode);
                window.stroke (window.box, window.inBox (0.1f, 0.2f), window.inBox (0.9f, 0.8f));
            } },
    };

    std::vector<std::vector<float>> heard { original };
    std::vector<int> revisions { revisionNow () };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        edit.perform ();
        runMessageLoop (20);
        EXPECT_EQ (params.undoManager.getUndoDescription (), edit.transaction);
        EXPECT_EQ (revisionNow (), (revisions.back () + 1) % 256) << "the host records one step";
        heard.push_back (renderNote (*processor));
        revisions.push_back (revisionNow ());
        EXPECT_GT (relativeDifference (heard[heard.size () - 2], heard.back ()), 0.01) << "the edit is heard";
    }

    auto image = window.createComponentSnapshot (window.getLocalBounds ());
    const auto shot = juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("cursor-tools-window.png");
    shot.getParentDirectory ().createDirectory ();
    juce::FileOutputStream out (shot);
    if (out.openedOk ())
    {
        out.setPosition (0);
        out.truncate ();
        juce::PNGImageFormat ().writeImageToStream (image, out);
    }

    // The host's undo: "editRevision" moves back one step at a time, each one local undo.
    for (int step = (int)revisions.size () - 2; step >= 0; --step)
    {
        SCOPED_TRACE ("undo to step " + std::to_string (step));
        revision->setValueNotifyingHost (revision->convertTo0to1 ((float)revisions[(size_t)step]));
        runMessageLoop (30);
        EXPECT_LT (relativeDifference (heard[(size_t)step], renderNote (*processor)), 1e-4);
    }
    EXPECT_FALSE (params.undoManager.canUndo ());
}
