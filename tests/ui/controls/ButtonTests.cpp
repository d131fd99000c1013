/*
 * Drives the button-like controls the way a user or a host would, then checks the bound parameter,
 * the undo history and the rendered pixels. Each test builds a control, sizes it and works it
 * through the fixture's clickWithMouse, render and runMessageLoop helpers. Pixel checks read
 * single points whose positions follow from the layout metrics at UI scale 1.
 */
#include "ControlTestFixture.h"

#include "ui/controls/ControlButton.h"
#include "ui/controls/ControlToggle.h"
#include "ui/controls/ControlTrigger.h"
#include "ui/controls/LCDButton.h"
#include "ui/controls/LCDToggle.h"

#include <cmath>

namespace
{
    // Two images match only if their bounds agree and every pixel is equal; the first differing
    // pixel returns false.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
}

TEST (ControlBool, BindsToABoolParameterById)
{
    ControlTestProcessor processor;
    ControlToggle toggle;
    toggle.setButtonText ("BL");
    toggle.setSize (100, 26);
    toggle.attach (processor.state, "enabled");
    EXPECT_FALSE (toggle.getToggleState());

    clickWithMouse (toggle);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (processor.value ("enabled"), 1.0f);
    // countUndoTransactions finds the one transaction from the click but undoes it while counting,
    // which is why the next two lines expect the parameter back at 0 and the toggle off.
    EXPECT_EQ (countUndoTransactions (processor), 1);
    EXPECT_EQ (processor.value ("enabled"), 0.0f);
    EXPECT_FALSE (toggle.getToggleState());

    // A write from a non-message thread reaches the toggle only asynchronously, so its state flips
    // after runMessageLoop and not straight after the write.
    setFromHostThread (processor, "enabled", 1.0f);
    EXPECT_FALSE (toggle.getToggleState()) << "not before the message loop runs";
    runMessageLoop();
    EXPECT_TRUE (toggle.getToggleState());

    // Attaching to an unknown ID drops the binding: clicks still toggle but change nothing.
    toggle.attach (processor.state, "noSuchParameter");
    EXPECT_EQ (toggle.parameter, nullptr);
    EXPECT_EQ (toggle.attachment, nullptr);
    clickWithMouse (toggle);
    // The click flips the toggle from on to off, while the parameter keeps the 1 written from the
    // host thread above.
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (processor.value ("enabled"), 1.0f);
}

TEST (ControlToggle, LampPlacementAndPreferredWidth)
{
    setUiScale (1.0f);
    // The 24-pixel square is centred vertically, (26 - 24) / 2 = 1, and horizontally when the flag
    // is false, (100 - 24) / 2 = 38; with the flag true it sits at x 0. At 300 by 200 the square
    // grows to 94 and stays vertically centred, (200 - 94) / 2 = 53.
    EXPECT_EQ (ControlToggle::LNF::lampSquare (100, 26, false), juce::Rectangle<float> (38.0f, 1.0f, 24.0f, 24.0f));
    EXPECT_EQ (ControlToggle::LNF::lampSquare (100, 26, true), juce::Rectangle<float> (0.0f, 1.0f, 24.0f, 24.0f));
    EXPECT_EQ (ControlToggle::LNF::lampSquare (300, 200, true), juce::Rectangle<float> (0.0f, 53.0f, 94.0f, 94.0f));

    ControlToggle toggle;
    toggle.setButtonText ("ABS Values");
    // The expected width is 8 plus the 24-pixel lamp, then the text width rounded up, then 4 more.
    EXPECT_EQ (toggle.getPreferredWidth(), 8 + 24 + (int) std::ceil (labelFont.getStringWidthFloat ("ABS Values")) + 4);

    // On: the well is filled with the accent; off: dark.
    toggle.lnf.accent = juce::Colour (0xFFFF0000);
    toggle.setSize (120, 26);
    // This is the centre of the (0, 1, 24, 24) lamp square at height 26.
    const auto lampCentre = juce::Point<int> (12, 13);
    EXPECT_LT (render (toggle).getPixelAt (lampCentre.x, lampCentre.y).getRed(), 60);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto lit = render (toggle).getPixelAt (lampCentre.x, lampCentre.y);
    EXPECT_GT (lit.getRed(), 200);
    EXPECT_LT (lit.getGreen(), 60);
    EXPECT_EQ (render (toggle).getPixelAt (28, 13).getAlpha(), 0) << "the text starts at 32, after a gap";
}

