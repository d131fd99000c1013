/*
 * Renders and drives the knob and slider controls against a test processor and checks their
 * layout, drawing, parameter binding and undo. Each drawing test pins the UI scale to 1 so that
 * fixed pixel positions hold. It then attaches the control to a named parameter, sets a value and
 * samples colours from the rendered image. The helpers turn pixel colours into red-versus-green
 * measures that still register through antialiasing.
 */
#include "ControlTestFixture.h"

#include "ui/controls/ControlKnob.h"
#include "ui/controls/ControlSlider.h"

namespace
{
    const juce::Colour red (0xFFFF0000);

    // The accent shows through antialiasing and the glass shading as a clear excess of red.
    // The one-pixel arc at twelve o'clock of a 50-pixel dial lies across rows 9 and 10.
    juce::Colour arcTop (const juce::Image& image)
    {
        // Both rows are sampled and the one with the larger red excess is returned, so the check
        // holds whichever row antialiasing favours.
        const auto a = image.getPixelAt (25, 9), b = image.getPixelAt (25, 10);
        return a.getRed() - a.getGreen() > b.getRed() - b.getGreen() ? a : b;
    }

    // The result is negative for greenish pixels, e.g. red 40 and green 90 give -50.
    int redExcess (juce::Colour c) { return (int) c.getRed() - (int) c.getGreen(); }

    // Red must pass 90 and beat both green and blue by more than 50, so (200, 100, 100) passes and
    // (200, 160, 100) fails.
    bool isReddish (juce::Colour c) { return c.getRed() > 90 && c.getRed() > c.getGreen() + 50 && c.getRed() > c.getBlue() + 50; }
}

TEST (ControlKnob, DialLayoutCases)
{
    setUiScale (1.0f);
    struct Case
    {
        int width, height, captionBorder;
        juce::Rectangle<int> dial;
    };
    // In every case the dial keeps its 50-pixel size and is centred across the width: (60 - 50) /
    // 2 = 5, (80 - 50) / 2 = 15 and (40 - 50) / 2 = -5.
    const Case cases[] = {
        { 60, 30, 2, { 5, 2, 50, 50 } },     // a 20-pixel caption: the dial overlaps it
        { 80, 100, 0, { 15, 35, 50, 50 } },  // room to spare: centred below caption and gap
        { 40, 10, 0, { -5, -15, 50, 50 } },  // smaller than the dial: it overflows, still centred
    };
    for (const auto& c : cases)
    {
        ControlKnob<float> knob;
        knob.setup ("Speed", "(Speed) tip", red);
        knob.caption.setBorderSize (juce::BorderSize<int> (c.captionBorder, 0, c.captionBorder, 0));
        knob.setSize (c.width, c.height);
        EXPECT_EQ (knob.slider.getBounds(), c.dial) << c.width << " x " << c.height;
    }
}

TEST (ControlKnob, DrawsValueArcPointerAndDot)
{
    setUiScale (1.0f);
    ControlTestProcessor processor;
    ControlKnob<float> knob;
    knob.setup ({}, {}, red);
    knob.slider.attach (processor.state, "gain");
    // Only the inner slider is sized and rendered, so every sampled coordinate is relative to the
    // 50x50 dial itself.
    knob.slider.setSize (50, 50);

    // At the minimum: the pointer and dot towards the lower left, no value arc at the top.
    processor.setValue ("gain", 0.0f);
    auto image = render (knob.slider);
    // Point (16, 33) lies below and left of the centre (25, 25), and (33, 33) is its mirror image
    // on the right.
    EXPECT_TRUE (isReddish (image.getPixelAt (16, 33))) << "pointer towards the lower left";
    EXPECT_FALSE (isReddish (image.getPixelAt (33, 33)));
    EXPECT_LT (redExcess (arcTop (image)), 10) << "no value arc";

    // At the maximum: the arc passes the top and the pointer points to the lower right.
    processor.setValue ("gain", 1.0f);
    image = render (knob.slider);
    EXPECT_TRUE (isReddish (image.getPixelAt (33, 33))) << "pointer towards the lower right";
    EXPECT_GT (redExcess (arcTop (image)), 30) << "value arc at twelve o'clock";
    EXPECT_FALSE (isReddish (image.getPixelAt (16, 33)));
}

TEST (ControlKnob, DragIsOneUndoableGesture)
{
    ControlTestProcessor processor;
    ControlKnob<float> knob;
    knob.setup ("Gain", {}, red);
    knob.slider.attach (processor.state, "gain");
    knob.setSize (60, 80);

    // 400 pixels of rightward plus upward movement sweep the whole range.
    dragWithMouse (knob.slider, 20.0f, -20.0f);
    EXPECT_NEAR (processor.value ("gain"), 0.35f, 0.01f);
    // One transaction for the whole drag means the individual mouse moves were grouped. After
    // counting, the next line expects the value back at its start.
    EXPECT_EQ (countUndoTransactions (processor), 1);
    EXPECT_FLOAT_EQ (processor.value ("gain"), 0.25f);

    setFromHostThread (processor, "gain", 0.9f);
    // The host change is made on another thread, and the knob shows it only after the message loop
    // has delivered it.
    runMessageLoop();
    EXPECT_NEAR (knob.slider.getValue(), 0.9, 1.0e-6);

    // Attaching to an unknown id leaves the slider with no parameter rather than keeping the old
    // one.
    knob.slider.attach (processor.state, "noSuchParameter");
    EXPECT_EQ (knob.slider.parameter, nullptr);
}

