#include "CursorPanelFixture.h"

#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

#include <dlfcn.h>

// The cursor tools end to end in the plug-in's own editor, shown in a real window (run under Xvfb): the
// mouse goes through the window's peer as the windowing system's events do, so it passes the editor's
// whole hierarchy with the wave view lying over the cursor box; the edits reach the sound, and the
// host's undo takes them back one by one.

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

    bool waitFor (const std::function<bool ()>& condition, int milliseconds = 3000)
    {
        for (int waited = 0; waited < milliseconds && ! condition (); waited += 20)
            runMessageLoop (20);
        return condition ();
    }

    // The editor the processor makes, as the content of a top-level window the way a standalone
    // host shows it.
    struct EditorWindow
    {
        explicit EditorWindow (QuiravelmontAudioProcessor& processor)
            : editor ((keepXErrorsFromEndingTheProcess (), processor.createEditor ()))
            , window ("Quiravelmont", juce::Colours::black, 0, true)
        {
            window.setUsingNativeTitleBar (false);
            window.setContentNonOwned (editor.get (), true);
            window.setTopLeftPosition (20, 20);
            window.setVisible (true);
            window.toFront (false);
        }

        ~EditorWindow () { window.clearContentComponent (); }

        juce::ComponentPeer* peer () const { return window.getPeer (); }

        // Waits until the editor is showing, with the wave view lying over source I's cursor box.
        ::testing::AssertionResult settle (Params& params) const
        {
            if (peer () == nullptr)
                return ::testing::AssertionFailure () << "no window: run under xvfb-run";
            if (!waitFor ([&] { return params.isEditorShowing (); }))
                return ::testing::AssertionFailure () << "the editor never showed";
            if (!waitFor ([&] { return body ().waveView.getScreenBounds () == box ().getScreenBounds (); }))
                return ::testing::AssertionFailure () << "the wave view never covered source I's cursor box";
            runMessageLoop (100);
            return ::testing::AssertionSuccess ();
        }
        Main& body () const { return dynamic_cast<QuiravelmontAudioProcessorEditor&> (*editor).getMain (); }
        SourceComponent& sourceI () const { return body ().sourcePanels[0]; }
        CursorBoxComponent& box () const { return sourceI ().cursorBox; }
        CursorComponent& cursorPanel () const { return sourceI ().cursorPanel; }

        // A mouse event as the window system delivers it: to the peer, at the screen position of a point
        // of the target, so that the editor's own hit testing decides who gets it.
        void mouse (juce::Component& target, juce::Point<float> at, bool buttonDown) const
        {
            const auto inPeer = peer ()->globalToLocal (target.localPointToGlobal (at));
            auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons ();
            if (buttonDown)
                mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
            peer ()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                juce::Time::currentTimeMillis ());
            runMessageLoop (5);
        }

        void click (juce::Component& target, juce::Point<float> at) const
        {
            mouse (target, at, false);
            mouse (target, at, true);
            mouse (target, at, false);
        }

        void stroke (juce::Component& target, juce::Point<float> from, juce::Point<float> to) const
        {
            mouse (target, from, false);
            mouse (target, from, true);
            for (int step = 1; step <= 12; ++step)
                mouse (target, from + (to - from) * ((float)step / 12.0f), true);
            mouse (target, to, false);
        }

        // The Shift key as the window system reports it: the key modifiers change, then the peer is told.
        void holdShift (bool down) const
        {
            auto& mods = juce::ModifierKeys::currentModifiers;
            mods = down ? mods.withFlags (juce::ModifierKeys::shiftModifier)
                        : mods.withoutFlags (juce::ModifierKeys::shiftModifier);
            peer ()->handleModifierKeysChange ();
        }

        // Clicks the mode's button in source I's cursor panel.
        void chooseMode (int mode) const
        {
            auto& button = *cursorPanel ().modeRadio.buttons[mode];
            click (button, button.getLocalBounds ().getCentre ().toFloat ());
        }

        juce::Point<float> inBox (float x, float y) const
        {
            return { x * (float)box ().getWidth (), y * (float)box ().getHeight () };
        }

        // What a click at that point of the box meets in the window: the box itself, under the wave
        // view's area.
        juce::Component* hitAt (juce::Point<float> inBoxPoint) const
        {
            auto& top = peer ()->getComponent ();
            return top.getComponentAt (top.getLocalPoint (&box (), inBoxPoint).roundToInt ());
        }

        bool waveViewCovers (juce::Point<float> inBoxPoint) const
        {
            auto& view = body ().waveView;
            return view.isShowing () && view.getScreenBounds ().contains (box ().localPointToGlobal (inBoxPoint).roundToInt ());
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::DocumentWindow window;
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
    auto processor = makeProcessor ();
    auto& params = processor->getParams ();
    // The tools edit the initial wave, which every new note starts from.
    params.state ().getParameter ("editInitOnly_I")->setValueNotifyingHost (1.0f);
    params.state ().getParameter ("autoSaveEdits_I")->setValueNotifyingHost (1.0f);
    runMessageLoop (10);

    // The X server's own pointer is parked off the window: crossing events under it carry the server's
    // modifier state, which knows nothing of the Shift key this test holds.
    juce::Desktop::setMousePosition ({ 1590, 1190 });
    EditorWindow window (*processor);
    ASSERT_TRUE (window.settle (params));
    auto& box = window.box ();
    ASSERT_EQ (window.body ().getShownSource (), 0);
    ASSERT_TRUE (box.isShowing ());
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
        int mode;
        juce::Point<float> from, to; // in box fractions; a click where they are equal
        bool withShift = false;
    };
    const Edit edits[] = {
        { "particle", "Edit Initial Wave I", CursorComponent::particleMode, { 0.3f, 0.25f }, { 0.3f, 0.25f } },
        { "potential", "Edit Potentials I", CursorComponent::potentialMode, { 0.6f, 0.5f }, { 0.6f, 0.5f } },
        { "stroke", "Edit Initial Wave I", CursorComponent::drawMode, { 0.1f, 0.2f }, { 0.9f, 0.8f } },
        // Shift held in the drawing mode places a potential instead of drawing.
        { "potential with Shift", "Edit Potentials I", CursorComponent::drawMode, { 0.3f, 0.5f }, { 0.3f, 0.5f }, true },
    };

    std::vector<std::vector<float>> heard { original };
    std::vector<int> revisions { revisionNow () };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        window.chooseMode (edit.mode);
        EXPECT_EQ (window.cursorPanel ().getMode (), edit.mode) << "the panel's button chose the mode";
        EXPECT_EQ (box.getCursorMode (), edit.mode) << "the panel told the box";

        const auto from = window.inBox (edit.from.x, edit.from.y), to = window.inBox (edit.to.x, edit.to.y);
        EXPECT_TRUE (window.waveViewCovers (from)) << "the wave view lies over the point";
        EXPECT_EQ (window.hitAt (from), &box) << "yet the click reaches the cursor box";
        if (edit.withShift)
        {
            window.holdShift (true);
            EXPECT_TRUE (waitFor ([&] { return window.cursorPanel ().potentialsPanel.isVisible (); }))
                << "the panel shows the potential mode while Shift is held";
            EXPECT_FALSE (window.cursorPanel ().drawPanel.isVisible ());
            EXPECT_EQ (box.getCursorMode (), CursorComponent::potentialMode);
        }
        if (edit.from == edit.to)
            window.click (box, from);
        else
            window.stroke (box, from, to);
        if (edit.withShift)
        {
            window.holdShift (false);
            EXPECT_TRUE (waitFor ([&] { return window.cursorPanel ().drawPanel.isVisible (); }))
                << "releasing Shift brings back the chosen mode";
            EXPECT_FALSE (window.cursorPanel ().potentialsPanel.isVisible ());
            EXPECT_EQ (window.cursorPanel ().getMode (), edit.mode);
            EXPECT_EQ (box.getCursorMode (), edit.mode);
        }
        runMessageLoop (20);

        EXPECT_EQ (params.undoManager.getUndoDescription (), edit.transaction);
        EXPECT_EQ (revisionNow (), (revisions.back () + 1) % 256) << "the host records one step";
        heard.push_back (renderNote (*processor));
        revisions.push_back (revisionNow ());
        EXPECT_GT (relativeDifference (heard[heard.size () - 2], heard.back ()), 0.01) << "the edit is heard";
    }

    // The painted editor (the wave view's GL output is not part of a component snapshot).
    auto image = window.editor->createComponentSnapshot (window.editor->getLocalBounds ());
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