TEST (ControlButton, AccentAlphaRulesAndOutlineWhenOn)
{
    // The accent has alpha 0. ControlButton keeps it as given, while both LCD controls store it
    // fully opaque.
    const juce::Colour transparentRed (0x00FF0000);
    ControlButton button;
    LCDButton lcdButton;
    LCDToggle lcdToggle;
    button.setup ("Stereo", "(Stereo) tip", transparentRed);
    lcdButton.setup ("Save", {}, transparentRed);
    lcdToggle.setup ("Erase", {}, transparentRed);
    EXPECT_EQ (button.lnf.accent.getARGB(), 0x00FF0000u);
    EXPECT_EQ (lcdButton.lcdLnf.lcdColour.getARGB(), 0xFFFF0000u);
    EXPECT_EQ (lcdToggle.lcdLnf.lcdColour.getARGB(), 0xFFFF0000u);
    EXPECT_EQ (button.getTooltip(), "(Stereo) tip");

    // The on-state outline is drawn at alpha 255 whatever alpha the accent had.
    button.setSize (80, 26);
    button.setToggleState (true, juce::dontSendNotification);
    // Row 4 at the horizontal middle of the 80 by 26 button lies on the on-state outline; once the
    // button is off, the same pixel reads dark.
    const auto outline = render (button).getPixelAt (40, 4);
    EXPECT_GT (outline.getRed(), 150);
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_LT (render (button).getPixelAt (40, 4).getRed(), 60);
}

TEST (LCDButton, DrawsBracketsAndTogglesInvisibly)
{
    setUiScale (1.0f);
    LCDButton button;
    button.setup ("Load", {}, juce::Colour (0xFF00FFFF));
    button.setSize (60, 26);

    const auto off = render (button);
    // At this bracket pixel, alpha is 250 when enabled and 140 when disabled; a click leaves the
    // image unchanged.
    EXPECT_EQ (off.getPixelAt (5, 1).getAlpha(), 250) << "top-left bracket, enabled";
    clickWithMouse (button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (sameImage (render (button), off)) << "the toggle state does not show";

    button.setEnabled (false);
    EXPECT_EQ (render (button).getPixelAt (5, 1).getAlpha(), 140);

    // At 2 by 2 nothing visible is drawn, so the snapshot is one flat colour.
    button.setSize (2, 2);
    EXPECT_TRUE (isBlank (render (button)));
}

TEST (LCDToggle, SquareFillsWhenOnAndDisabledLooksTheSame)
{
    setUiScale (1.0f);
    LCDToggle toggle;
    toggle.setup ("Ext Draw", {}, juce::Colour (0xFF00FF00));
    toggle.setSize (100, 20);

    // The square: 6 x 6 at x 4, centred on row 9.5.
    EXPECT_EQ (toggle.lcdLnf.square (20), juce::Rectangle<float> (4.0f, 6.5f, 6.0f, 6.0f));
    // Pixel (7, 9) lies inside the 6 by 6 square spanning x 4 to 10 and y 6.5 to 12.5. When off,
    // only the outline is drawn, so the inside stays clear.
    EXPECT_EQ (render (toggle).getPixelAt (7, 9).getAlpha(), 0) << "off: an outline only";
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = render (toggle);
    EXPECT_EQ (on.getPixelAt (7, 9).getAlpha(), 242);

    toggle.setEnabled (false);
    // Disabling leaves the on image the same, pixel for pixel.
    EXPECT_TRUE (sameImage (render (toggle), on));

    // Measured in textFont although drawn in lcdFont.
    EXPECT_EQ (toggle.getPreferredWidth(),
               juce::roundToInt ((float) juce::roundToInt (textFont.getStringWidthFloat ("Ext Draw")) + 0.7f * 26.0f));
}

TEST (ControlTrigger, FiresOncePerClickAndNeverStaysOn)
{
    setUiScale (1.0f);
    ControlTrigger trigger;
    trigger.setButtonText ("Clear");
    trigger.setSize (100, 26);
    // Two clicks must give two callbacks and still leave the toggle state false.
    int clicks = 0;
    trigger.onClick = [&] { ++clicks; };

    clickWithMouse (trigger);
    clickWithMouse (trigger);
    EXPECT_EQ (clicks, 2);
    EXPECT_FALSE (trigger.getToggleState());
    // Unlike ControlToggle, the text width is rounded to nearest and no 4-pixel margin is added: 8
    // + 24 + round(width).
    EXPECT_EQ (trigger.getPreferredWidth(), 8 + 24 + juce::roundToInt (labelFont.getStringWidthFloat ("Clear")));
}
