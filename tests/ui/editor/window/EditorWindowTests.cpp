/*
 * Opens the real editor in a desktop window and checks it as a user would meet it: its fitted
 * size, the colours it draws, the repaints it asks for, and what clicks and keys sent through the
 * window's peer do to parameters, the map and the preset list. The fixture builds a processor and
 * an editor for each test and puts the editor inside a RepaintRecorder. It adds that window to the
 * desktop and waits until the params report the editor as showing. RepaintRecorder counts paint
 * calls and sums the clip area of each, so a test can assert that nothing, or only a small region,
 * was repainted. A last test puts a lights component alone in such a window to measure its
 * repaints in silence and while lit.
 */
#include "../EditorTestSupport.h"

#include "core/Params.h"
#include "ui/controls/ModButton.h"
#include "ui/controls/Theme.h"
#include "ui/editor/LightsComponent.h"
#include "ui/editor/QuiravelmontAudioProcessorEditor.h"
#include "ui/editor/ScreenFit.h"

#include <typeinfo>

// Called by main before any test, and again in SetUp after the window reaches the desktop.
void ignoreXErrors();

namespace
{
    // The window's top-level component: it follows the editor's size and records every area the
    // window repaints (its paintOverChildren sees the clip of each repaint).
    class RepaintRecorder : public juce::Component
    {
    public:
        // The only child added in this file is the single content component (the editor or the
        // lights), so the window takes its size whenever that child resizes.
        void childBoundsChanged (juce::Component* child) override
        {
            if (child != nullptr)
                setSize (child->getWidth(), child->getHeight());
        }

        void paintOverChildren (juce::Graphics& g) override
        {
            // The window can merge several repaint requests into one paint call, so paints counts
            // calls, not requests.
            ++paints;
            area += clippedArea (g);
        }

        // The area of the clip region itself. A busy machine paints late, and the window then
        // merges the areas of several repaints into one region: its bounding box would count the
        // space between them, which nobody asked to repaint.
        static juce::int64 clippedArea (juce::Graphics& g)
        {
            // The clip is sampled on a 2-pixel grid, and a cell that touches the region counts
            // whole; at the edges the result can exceed the exact area by up to a cell.
            constexpr int cell = 2;
            const auto bounds = g.getClipBounds();
            juce::int64 cells = 0;
            for (int y = bounds.getY(); y < bounds.getBottom(); y += cell)
                for (int x = bounds.getX(); x < bounds.getRight(); x += cell)
                    if (g.clipRegionIntersects ({ x, y, cell, cell }))
                        ++cells;
            // For example, a clip of two 4×4 rectangles at (0,0) and (20,0) has bounds of 24×4 =
            // 96 px². Only 8 cells intersect it, so the result is 8 × 4 = 32.
            return cells * cell * cell;
        }

        // Called once the window has settled, so the counts cover only what follows.
        void reset()
        {
            paints = 0;
            area = 0;
        }

        int paints = 0;
        juce::int64 area = 0;
    };

    // Runs the message loop in 20 ms slices so that timers and async updates make progress between
    // polls. It returns the condition's last value, so false means it still failed after about
    // `milliseconds`.
    bool waitFor (std::function<bool()> condition, int milliseconds = 3000)
    {
        for (int waited = 0; waited < milliseconds && ! condition(); waited += 20)
            runMessageLoop (20);
        return condition();
    }

