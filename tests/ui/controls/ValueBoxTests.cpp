/*
 * Tests ControlBox and LCDBox. Each wraps a ControlRanged slider that attaches to a parameter of
 * the test processor's state by ID, shows that parameter's text and turns mouse gestures into undo
 * transactions. flushToUndo closes the pending transaction, so the number of steps a gesture made
 * can be counted. Layout checks run at fixed UI scales and compare bounds with the theme metrics
 * at that scale.
 */
#include "ControlTestFixture.h"

#include "ui/controls/ControlKnob.h"
#include "ui/controls/LCDBox.h"

namespace
{
    // The text the slider would show for its current value: the bound parameter's formatting, or
    // the unbound default.
    juce::String shownText (juce::Slider& slider) { return slider.getTextFromValue (slider.getValue()); }

    void wheel (juce::Slider& slider, float dx, float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        // Only the deltas are set; every other wheel detail stays zero.
        slider.mouseWheelMove (mouseEventAt (slider, { 5.0f, 5.0f }), details);
    }

    // As the parameter state's timer does between gestures.
    void wheelAndFlush (ControlTestProcessor& processor, juce::Slider& slider, float dx, float dy)
    {
        wheel (slider, dx, dy);
        processor.flushToUndo();
    }
}

TEST (ControlBox, ShowsTheParameterTextAndReturnsToItsDefault)
{
    ControlTestProcessor processor;
    ControlBox<float> box;
    // setLabel takes the caption text, whether the caption is shown, the tooltip and the tint.
    box.setLabel ("Voices", true, "(Voices) how many", palettePink);
    box.attach (processor.state, "voices");

    EXPECT_EQ (shownText (box.slider), "3 voices");
    EXPECT_EQ (box.slider.getTooltip(), "(Voices) how many");
    EXPECT_TRUE (box.slider.isDoubleClickReturnEnabled());
    // The double-click return value is the parameter's default: 3 for voices. Reattaching to gain
    // replaces it with gain's default, 0.25.
    EXPECT_EQ (box.slider.getDoubleClickReturnValue(), 3.0);

    box.attach (processor.state, "gain");
    EXPECT_EQ (box.slider.getDoubleClickReturnValue(), 0.25);

    // Alt-click is a gesture back to the default: one undo step.
    box.setBounds (0, 0, 80, 60);
    processor.setValue ("gain", 0.8f);
    processor.flushToUndo();
    // Clearing the history after the flush means the single transaction counted below is the
    // alt-click's own.
    processor.undoManager.clearUndoHistory();
    clickWithMouse (box.slider, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (processor.value ("gain"), 0.25f);
    EXPECT_EQ (countUndoTransactions (processor), 1);
    // After the count, gain reads 0.8 again, so counting has walked the alt-click back off the
    // undo history.
    EXPECT_FLOAT_EQ (processor.value ("gain"), 0.8f);
}

TEST (ControlBox, VerticalDragIsOneUndoableGestureAndHostChangesArrive)
{
    ControlTestProcessor processor;
    ControlBox<float> box;
    box.setLabel ("Gain", true, {}, palettePink);
    box.attach (processor.state, "gain");
    box.setBounds (0, 0, 80, 60);

    // 410 pixels sweep the whole range: 41 up adds a tenth.
    dragWithMouse (box.slider, 0.0f, -41.0f);
    EXPECT_NEAR (processor.value ("gain"), 0.35f, 0.01f);
    // Gain is shown with two decimals and a " u" suffix, matching the parameter's value.
    EXPECT_EQ (shownText (box.slider), juce::String (processor.value ("gain"), 2) + " u");
    EXPECT_EQ (countUndoTransactions (processor), 1);
    EXPECT_FLOAT_EQ (processor.value ("gain"), 0.25f);

    // A change from the host thread reaches the slider only after the message loop runs, which is
    // why runMessageLoop comes before the checks.
    setFromHostThread (processor, "gain", 0.7f);
    runMessageLoop();
    EXPECT_NEAR (box.slider.getValue(), 0.7, 1.0e-6);
    EXPECT_EQ (shownText (box.slider), "0.70 u");
}

TEST (ControlBox, UnknownIdLeavesTheBoxUnboundAndSilent)
{
    ControlTestProcessor processor;
    ControlBox<float> box;
    box.attach (processor.state, "gain");
    // Attaching to an unknown ID drops the earlier gain binding; it does not keep it.
    box.attach (processor.state, "noSuchParameter");
    EXPECT_EQ (box.slider.parameter, nullptr);
    EXPECT_EQ (box.slider.attachment, nullptr);

    // While unbound, moving the slider reaches no parameter, so gain keeps its 0.25 default.
    box.slider.setValue (1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.value ("gain"), 0.25f);
    EXPECT_EQ (shownText (box.slider), "1.000") << "unbound float boxes show three decimals";

    ControlBox<int> intBox;
    intBox.slider.setValue (2.6, juce::dontSendNotification);
    // An unbound int box rounds for display, so 2.6 shows as 3.
    EXPECT_EQ (shownText (intBox.slider), "3");
}

TEST (ControlRanged, WheelStepsWholeChoices)
{
    ControlTestProcessor processor;
    ControlKnob<int> knob;
    knob.slider.attach (processor.state, "mode");
    ASSERT_TRUE (knob.slider.isChoice);
    // The mode parameter is a choice parameter with default 2; the steps below show its top value
    // is 4.
    EXPECT_EQ (knob.slider.getValue(), 2.0);

    wheelAndFlush (processor, knob.slider, 0.0f, 0.2f);
    EXPECT_EQ (processor.value ("mode"), 3.0f);
    wheelAndFlush (processor, knob.slider, 0.0f, 0.2f);
    wheelAndFlush (processor, knob.slider, 0.0f, 0.2f);
    // From 3, the next two steps clamp at 4, the top choice.
    EXPECT_EQ (processor.value ("mode"), 4.0f) << "stays at the top";
    wheelAndFlush (processor, knob.slider, 0.3f, 0.0f);
    EXPECT_EQ (processor.value ("mode"), 4.0f) << "a horizontal wheel does nothing";
    // Of the six steps down from 4, the first four reach 0 and the last two are clamped.
    for (int i = 0; i < 6; ++i)
        wheelAndFlush (processor, knob.slider, 0.0f, -0.2f);
    EXPECT_EQ (processor.value ("mode"), 0.0f) << "stays at the bottom";

    // Each wheel step is its own undo step (two up, then four that moved down).
    EXPECT_EQ (countUndoTransactions (processor), 6);
    // With all six steps undone, mode is back at its default of 2.
    EXPECT_EQ (processor.value ("mode"), 2.0f);
}

TEST (ControlBox, FieldSizesAndLayout)
{
    {
        ScopedUiScale half (0.5f);
        ControlBox<float> box;
        box.updateTextBoxSize();
        // At scale 0.5 the default field is 25 x 13, the 0.5 row's text-box width and row height.
        EXPECT_EQ (box.slider.getTextBoxWidth(), 25);
        EXPECT_EQ (box.slider.getTextBoxHeight(), 13);
        box.setTextBoxSize (40, 17);
        // setTextBoxSize takes sizes at scale 1 and scales them, so 40 x 17 becomes 20 wide here.
        EXPECT_EQ (box.slider.getTextBoxWidth(), 20);
        EXPECT_EQ (box.slider.getTextBoxHeight(), 8) << "8.5 rounds to even";

        LCDBox<float> lcd;
        lcd.updateTextBoxSize();
        // An LCD box defaults to the LCD metrics, 40 x 17 at scale 1, which are halved here.
        EXPECT_EQ (lcd.slider.getTextBoxWidth(), 20);
        EXPECT_EQ (lcd.slider.getTextBoxHeight(), 8);
    }

    ControlBox<float> box;
    box.setLabel ("Gain", true, {}, palettePink);
    const auto captionWidth = box.caption.getPreferredWidth();
    // The preferred height at scale 1 is the row height 26, plus the caption 16, plus the gap 4.
    // The preferred width is the larger of the text-box width 50 and the caption's preferred
    // width.
    EXPECT_EQ (box.getPreferredHeight(), 26 + 16 + 4);
    EXPECT_EQ (box.getPreferredWidth(), juce::jmax (50, captionWidth));
    box.setBounds (0, 0, 100, 60);
    // The caption and gap take the top 20 pixels. The 50 x 26 field is centred in the 40 pixels
    // left, at y 20 + 7 = 27, and at x 25 across the width of 100.
    EXPECT_EQ (box.slider.getBounds(), juce::Rectangle<int> (25, 27, 50, 26));
    EXPECT_EQ (box.caption.getBounds(), juce::Rectangle<int> (50 - captionWidth / 2, 0, captionWidth, 16));

    // An empty caption takes no room in the layout but still counts in the preferred height.
    ControlBox<float> bare;
    bare.setLabel ({}, true, {}, palettePink);
    bare.setBounds (0, 0, 100, 60);
    // With no caption shown, the field is centred in the full 60-pixel height: (60 - 26) / 2 = 17.
    EXPECT_EQ (bare.slider.getBounds(), juce::Rectangle<int> (25, 17, 50, 26));
    EXPECT_EQ (bare.getPreferredHeight(), 26 + 16 + 4);

    LCDBox<float> lcd;
    lcd.setLabel ("Depth", true, {}, paletteBlush);
    EXPECT_EQ (lcd.getPreferredHeight(), 26 + 13);
    lcd.setBounds (0, 0, 60, 30);
    // The LCD caption row is 13 high, so the 40 x 17 field starts at y 13 and is centred at x (60
    // - 40) / 2 = 10.
    EXPECT_EQ (lcd.slider.getBounds(), juce::Rectangle<int> (10, 13, 40, 17)) << "no gap under an LCD caption";
}

TEST (ControlBox, TooNarrowFieldDrawsNothing)
{
    ControlBox<float> box;
    juce::Label label ({}, "12");
    label.setSize (2, 20);
    juce::Image image (juce::Image::ARGB, 2, 20, true);
    juce::Graphics g (image);
    // The label is drawn straight through the box's look-and-feel. A field only 2 pixels wide gets
    // no text.
    box.lnf.drawLabel (g, label);
    EXPECT_TRUE (isBlank (image));
}

TEST (LCDBox, LevelBarExtents)
{
    setUiScale (1.0f);
    // levelBar is called on a standalone look-and-feel, after the scale has been set to 1 for the
    // margins the cases assume.
    const LCDBox<float>::LNF lnf;
    struct Case
    {
        double value, minimum, maximum;
        juce::Rectangle<float> bar;
    };
    // A 40 x 17 field at scale 1: margins 5, bar 1 pixel thick at y 15, span 30.
    const Case cases[] = {
        { 0.0, -1.0, 1.0, {} },
        { 0.5, -1.0, 1.0, { 20.0f, 15.0f, 7.5f, 1.0f } },
        { -1.0, -1.0, 1.0, { 5.0f, 15.0f, 15.0f, 1.0f } },
        { 2.0, -1.0, 1.0, { 20.0f, 15.0f, 15.0f, 1.0f } },
        { 0.25, 0.0, 1.0, { 5.0f, 15.0f, 7.5f, 1.0f } },
        { 0.0, 0.0, 1.0, {} },
        { 1.0, 1.0, 1.0, {} },
    };
    // Zero sits at 5 + 30 / 2 = 20 in a -1..1 range, so 0.5 draws rightwards for 0.5 * 15 = 7.5
    // pixels. A value of -1 draws leftwards from 20 to 5, and 2 clamps to the full half span. In
    // 0..1, 0.25 starts at 5 and is 7.5 wide. A zero value or an empty range gives an empty bar.
    for (const auto& c : cases)
        EXPECT_EQ (lnf.levelBar (c.value, c.minimum, c.maximum, 40, 17), c.bar)
            << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST (LCDBox, DrawsTheBarAndForwardsValues)
{
    setUiScale (1.0f);
    ControlTestProcessor processor;
    LCDBox<float> lcd;
    lcd.setLabel ({}, false, {}, juce::Colour (0xFF00FFFF));
    lcd.slider.attach (processor.state, "bipolar");
    processor.setValue ("bipolar", 0.5f);
    lcd.setBounds (0, 0, 40, 17);

    auto image = render (lcd);
    // The bar grows rightwards from zero, so x 24 on row 15 is lit and x 12 is not.
    EXPECT_GT (image.getPixelAt (24, 15).getAlpha(), 230) << "bar from zero towards the right";
    EXPECT_EQ (image.getPixelAt (12, 15).getAlpha(), 0) << "nothing left of zero";

    lcd.setEnabled (false);
    image = render (lcd);
    EXPECT_NEAR (image.getPixelAt (24, 15).getAlpha(), 128, 2) << "a disabled box draws its bar at half alpha";

    std::vector<float> told;
    lcd.valueCallback = [&] (float v) { told.push_back (v); };
    lcd.slider.setValue (-0.5, juce::sendNotificationSync);
    // While suppressCallback is set, setValue does not reach valueCallback, so only the -0.5
    // change is reported.
    lcd.suppressCallback = true;
    lcd.slider.setValue (0.25, juce::sendNotificationSync);
    lcd.suppressCallback = false;
    EXPECT_EQ (told, std::vector<float> { -0.5f });
}
