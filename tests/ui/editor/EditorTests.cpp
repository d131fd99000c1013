/*
 * Drives a real editor, built on a processor under a scoped config home, and checks its live
 * behaviour. It covers bounds after construction and resizing, the shared UI scale and fonts,
 * source and filter selection, the sliding modulation map, shift-listener dispatch and tool-info
 * text. Each test sets up the processor first, then creates the editor through makeEditor.
 * TearDown destroys the editor and resets the global scale to 1, so one test's shrinking cannot
 * reach the next. Clicks and cross-thread calls are followed by runMessageLoop because their
 * effects arrive on the message thread.
 */
#include "EditorTestSupport.h"

#include "core/Params.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/Theme.h"
#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

using Rect = juce::Rectangle<int>;

namespace
{
    class EditorTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Destroys the editor while its processor still exists, then restores the process-wide
            // scale that resizing changes.
            editor.reset();
            setUiScale (1.0f);
        }

        std::unique_ptr<QuiravelmontAudioProcessorEditor> makeEditor()
        {
            return std::make_unique<QuiravelmontAudioProcessorEditor> (processor);
        }

        // Declared first, so it outlives the processor and editor, which are destroyed in reverse
        // order of declaration.
        ScopedConfigHome home;
        QuiravelmontAudioProcessor processor;
        std::unique_ptr<QuiravelmontAudioProcessorEditor> editor;
    };

    // Recurses through every descendant, so a collapse anywhere in the tree is reported with its
    // name and dynamic type.
    void expectNoNegativeSizes (juce::Component& component)
    {
        EXPECT_GE (component.getWidth(), 0) << component.getName() << " " << typeid (component).name();
        EXPECT_GE (component.getHeight(), 0) << component.getName() << " " << typeid (component).name();
        for (auto* child : component.getChildren())
            expectNoNegativeSizes (*child);
    }

    // Logs each shift state it is told about, then runs an optional hook, which lets a test add or
    // remove listeners during dispatch.
    struct RecordingShiftListener : ShiftListener
    {
        void shiftChanged (bool down) override
        {
            calls.add (down);
            if (onCall)
                onCall();
        }
        juce::Array<bool> calls;
        std::function<void()> onCall;
    };
}

TEST_F (EditorTest, LaysOutTheShellAndBodyAtFullSize)
{
    editor = makeEditor();
    // A new editor opens at the 1035 x 770 base with scale 1, and the body gets the 690 left
    // between the two 40-high strips.
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 1035, 770));
    EXPECT_FLOAT_EQ (uiScale, 1.0f);
    EXPECT_EQ (editor->getHeader().getBounds(), Rect (0, 0, 1035, 40));
    EXPECT_EQ (editor->getMain().getBounds(), Rect (0, 40, 1035, 690));
    EXPECT_EQ (editor->getFooter().getBounds(), Rect (0, 730, 1035, 40));

    auto& body = editor->getMain();
    EXPECT_EQ (body.sourceSelector.getBounds(), Rect (400, 30, 44, 22));
    EXPECT_EQ (body.filterSelector.getBounds(), Rect (592, 30, 44, 22));
    for (auto* toggle : { &body.sourceEnableToggles[0], &body.sourceEnableToggles[1], &body.filterEnableToggles[0],
                          &body.filterEnableToggles[1] })
    {
        EXPECT_EQ (toggle->getY(), 56);
        EXPECT_EQ (toggle->getWidth(), 18);
    }
    EXPECT_EQ (body.filterPanels[0].getBounds(), Rect (651, 26, 195, 125));
    EXPECT_EQ (body.filterRouteSelector.getBounds(), Rect (656, 29, 26, 65));
    EXPECT_EQ (body.globalPanel.getBounds(), Rect (859, 26, 150, 125));
    EXPECT_EQ (body.entanglePanel.getBounds(), Rect (786, 351, 223, 148));
    EXPECT_EQ (body.modulationPanel.getBounds(), Rect (655, 491, 353, 168));
    // The map starts closed, below the body's 690 height, and hidden.
    EXPECT_EQ (body.modMap.getBounds(), Rect (390, 687, 254, 156));
    EXPECT_FALSE (body.modMap.isVisible());

    // The wave view lies over the shown panel's wave area.
    auto& panel = body.sourcePanels[(size_t) body.getShownSource()];
    // Compared in body coordinates, with the placeholder's bounds converted from the shown panel's
    // space.
    EXPECT_EQ (body.waveView.getBounds(), body.getLocalArea (&panel, panel.waveViewPlaceholder.getBounds()));
    // Being the last child means the wave view is painted over the panels.
    EXPECT_EQ (body.getIndexOfChildComponent (&body.waveView), body.getNumChildComponents() - 1) << "in front";

    EXPECT_EQ (editor->getFooter().versionLabel.getText(), "v1.0.0");
    EXPECT_EQ (editor->getFooter().versionLabel.getBounds(), Rect (927, 0, 100, 40));
}