    // Sum of the absolute RGB differences, ignoring alpha: 0 for equal colours, at most 765.
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    }

    // Counts the pixels of `area`, given in image coordinates, whose distance to `colour` is
    // strictly below `tolerance`.
    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (distance (image.getPixelAt (x, y), colour) < tolerance)
                    ++count;
        return count;
    }

    class EditorWindowTest : public ::testing::Test
    {
    protected:
        // The window is sized to the editor before it reaches the desktop. Waiting for
        // isEditorShowing, then 300 ms more, lets the first layout and paints settle before any
        // test measures anything.
        void SetUp() override
        {
            editor = std::make_unique<QuiravelmontAudioProcessorEditor> (processor);
            window.addAndMakeVisible (*editor);
            window.setBounds (editor->getBounds());
            window.addToDesktop (0);
            ignoreXErrors(); // the framework has opened the display by now
            window.setVisible (true);
            ASSERT_TRUE (waitFor ([this] { return processor.getParams().isEditorShowing(); })) << "the editor never showed";
            runMessageLoop (300);
        }

        void TearDown() override
        {
            // The editor is destroyed first, while its parent window still exists. setUiScale(1)
            // undoes any scale a test changed, so the next test starts at 1.
            editor.reset();
            window.removeFromDesktop();
            setUiScale (1.0f);
        }

        // Renders the editor and its children at scale 1, in editor-local coordinates, the same
        // space the tests' inEditor areas use.
        juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

        // Mouse and keys as the window system delivers them: to the window's peer, which finds the
        // component under the mouse and the one with the keyboard focus itself.
        void mouse (juce::Point<int> inWindow, bool buttonDown)
        {
            // Keeps the current keyboard modifiers but drops the mouse buttons, so a move or a
            // release is sent unless buttonDown adds the left button.
            auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
            if (buttonDown)
                mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
            // Going through the peer rather than a component means hit testing, focus and modal
            // handling all run as they do for real input.
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(), mods,
                                                juce::MouseInputSource::defaultPressure,
                                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
            runMessageLoop (5);
        }

        // A move, a press and a release at one point; the move puts the mouse over the point
        // before the press arrives.
        void click (juce::Point<int> inWindow)
        {
            mouse (inWindow, false);
            mouse (inWindow, true);
            mouse (inWindow, false);
        }

        void pressKey (const juce::KeyPress& key)
        {
            auto* peer = window.getPeer();
            peer->handleKeyUpOrDown (true);
            peer->handleKeyPress (key);
            peer->handleKeyUpOrDown (false);
            // The 20 ms loop lets any async reaction to the keys happen before the caller reads
            // values.
            runMessageLoop (20);
        }

        // The centre of c in window coordinates, as mouse() and getComponentAt expect.
        juce::Point<int> centreInWindow (juce::Component& c) { return window.getLocalPoint (&c, c.getLocalBounds().getCentre()); }

        juce::File outputFile (const juce::String& name) const
        {
            // QV_TEST_OUTPUT_DIR comes from the build. The folder is created on demand, so the
            // first run finds it.
            auto folder = juce::File (QV_TEST_OUTPUT_DIR);
            folder.createDirectory();
            return folder.getChildFile (name);
        }

        // Members are built in this order and destroyed in reverse: home outlives the processor,
        // and the processor outlives the window and the editor built on it.
        ScopedConfigHome home;
        QuiravelmontAudioProcessor processor;
        RepaintRecorder window;
        std::unique_ptr<QuiravelmontAudioProcessorEditor> editor;
    };
}