TEST (CursorToolsWindowTests, AWavePlacedThroughTheEditorLandsWhereTheClickAndItsSettingsSay)
{
    auto processor = makeProcessor ();
    auto& params = processor->getParams ();
    auto& source = params.source (0);
    const auto setPlain = [&] (const char* id, float value)
    {
        auto* parameter = params.state ().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    setPlain ("editInitOnly_I", 1.0f);
    setPlain ("autoSaveEdits_I", 1.0f);
    setPlain ("waveStretch_I", 0.5f); // neither stretch nor warp: a view position is an index position
    setPlain ("waveWarp_I", 0.5f);
    runMessageLoop (10);

    // The sample: a ramp of 301 points from 0.2 to 0.8, in 32-bit float, so that every value of it,
    // and every value between two of its points, is known: 0.2 + 0.6 × (its place in the ramp).
    constexpr int rampLength = 301;
    const auto ramp = [] (double place) { return 0.2 + 0.6 * place; };
    const auto file = juce::File (QV_TEST_OUTPUT_DIR).getChildFile ("ramp.wav");
    file.getParentDirectory ().createDirectory ();
    file.deleteFile ();
    {
        juce::AudioBuffer<float> samples (1, rampLength);
        for (int n = 0; n < rampLength; ++n)
            samples.setSample (0, n, (float)ramp ((double)n / (rampLength - 1)));
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat ().createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, rampLength));
    }

    juce::Desktop::setMousePosition ({ 1590, 1190 }); // off the window, as in the test above
    EditorWindow window (*processor);
    ASSERT_TRUE (window.settle (params));
    auto& box = window.box ();

    // WAVE chosen with the panel's button, the file dropped on its "Load" zone.
    window.chooseMode (CursorComponent::waveMode);
    ASSERT_EQ (box.getCursorMode (), CursorComponent::waveMode);
    auto& wavePanel = window.cursorPanel ().wavePanel;
    ASSERT_TRUE (wavePanel.isShowing ());
    wavePanel.dropZone.filesDropped ({ file.getFullPathName () }, 0, 0);
    runMessageLoop (20);
    ASSERT_NE (box.sampleSlot.getSample (), nullptr);
    ASSERT_EQ (box.sampleSlot.getSample ()->path, file.getFullPathName ());
    EXPECT_EQ (wavePanel.nameLabel.getText (), "ramp");
    params.undoManager.clearUndoHistory ();

    auto* revision = params.state ().getParameter (Params::editRevisionId);
    const auto revisionNow = [&] { return juce::roundToInt (revision->convertFrom0to1 (revision->getValue ())); };

    struct Case
    {
        const char* name;
        float width;        // "Width", 0.1..1 of the wave; 0: a one-point window
        float phaseDegrees; // "i-Phase"
        float x, y;         // the click, in fractions of the box: x from the left, y from the bottom
    };
    const Case cases[] = {
        { "centred on the click", 0.25f, 0.0f, 0.4f, 0.75f },
        { "kept inside at the right end", 0.25f, 0.0f, 0.97f, 0.6f },
        { "kept inside at the left end", 0.5f, 0.0f, 0.1f, 0.5f },
        { "imaginary part a quarter turn on", 0.1f, 90.0f, 0.5f, 0.4f },
        { "imaginary part most of a turn on", 0.5f, 300.0f, 0.55f, 0.3f },
        { "at the top, full height", 0.3f, 45.0f, 0.3f, 1.0f },
        { "one point", 0.0f, 0.0f, 0.62f, 0.8f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Points: the width's share of 512, halves to even; the parameter goes down to 0.1 (51 points),
        // so the box is handed the width of one point directly.
        int points = 1;
        if (c.width > 0.0f)
        {
            setPlain ("widthWave_I", c.width);
            points = (int)std::nearbyint (c.width * 512.0f);
        }
        else
            source.handles.widthWave_->deliver (1.0f / 512.0f);
        setPlain ("iPhaseWave_I", c.phaseDegrees);
        runMessageLoop (5);

        // The click on whole pixels, one off where the window's start would fall on a half.
        const auto w = box.getWidth (), h = box.getHeight ();
        auto px = juce::roundToInt (c.x * (float)w);
        const auto startFor = [&] (int atPx) { return (double)atPx / w * 512.0 - points * 0.5; };
        if (std::abs (startFor (px) - std::floor (startFor (px)) - 0.5) < 0.02)
            ++px;
        const auto py = juce::roundToInt ((1.0f - c.y) * (float)h);
        const auto g = (double)px / w;
        const auto y = 1.0 - (double)py / h;
        const auto start = juce::jlimit (0, 512 - points, (int)std::floor (startFor (px) + 0.5));
        const auto phase = std::fmod (c.phaseDegrees * 0.017453 / 6.2831855, 1.0);

        std::array<double, 512> real {}, imag {};
        if (points == 1)
            real[(size_t)start] = imag[(size_t)start] = y * ramp (g);
        for (int i = 0; points > 1 && i < points; ++i)
        {
            real[(size_t)(start + i)] = y * ramp ((double)i / (points - 1));
            imag[(size_t)(start + i)] = y * ramp (std::fmod ((double)i / points + phase, 1.0));
        }

        const auto before = source.initialWave.load ();
        const auto revisionBefore = revisionNow ();
        ASSERT_EQ (window.hitAt ({ (float)px, (float)py }), &box);
        window.click (box, { (float)px, (float)py });
        runMessageLoop (20);
        const auto after = source.initialWave.load ();
        ASSERT_NE (after, before);

        for (size_t i = 0; i < 512; ++i)
        {
            EXPECT_NEAR (after->frame (0)[i] - before->frame (0)[i], real[i], 2e-6) << "real " << i;
            EXPECT_NEAR (after->frame (1)[i] - before->frame (1)[i], imag[i], 2e-6) << "imaginary " << i;
        }
        EXPECT_EQ (params.undoManager.getUndoDescription (), "Edit Initial Wave I");
        EXPECT_EQ (revisionNow (), (revisionBefore + 1) % 256) << "the host records one step";
    }
}