TEST_F (EditorTest, ReducedSizeScalesEverythingAndTinySizesStayNonNegative)
{
    editor = makeEditor();
    // Resizing updates the global uiScale and headerHeight, which the layout and the rebuilt fonts
    // both read.
    editor->setSize (823, 612);
    EXPECT_NEAR (uiScale, 0.7948052f, 1e-6f);
    EXPECT_EQ (headerHeight, 32);
    EXPECT_EQ (editor->getMain().getBounds(), Rect (0, 32, 823, 548));
    EXPECT_EQ (editor->getMain().filterPanels[0].getBounds(), Rect (518, 21, 154, 99));
    EXPECT_EQ (editor->getMain().sourceSelector.getBounds(), Rect (318, 24, 35, 18));
    EXPECT_EQ (editor->getFooter().getBounds(), Rect (0, 580, 823, 32));
    // Captions take the rebuilt fonts.
    EXPECT_EQ (editor->getMain().sourceLabel.getFont().getHeight(), labelFont.getHeight());

    // Sizes down to 0 x 0, and a full-width strip only 5 high, must leave no component at any
    // depth with a negative size.
    for (const auto& size : { juce::Point<int> (20, 10), juce::Point<int> (1, 1), juce::Point<int> (0, 0), juce::Point<int> (1035, 5) })
    {
        editor->setSize (size.x, size.y);
        expectNoNegativeSizes (*editor);
    }
}

TEST_F (EditorTest, ASecondEditorRestoresTheSharedScale)
{
    // One editor shrinks the shared scale; a new full-size editor must not keep the small fonts.
    editor = makeEditor();
    editor->setSize (823, 612);
    ASSERT_LT (uiScale, 0.8f);

    // A separate processor gives an independent second editor while the first still holds the
    // shrunken scale.
    QuiravelmontAudioProcessor other;
    QuiravelmontAudioProcessorEditor second (other);
    EXPECT_FLOAT_EQ (uiScale, 1.0f);
    EXPECT_EQ (headerHeight, 40);
    EXPECT_EQ (second.getMain().sourceLabel.getFont().getHeight(), labelFont.getHeight());
    EXPECT_EQ (second.getHeader().getBounds(), Rect (0, 0, 1035, 40));

    // A move below the tolerance leaves fonts and metrics as they are but lays out again.
    second.setSize (1034, 770);
    // 1034 / 1035 is within the tolerance, so the scale stays at 1, yet the header still takes the
    // new width.
    EXPECT_FLOAT_EQ (uiScale, 1.0f);
    EXPECT_EQ (second.getHeader().getWidth(), 1034);
}

TEST_F (EditorTest, OpensOnTheSelectedSourceAndFilterA)
{
    // A selection set on the model before construction decides which source panel the editor shows
    // first.
    processor.getParams().setSelectedSource (1);
    editor = makeEditor();
    auto& body = editor->getMain();
    EXPECT_EQ (body.getShownSource(), 1);
    EXPECT_EQ (body.sourceSelector.getSelectedIndex(), 1);
    EXPECT_EQ (body.sourceSelector.lnf.accent, paletteGreen);
    EXPECT_TRUE (body.sourcePanels[1].isVisible());
    EXPECT_FALSE (body.sourcePanels[0].isVisible());
    EXPECT_EQ (body.getShownFilter(), 0);
    EXPECT_TRUE (body.filterPanels[0].isVisible());
    EXPECT_FALSE (body.filterPanels[1].isVisible());

    // Clicking "I" switches the shown source, the accent and the model's selection.
    body.sourceSelector.buttons[0]->triggerClick();
    // triggerClick posts the click asynchronously, so the loop must run before the effects can be
    // checked.
    runMessageLoop();
    EXPECT_EQ (body.getShownSource(), 0);
    EXPECT_EQ (processor.getParams().getSelectedSource(), 0);
    EXPECT_EQ (body.sourceSelector.lnf.accent, palettePink);
    EXPECT_TRUE (body.sourcePanels[0].isVisible());

    body.filterSelector.buttons[1]->triggerClick();
    runMessageLoop();
    EXPECT_TRUE (body.filterPanels[1].isVisible());
    EXPECT_FALSE (body.filterPanels[0].isVisible());
}