TEST_F (EditorWindowTest, FitsTheScreenAndDrawsTheAccentsAndTheMap)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto work = display->userArea;
    // The size fitted to the primary display's work area, or the plain 1035×770 when fittedSize
    // returns no value.
    const auto expected = ScreenFit::fittedSize (work.getWidth(), work.getHeight(), 1035, 770, false)
                              .value_or (juce::Point<int> (1035, 770));
    EXPECT_EQ (editor->getWidth(), expected.x);
    EXPECT_EQ (editor->getHeight(), expected.y);
    // Whatever the display, the editor takes at most 90% of the work area each way, plus one pixel
    // for rounding.
    EXPECT_LE (editor->getWidth(), juce::roundToInt (0.9f * (float) work.getWidth()) + 1);
    EXPECT_LE (editor->getHeight(), juce::roundToInt (0.9f * (float) work.getHeight()) + 1);
    // On a 1280×680 work area the bounds are exact. The height is 0.9 × 680 = 612, and the width
    // keeps the 1035:770 ratio: 612 × 1035 / 770 ≈ 822.6, so 823.
    if (work.getWidth() == 1280 && work.getHeight() == 680)
    {
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 823, 612));
    }

    auto& body = editor->getMain();
    const auto inEditor = [&] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };

    // The enable lamps carry each source's accent: pink for I (enabled from the start), green for
    // II once it is enabled.
    auto& params = processor.getParams();
    params.state().getParameter ("enabledSource_I")->setValueNotifyingHost (1.0f);
    params.state().getParameter ("enabledSource_II")->setValueNotifyingHost (1.0f);
    // A real click on the second selector button, so the UI switches to source II, not only a
    // parameter.
    body.sourceSelector.buttons[1]->triggerClick();
    runMessageLoop (200);
    const auto shot = snapshot();
    const auto lampI = inEditor (body.sourceEnableToggles[0]), lampII = inEditor (body.sourceEnableToggles[1]);
    // A lamp needs more than 4 pixels within 60 of its own accent and none within 40 of the other,
    // so the accents are not mixed.
    EXPECT_GT (countNear (shot, lampI, palettePink, 60), 4) << lampI.toString();
    EXPECT_EQ (countNear (shot, lampI, paletteGreen, 40), 0);
    EXPECT_GT (countNear (shot, lampII, paletteGreen, 60), 4) << lampII.toString();
    EXPECT_EQ (countNear (shot, lampII, palettePink, 40), 0);
    EXPECT_EQ (body.getShownSource(), 1);

    // The map's frame: its bezel lies where the layout puts the frame, and only while it is open.
    const auto frame = inEditor (body.mapFrame);
    // Taken while the map is closed, so the bezel pixel can be compared with what was there
    // before.
    const auto closedShot = snapshot();
    body.showModMap (3, true);
    // A slide offset of 0 marks the end of the map's slide-in.
    ASSERT_TRUE (waitFor ([&] { return body.getSlideOffset() == 0.0f; }));
    runMessageLoop (100);
    const auto openShot = snapshot();
    const auto openFrame = inEditor (body.mapFrame);
    EXPECT_EQ (openFrame.getX(), frame.getX());
    // Once open, the frame keeps its x but sits higher than in the closed layout.
    EXPECT_LT (openFrame.getY(), frame.getY());
    // f scales a 794×533 box to fit inside the open frame. The bezel point is at the frame's
    // centre x, and below the frame's top by the vertical margin left by that fit plus 14 scaled
    // units. For example, a 397×300 frame gives f = min(0.5, 0.563) = 0.5, a margin of (300 −
    // 266.5) / 2 = 16.75, plus 7: 23.75, rounded to 24 px down.
    const auto f = std::min ((float) openFrame.getWidth() / 794.0f, (float) openFrame.getHeight() / 533.0f);
    const juce::Point<int> bezel (openFrame.getCentreX(),
                                  openFrame.getY() + juce::roundToInt (((float) openFrame.getHeight() - 533.0f * f) / 2.0f + 14.0f * f));
    const auto bezelColour = openShot.getPixelAt (bezel.x, bezel.y);
    // The pixel must change by more than 40 when the map opens and must not be near black, so
    // something bright is drawn there only while the map is open.
    EXPECT_GT (distance (bezelColour, closedShot.getPixelAt (bezel.x, bezel.y)), 40)
        << bezelColour.toDisplayString (true) << " at " << bezel.toString();
    EXPECT_GT (bezelColour.getBrightness(), 0.15f);

    // The open snapshot is kept as a PNG for a person to look at. The size check only shows that a
    // real image was written, not an empty file.
    const auto file = outputFile ("editor-window.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (openShot, out);
    // Flushed before getSize, so the size counts every byte written.
    out.flush();
    EXPECT_GT (file.getSize(), 10000);
}

TEST_F (EditorWindowTest, ShowingStateReachesParamsOncePerChange)
{
    auto& params = processor.getParams();
    int pushes = 0;
    // Counts the calls on the filterRoute_ handle. addCallback returns the function that removes
    // the callback, which is called at the end.
    const auto unsubscribe = params.handles.filterRoute_->addCallback ([&pushes] (int) { ++pushes; });

    runMessageLoop (300);
    // After SetUp has settled, nothing fires while nothing changes.
    EXPECT_EQ (pushes, 0) << "a steady window reports nothing";

    window.setVisible (false);
    ASSERT_TRUE (waitFor ([&] { return ! params.isEditorShowing(); }));
    runMessageLoop (300);
    window.setVisible (true);
    ASSERT_TRUE (waitFor ([&] { return params.isEditorShowing(); }));
    runMessageLoop (300);
    EXPECT_EQ (pushes, 1) << "one push for the one show";

    // Destroying the editor alone, with the window still on the desktop, must clear the showing
    // state.
    editor.reset();
    EXPECT_FALSE (params.isEditorShowing());
    // Removed before `pushes` goes out of scope, so no later push reaches the lambda that holds a
    // reference to it.
    unsubscribe();
}

TEST_F (EditorWindowTest, AnIdleEditorRepaintsNothing)
{
    // The first second lets start-up animations and pending paints finish before the recorder is
    // cleared.
    runMessageLoop (1000);
    window.reset();
    runMessageLoop (1000);
    // The painted area is what is checked; the paint count is only printed to help read a failure.
    EXPECT_EQ (window.area, 0) << window.paints << " repaints in a second of silence";

    // The recorder does see repaints when something changes.
    editor->getMain().showFilter (1);
    runMessageLoop (200);
    EXPECT_GT (window.paints, 0);
}