TEST (ControlSlider, LayoutAndPreferredSizes)
{
    setUiScale (1.0f);
    ControlSlider<float> horizontal;
    // As the three cases show, the fourth setup argument chooses the vertical form and the fifth
    // shows the caption.
    horizontal.setup ("Angle", {}, red, false, true);
    EXPECT_EQ (horizontal.caption.getJustificationType(), juce::Justification::centredLeft);
    // Slider thickness 21 plus caption height 16 plus a 4-pixel gap.
    EXPECT_EQ (horizontal.getPreferredHeight(), 21 + 16 + 4);
    EXPECT_EQ (horizontal.getPreferredWidth(), juce::jmax (93, horizontal.caption.getPreferredWidth()));
    horizontal.setSize (93, 41);
    // The slider starts at y = 16 + 4 = 20 and takes the 21 pixels left below it.
    EXPECT_EQ (horizontal.slider.getBounds(), juce::Rectangle<int> (0, 20, 93, 21));
    EXPECT_EQ (horizontal.slider.getSliderStyle(), juce::Slider::LinearHorizontal);

    ControlSlider<float> vertical;
    vertical.setup ("Mix", {}, red, true, true);
    EXPECT_EQ (vertical.caption.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (vertical.getPreferredHeight(), 93 + 16 + 4);
    vertical.setSize (40, 120);
    // In the 40-pixel width the 21-pixel slider is centred at x = (40 - 21) / 2 = 9. It runs from
    // y 20 to the bottom, 120 - 20 = 100 pixels.
    EXPECT_EQ (vertical.slider.getBounds(), juce::Rectangle<int> (9, 20, 21, 100));

    ControlSlider<int> bare;
    bare.setup ("Hidden", {}, red, false, false);
    EXPECT_EQ (bare.getPreferredHeight(), 21);
    EXPECT_EQ (bare.getPreferredWidth(), 93);
    bare.setSize (93, 30);
    // Without a caption the slider is centred vertically: (30 - 21) / 2 = 4 in integer division.
    EXPECT_EQ (bare.slider.getBounds(), juce::Rectangle<int> (0, 4, 93, 21));
}

TEST (ControlSlider, NormalLookDrawsThePillToTheValue)
{
    setUiScale (1.0f);
    ControlTestProcessor processor;
    ControlSlider<float> slider;
    slider.setup ({}, {}, red, false, false);
    slider.slider.attach (processor.state, "gain");
    slider.setSize (93, 21);

    processor.setValue ("gain", 1.0f);
    auto image = render (slider);
    // At the maximum the pill covers both the middle of the 93-pixel track (x 46) and a point near
    // its right end (x 86).
    EXPECT_TRUE (isReddish (image.getPixelAt (46, 10)));
    EXPECT_TRUE (isReddish (image.getPixelAt (86, 10)));

    // At the minimum only the glow spot shows at the start of the inner track.
    processor.setValue ("gain", 0.0f);
    image = render (slider);
    EXPECT_FALSE (isReddish (image.getPixelAt (46, 10)));
    // The start of the track at x 5 carries the glow spot, so it is redder than the empty middle.
    EXPECT_GT (image.getPixelAt (5, 10).getRed(), image.getPixelAt (46, 10).getRed());
}

TEST (ControlSlider, SecondLookFillsFromZero)
{
    setUiScale (1.0f);
    ControlTestProcessor processor;
    ControlSlider<float> slider;
    slider.setup ({}, {}, red, false, false);
    // Switches the inner slider to the control's second look, which fills from the value zero
    // rather than from the minimum.
    slider.slider.setLookAndFeel (&slider.lnfb);
    slider.slider.attach (processor.state, "bipolar");
    slider.setSize (93, 21);

    struct Case
    {
        const char* id;
        float value;
        bool leftFilled, rightFilled;
    };
    // For bipolar, zero lies between the two sample points: positive values fill only the right
    // one and negative values only the left. Gain's zero is its minimum, so half its range fills
    // from the left end past x 20 but not as far as x 72.
    const Case cases[] = {
        { "bipolar", 0.0f, false, false },
        { "bipolar", 1.0f, false, true },
        { "bipolar", -1.0f, true, false },
        { "gain", 0.5f, true, false },
    };
    for (const auto& c : cases)
    {
        slider.slider.attach (processor.state, c.id);
        processor.setValue (c.id, c.value);
        const auto image = render (slider);
        EXPECT_EQ (isReddish (image.getPixelAt (20, 10)), c.leftFilled) << c.id << " " << c.value;
        EXPECT_EQ (isReddish (image.getPixelAt (72, 10)), c.rightFilled) << c.id << " " << c.value;
    }
}