TEST_F (EditorTest, ModulationMapOpensSwitchesAndClosesByTarget)
{
    editor = makeEditor();
    auto& body = editor->getMain();
    const auto closedY = body.modMap.getY();

    // With false the map does not open; the call with 41 records it as the map target but also
    // leaves the map closed.
    body.showModMap (5, false);
    body.showModMap (41, true);
    EXPECT_FALSE (body.isModMapOpen()) << "no selection by the user, or no target, never opens";
    EXPECT_EQ (body.getMapTarget(), 41);

    body.showModMap (5, true);
    EXPECT_TRUE (body.isModMapOpen());
    EXPECT_TRUE (body.modMap.isVisible() && body.mapFrame.isVisible());
    // 700 ms lets the slide finish; an offset of 0 puts the map at the open y of 519.
    runMessageLoop (700);
    EXPECT_EQ (body.getSlideOffset(), 0.0f);
    EXPECT_EQ (body.modMap.getY(), 519);

    // Switching target while the map is open keeps it in place instead of sliding again.
    body.showModMap (7, true);
    EXPECT_TRUE (body.isModMapOpen()) << "another target switches without sliding";
    EXPECT_EQ (body.getMapTarget(), 7);
    EXPECT_EQ (body.modMap.getY(), 519);

    // A selection from another thread arrives through the message thread.
    std::thread other ([&] { body.modTargetSelected (7, true); });
    other.join();
    EXPECT_TRUE (body.isModMapOpen());
    runMessageLoop (100);
    EXPECT_FALSE (body.isModMapOpen()) << "the same target again closes";
    // After the closing slide, the map is back at its closed y and hidden.
    runMessageLoop (700);
    EXPECT_FALSE (body.modMap.isVisible());
    EXPECT_EQ (body.modMap.getY(), closedY);

    body.showModMap (9, true);
    runMessageLoop (700);
    // closeModMap closes whatever the target is, and the frame hides once its slide completes.
    body.closeModMap();
    EXPECT_FALSE (body.isModMapOpen());
    runMessageLoop (700);
    EXPECT_FALSE (body.mapFrame.isVisible());
}

TEST_F (EditorTest, ShiftListenersInRegistrationOrder)
{
    editor = makeEditor();
    RecordingShiftListener a, b, c;
    // The duplicate and the null are expected to be ignored, and removing the unregistered c is
    // harmless, so a is told only once per pass.
    editor->addShiftListener (&a);
    editor->addShiftListener (&a);
    editor->addShiftListener (nullptr);
    editor->addShiftListener (&b);
    editor->removeShiftListener (&c);

    juce::StringArray order;
    a.onCall = [&] {
        order.add ("a");
        editor->removeShiftListener (&b); // removed during the pass: not called
        editor->addShiftListener (&c);    // added during the pass: first told next time
    };
    b.onCall = [&] { order.add ("b"); };
    c.onCall = [&] { order.add ("c"); };
    // During the pass, b, removed by a's hook, is skipped, and c, added by it, waits for the next
    // pass, where it follows a.
    editor->callShiftListeners();
    EXPECT_EQ (order, juce::StringArray ("a"));
    EXPECT_EQ (a.calls.size(), 1);

    a.onCall = [&] { order.add ("a"); };
    editor->callShiftListeners();
    EXPECT_EQ (order, juce::StringArray ({ "a", "a", "c" }));

    juce::Component::SafePointer<juce::Component> pointer (editor.get());
    // Yields the editor only while the pointer refers to a live editor; any other component type,
    // or a deleted editor, gives nullptr.
    EXPECT_EQ (QuiravelmontAudioProcessorEditor::getEditorFromSafePointer (pointer), editor.get());
    juce::Component notAnEditor;
    EXPECT_EQ (QuiravelmontAudioProcessorEditor::getEditorFromSafePointer (&notAnEditor), nullptr);
    editor.reset();
    EXPECT_EQ (QuiravelmontAudioProcessorEditor::getEditorFromSafePointer (pointer), nullptr);
}

TEST_F (EditorTest, ToolInfoTextForControlsWithAndWithoutSliders)
{
    editor = makeEditor();
    auto& gain = editor->getHeader().gainBox.slider;
    const auto gainText = ToolInfoComponent::describeComponent (&gain);
    // The text is the parameter's name in brackets, its description, then " : " and the current
    // value as the slider formats it.
    EXPECT_EQ (gainText, "(Main Gain) Main gain of the device : " + gain.getTextFromValue (gain.getValue()));
    auto* parameter = processor.getParams().state().getParameter ("mainGain_");
    EXPECT_TRUE (gainText.endsWith (parameter->getCurrentValueAsText())) << gainText;

    // A child of the slider (its text box) finds both through its parents.
    if (auto* child = gain.getChildComponent (0))
    {
        // The slider's child text box climbs to its parent slider and gets the same text.
        EXPECT_EQ (ToolInfoComponent::describeComponent (child), gainText);
    }

    auto& toggle = editor->getMain().sourceEnableToggles[0];
    // For this toggle the expected text is the name and description only, with no value part.
    EXPECT_EQ (ToolInfoComponent::describeComponent (&toggle),
               "(Enable Source I) Enables Source I for sound and runs the simulation");

    juce::Component holder;
    juce::Slider bare;
    holder.addAndMakeVisible (bare);
    // A slider tied to no parameter, and a null component, both describe as empty.
    EXPECT_EQ (ToolInfoComponent::describeComponent (&bare), "");
    EXPECT_EQ (ToolInfoComponent::describeComponent (nullptr), "");
}