TEST_F (EditorWindowTest, KeysAfterAClickOnAControlWithoutKeysChangeNothing)
{
    // Every value box a click can reach in the window as it opens, then a toggle, a radio button and
    // last a modulation button (its click opens the map).
    auto& body = editor->getMain();
    std::vector<juce::Component*> clicked;
    // A control counts only if it is showing and the window's hit test at its centre lands on it
    // or on one of its children, so covered or hidden controls are skipped.
    const auto reachable = [this] (juce::Component& c) {
        auto* hit = window.getComponentAt (centreInWindow (c));
        return c.isShowing() && (hit == &c || c.isParentOf (hit));
    };
    // Walks the whole tree; the click target of each float or int ControlBox is the slider inside
    // it.
    std::function<void (juce::Component&)> collectValueBoxes = [&] (juce::Component& c) {
        juce::Slider* slider = nullptr;
        if (auto* box = dynamic_cast<ControlBox<float>*> (&c))
            slider = &box->slider;
        else if (auto* intBox = dynamic_cast<ControlBox<int>*> (&c))
            slider = &intBox->slider;
        if (slider != nullptr && reachable (*slider))
            clicked.push_back (slider);
        for (auto* child : c.getChildren())
            collectValueBoxes (*child);
    };
    collectValueBoxes (*editor);
    // At least 10 value boxes must be reachable, so a layout that hides most of them fails here
    // instead of passing with few clicks.
    ASSERT_GE (clicked.size(), 10u);

    // Depth-first, in child order; returns the first reachable ModButton, or null if there is
    // none.
    std::function<ModButton* (juce::Component&)> firstModButton = [&] (juce::Component& c) -> ModButton* {
        if (auto* button = dynamic_cast<ModButton*> (&c); button != nullptr && reachable (*button))
            return button;
        for (auto* child : c.getChildren())
            if (auto* found = firstModButton (*child))
                return found;
        return nullptr;
    };
    auto* modButton = firstModButton (body);
    ASSERT_NE (modButton, nullptr);
    // The order matters: the mod button comes last, because the check after the loop expects its
    // click to have left the map open.
    for (auto* control : std::initializer_list<juce::Component*> { &body.sourceEnableToggles[1], body.filterSelector.buttons[1], modButton })
    {
        ASSERT_TRUE (reachable (*control)) << typeid (*control).name();
        clicked.push_back (control);
    }

    auto& params = processor.getParams();
    // The normalised value of every processor parameter, in parameter order, for an exact
    // before-and-after comparison.
    const auto values = [this] {
        std::vector<float> v;
        for (auto* parameter : processor.getParameters())
            v.push_back (parameter->getValue());
        return v;
    };
    // Return and space are sent with their characters; the arrow keys are sent with none.
    const juce::KeyPress keys[] = { juce::KeyPress (juce::KeyPress::returnKey, {}, '\r'),
                                    juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '),
                                    juce::KeyPress (juce::KeyPress::upKey), juce::KeyPress (juce::KeyPress::downKey) };

    for (auto* control : clicked)
    {
        auto* tooltip = dynamic_cast<juce::SettableTooltipClient*> (control);
        // The trace names the control's type and its tooltip, if it has one, so a failure shows
        // which click led to it.
        SCOPED_TRACE (typeid (*control).name() + (": " + (tooltip != nullptr ? tooltip->getTooltip() : juce::String()).toStdString()));
        click (centreInWindow (*control));
        runMessageLoop (100);
        const auto before = values();
        // The map state and the selected target are read after the click, so only the keys are
        // judged: a mod button's click may open the map, but its keys may not change it.
        const auto mapOpen = body.isModMapOpen();
        const auto selectedTarget = params.modulatorParams.getSelectedTarget();

        for (const auto& key : keys)
            pressKey (key);
        runMessageLoop (100);

        EXPECT_EQ (values(), before);
        EXPECT_EQ (body.isModMapOpen(), mapOpen);
        EXPECT_EQ (params.modulatorParams.getSelectedTarget(), selectedTarget);
        // No component may hold the keyboard focus after the click, or later keys could reach it.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            ADD_FAILURE() << "the keyboard focus went to a " << typeid (*focused).name();
    }
    EXPECT_TRUE (body.isModMapOpen()) << "the last click opened the map";
}

TEST_F (EditorWindowTest, DeleteAfterTheListWasOpenedAndClosedDeletesTheLoadedPreset)
{
    auto& manager = *processor.getParams().presetManager;
    auto& bar = editor->getHeader().presetsBar;
    // A preset is saved in the user folder, then selected through the combo so that it becomes the
    // loaded one.
    const auto file = manager.getUserFolder().getChildFile ("Doomed" + PresetManager::getFileExtension());
    manager.savePreset (file);
    // refreshAll makes the combo include the new file before it is looked up by its text.
    bar.refreshAll();
    auto& list = bar.presetSelector.combo;
    list.setSelectedItemIndex (itemTexts (list).indexOf ("Doomed"), juce::sendNotificationSync);
    ASSERT_EQ (manager.getCurrentPreset(), "Doomed");
    ASSERT_EQ (list.getText(), "Doomed");

    // The list opens on a click and closes on a click beside it, without a choice.
    click (centreInWindow (list));
    // An open popup list is modal, so a nonzero modal count shows that it opened.
    ASSERT_TRUE (waitFor ([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; })) << "the list never opened";
    // A click on the title label, beside the list, closes it without a choice.
    click (centreInWindow (bar.titleLabel));
    // Both the modal count and isPopupActive must drop, so the popup is fully gone before Delete
    // is clicked.
    ASSERT_TRUE (waitFor ([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0 && ! list.isPopupActive(); }))
        << "the list never closed";
    EXPECT_EQ (manager.getCurrentPreset(), "Doomed") << "nothing was chosen";

    // Delete asks about the loaded preset and deletes it on "Delete".
    click (centreInWindow (bar.deleteButton));
    juce::AlertWindow* question = nullptr;
    // The question is its own desktop window. Each poll scans every desktop component for an
    // AlertWindow and keeps the last one found.
    ASSERT_TRUE (waitFor ([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                question = alert;
        return question != nullptr;
    })) << "Delete asked nothing";
    EXPECT_EQ (question->getName(), "Delete Preset");
    EXPECT_TRUE (file.existsAsFile()) << "nothing is deleted before the answer";

    // The wait allows the file to be removed some time after the button click returns.
    question->triggerButtonClick ("Delete");
    ASSERT_TRUE (waitFor ([&] { return ! file.existsAsFile(); })) << "the loaded preset was not deleted";
    // Deleting the loaded preset leaves no current preset and removes its entry from the list.
    EXPECT_EQ (manager.getCurrentPreset(), "");
    EXPECT_FALSE (itemTexts (list).contains ("Doomed"));
}

TEST (LightsWindowTest, RepaintOnlyTheirGlowsAndNothingInSilence)
{
    ScopedConfigHome home;
    QuiravelmontAudioProcessor processor;
    // Lets the processor's start-up work on the message thread finish before the lights component
    // is built.
    runMessageLoop();
    auto& source = processor.getParams().source (0);

    RepaintRecorder window;
    // Lights for source 0, in a window of their own sized 1035×690.
    LightsComponent lights (source, 0);
    lights.setBounds (0, 0, 1035, 690);
    window.addAndMakeVisible (lights);
    window.setBounds (lights.getBounds());
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (waitFor ([&] { return window.isShowing(); }));
    runMessageLoop (300);

    // Running in silence: nothing to draw, so nothing is repainted.
    lights.setActive (true);
    runMessageLoop (200);
    window.reset();
    runMessageLoop (1000);
    EXPECT_EQ (window.paints, 0);

    // Lit: each repaint stays within the glows of the lights.
    source.outputLevel.store (0.5f);
    window.reset();
    runMessageLoop (1000);
    EXPECT_GT (window.paints, 10);
    juce::Rectangle<int> glows;
    // glows is the bounding box of all light areas. The average clip area per paint must stay
    // under half of it, so the repaints cover the lights rather than the whole box.
    for (int k = 0; k < LightsComponent::numLights; ++k)
        glows = glows.getUnion (lights.lightArea (k));
    EXPECT_LT ((double) window.area / window.paints, 0.5 * glows.getWidth() * glows.getHeight())
        << "average repainted area per frame";

    // Silence again: once the last light has faded (about 2 s), the repaints stop.
    source.outputLevel.store (0.0f);
    // 2600 ms covers the fade of about 2 s with margin before the half second of counting.
    runMessageLoop (2600);
    window.reset();
    runMessageLoop (500);
    EXPECT_EQ (window.paints, 0);
    // The window is a local here, with no TearDown to remove it, so it is taken off the desktop by
    // hand.
    window.removeFromDesktop();
}
