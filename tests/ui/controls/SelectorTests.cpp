/*
 * Checks the caption label, the combo-box selector and its LCD variant. For the label it covers
 * sizing and font reapplication after a scale change. For the selector it covers binding to a
 * choice parameter by id, with undoable user choices and host updates, plus caption layout, the
 * reload-on-same-selection combo, icon items and the drawn box geometry. The combo's item ids are
 * one more than the parameter's value. Drawing checks render the component and then sample pixels
 * or count those near expected colours.
 */
#include "ControlTestFixture.h"

#include "ui/controls/ControlSelector.h"
#include "ui/controls/LCDSelector.h"

#include <cmath>

namespace
{
    const juce::StringArray modeChoices { "Off", "Position", "Momentum", "Alpha", "Beta" };

    // Alpha-weighted distance of a pixel from an opaque colour.
    int colourDistance (juce::Colour pixel, juce::Colour colour)
    {
        // Sums the absolute red, green and blue differences and ignores alpha, e.g. (200, 30, 0)
        // against pure red gives 55 + 30 + 0 = 85.
        return std::abs (pixel.getRed() - colour.getRed()) + std::abs (pixel.getGreen() - colour.getGreen())
               + std::abs (pixel.getBlue() - colour.getBlue());
    }

    int countPixelsNear (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 200 && colourDistance (image.getPixelAt (x, y), colour) < tolerance)
                    ++count;
        return count;
    }

    struct RecordingCombo : public ControlSelector::ComboReloadOnSameSelection
    {
        // Counting the calls, instead of opening a real popup, shows that the mouse press reached
        // showPopup.
        void showPopup() override { ++popups; } // the popup is dismissed at once, without a choice
        int popups = 0;
    };
}

TEST (ControlLabel, PreferredSizeFollowsItsRememberedFont)
{
    setUiScale (1.0f);
    ControlLabel label;
    label.setup ("Speed", &labelFont, controlTextColour, juce::Justification::centredLeft);

    // The width is the font's string width rounded up, with no border added.
    EXPECT_EQ (label.getPreferredWidth(), (int) std::ceil (labelFont.getStringWidthFloat ("Speed")));
    EXPECT_EQ (label.getPreferredHeight(), 16);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
    bool clicks = true, childClicks = true;
    label.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "clicks reach the control below";
    EXPECT_EQ (label.getRememberedFont(), &labelFont);

    // After a scale change the editor re-applies the remembered (global) font.
    ScopedUiScale half (0.5f);
    // The label keeps the font it copied until that font is reapplied.
    EXPECT_EQ (label.getPreferredHeight(), 16) << "a copied font keeps its height";
    for (auto* caption : allControlLabels)
        caption->reapplyRememberedFont();
    // Reapplying the remembered font at half scale takes the height from 16 to 8.
    EXPECT_EQ (label.getPreferredHeight(), 8);
}

TEST (ControlSelector, BindsToAChoiceParameterById)
{
    ControlTestProcessor processor;
    ControlSelector selector;
    selector.setup ("Mode", "(Mode) picks one", modeChoices, palettePink);
    EXPECT_EQ (selector.combo.getSelectedId(), 0) << "no item until attached";

    selector.attach (processor.state, "mode");
    ASSERT_EQ (selector.getParameter(), &processor.parameter ("mode"));
    // Mode starts at 2, which is shown as the third choice.
    EXPECT_EQ (selector.combo.getText(), "Momentum");
    EXPECT_EQ (selector.combo.getTooltip(), "(Mode) picks one");

    // A choice by the user sets the parameter as one undoable step.
    selector.combo.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (processor.value ("mode"), 3.0f);
    EXPECT_EQ (countUndoTransactions (processor), 1);
    // After counting, the value is back at 2 and the box shows its text again.
    EXPECT_EQ (processor.value ("mode"), 2.0f);
    EXPECT_EQ (selector.combo.getText(), "Momentum");

    // A host change on another thread reaches the box once the message loop runs.
    setFromHostThread (processor, "mode", 4.0f);
    runMessageLoop();
    EXPECT_EQ (selector.combo.getText(), "Beta");
}

TEST (ControlSelector, UnknownIdBindsNothingAndDropsTheOldBinding)
{
    ControlTestProcessor processor;
    ControlSelector selector;
    selector.setup ({}, {}, modeChoices, paletteBlush);
    selector.attach (processor.state, "mode");
    selector.attach (processor.state, "noSuchParameter");
    // The failed second attach also drops the first binding.
    EXPECT_EQ (selector.getParameter(), nullptr);

    selector.combo.setSelectedId (1, juce::sendNotificationSync);
    // With no binding, choosing an item leaves mode at 2, and a later host change does not move
    // the box off id 1.
    EXPECT_EQ (processor.value ("mode"), 2.0f);
    setFromHostThread (processor, "mode", 0.0f);
    runMessageLoop();
    EXPECT_EQ (selector.combo.getSelectedId(), 1);
}

TEST (ControlSelector, CaptionSitsAboveTheBox)
{
    setUiScale (1.0f);
    ControlSelector selector;
    selector.setup ("Mode", {}, modeChoices, palettePink);
    selector.setBounds (0, 0, 120, 50);
    EXPECT_EQ (selector.caption.getBounds(), juce::Rectangle<int> (0, 0, 120, 16));
    // The box starts at 16 + 4 = 20 and takes the remaining 30 pixels.
    EXPECT_EQ (selector.combo.getBounds(), juce::Rectangle<int> (0, 20, 120, 30));

    selector.setup ({}, {}, modeChoices, palettePink);
    // Calling setup again without a caption re-lays out at once: the box fills the whole 120x50
    // without another setBounds.
    EXPECT_EQ (selector.combo.getBounds(), juce::Rectangle<int> (0, 0, 120, 50));
}

TEST (ControlSelector, ReloadOnSameSelectionForgetsTheChoiceWhenOpened)
{
    RecordingCombo combo;
    combo.addItemList ({ "Init", "Bass" }, 1);
    combo.setTextWhenNothingSelected ("No Preset Selected");
    combo.setSelectedId (2, juce::dontSendNotification);
    int changes = 0;
    combo.onChange = [&] { ++changes; };

    // Without the flag, choosing the shown item again tells nobody.
    combo.setSelectedId (2, juce::sendNotificationSync);
    // The box already shows item 2, so selecting it again does not call onChange.
    EXPECT_EQ (changes, 0);

    combo.reloadOnSameSelection = true;
    combo.setBounds (0, 0, 100, 20);
    combo.mouseDown (mouseEventAt (combo, { 10.0f, 10.0f }));
    // Lets the loop run whatever the mouse press posted before the checks.
    runMessageLoop();
    EXPECT_EQ (combo.popups, 1);
    EXPECT_EQ (changes, 0) << "the selection is forgotten silently";
    EXPECT_EQ (combo.getSelectedId(), 0);
    EXPECT_TRUE (combo.getText().isEmpty()) << "a dismissed popup leaves nothing selected";
    // Only the selection is cleared; the placeholder text stays configured although getText now
    // returns empty.
    EXPECT_EQ (combo.getTextWhenNothingSelected(), "No Preset Selected");

    combo.setSelectedId (2, juce::sendNotificationSync);
    // From no selection, choosing item 2 is a change, so onChange fires.
    EXPECT_EQ (changes, 1) << "choosing the same item again notifies again";
}

TEST (ControlSelector, ItemIconsAreRecolouredAndHideTheText)
{
    setUiScale (1.0f);
    ControlSelector empty;
    // A selector without items takes no icons and returns 0.
    EXPECT_EQ (empty.setItemIcons (waveShapeIcons, paletteGreen), 0);

    ControlSelector selector;
    selector.setup ({}, {}, waveShapeNames, paletteGreen);
    const juce::StringArray firstThree { waveShapeIcons[0], waveShapeIcons[1], "<notsvg/>" };
    EXPECT_EQ (selector.setItemIcons (firstThree, paletteGreen.withAlpha ((juce::uint8) 255)), 11);
    EXPECT_EQ (selector.combo.getSelectedItemIndex(), 0) << "re-selected without notification";
    EXPECT_TRUE (selector.lnf.hasIcons);
    EXPECT_EQ (selector.lnf.itemTexts, waveShapeNames);

    // Each parsed icon appears in both an accent-coloured list and a white list, looked up by item
    // text.
    ASSERT_NE (selector.lnf.findIcon (selector.lnf.accentIconList, "Sine"), nullptr);
    EXPECT_NE (selector.lnf.findIcon (selector.lnf.whiteIconList, "Ramp"), nullptr);
    EXPECT_EQ (selector.lnf.findIcon (selector.lnf.accentIconList, "Tri"), nullptr) << "unparsable text: no icon";
    EXPECT_EQ (selector.lnf.findIcon (selector.lnf.accentIconList, "Noise"), nullptr) << "fewer texts than items";

    // The box draws the icon in the accent given, never in the placeholder cyan, and no text.
    selector.setBounds (0, 0, 120, 30);
    const auto image = render (selector);
    const auto opaqueGreen = paletteGreen.withAlpha ((juce::uint8) 255);
    // In the left 80 columns, more than three pixels lie within distance 80 of the opaque green
    // accent. No pixel anywhere lies near the placeholder colour.
    EXPECT_GT (countPixelsNear (image, opaqueGreen, 80, { 0, 0, 80, 30 }), 3);
    EXPECT_EQ (countPixelsNear (image, iconPlaceholderColour, 60, image.getBounds()), 0);

    juce::Label probe;
    selector.lnf.positionComboBoxText (selector.combo, probe);
    // The look hides the box's own label text by making its colour fully transparent.
    EXPECT_EQ (probe.findColour (juce::Label::textColourId).getAlpha(), 0);
}

TEST (ControlSelector, BoxGeometryAtHeightTwenty)
{
    setUiScale (1.0f);
    ControlSelector selector;
    selector.setup ({}, {}, modeChoices, juce::Colour (0xFFFF0000));
    selector.setBounds (0, 0, 100, 20);
    const auto image = render (selector);

    // The button disc spans x 84.8 .. 98 (diameter 13.2); its arrow points down at its centre.
    const auto arrow = image.getPixelAt (91, 10);
    // The disc's centre, (84.8 + 98) / 2 = 91.4, falls in column 91, where the arrow must be red.
    EXPECT_GT (arrow.getRed(), 200);
    EXPECT_LT (arrow.getGreen(), 60);
    EXPECT_LT (image.getPixelAt (83, 10).getRed(), 60) << "left of the disc is the dark well";
    // Alpha below 255 at (99, 3) shows the box edge curving in at the top-right corner.
    EXPECT_LT (image.getPixelAt (99, 3).getAlpha(), 255) << "the corner is rounded";
}

TEST (LCDSelector, HiddenTextShowsBracketsOnlyAndDisabledDims)
{
    setUiScale (1.0f);
    ControlTestProcessor processor;
    LCDSelector selector;
    selector.setup ("(Mode) LCD", modeChoices, juce::Colour (0xFF00FFFF), true);
    selector.attach (processor.state, "mode");
    selector.setBounds (0, 0, 60, 20);
    // The LCD selector gives its combo its own look.
    EXPECT_EQ (&selector.combo.getLookAndFeel(), &selector.lcdLnf);
    EXPECT_FALSE (selector.captionShown);

    auto image = render (selector);
    // The brackets are drawn at alpha 250 in opposite corners of the 60x20 box.
    EXPECT_EQ (image.getPixelAt (4, 1).getAlpha(), 250) << "top-left bracket";
    EXPECT_EQ (image.getPixelAt (55, 18).getAlpha(), 250) << "bottom-right bracket";
    // The region between the brackets, x 12 to 47 and y 4 to 15, must stay fully transparent
    // because the text is hidden.
    for (int x = 12; x < 48; ++x)
        for (int y = 4; y < 16; ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "no text at " << x << "," << y;

    selector.setEnabled (false);
    image = render (selector);
    EXPECT_EQ (image.getPixelAt (4, 1).getAlpha(), 140);
    // While disabled, bracketColour gives the dimmed alpha 140 whether or not the box is pressed.
    EXPECT_EQ (selector.lcdLnf.bracketColour (selector.combo, true).getAlpha(), 140) << "also while pressed";
}

TEST (ControlSelector, PopupItemsFallBackToTextWhereNoIconExists)
{
    setUiScale (1.0f);
    ControlSelector selector;
    selector.setup ({}, {}, { "Sine", "Plain" }, juce::Colour (0xFFFF0000));
    selector.setItemIcons ({ waveShapeIcons[0] }, juce::Colour (0xFFFF0000));

    int width = 0, height = 0;
    selector.lnf.getIdealPopupMenuItemSize ("Plain", false, 20, width, height);
    // A text item is 14 + 8 = 22 tall, and as wide as its text plus 28.
    EXPECT_EQ (height, 14 + 8);
    EXPECT_EQ (width, juce::roundToInt (textFont.getStringWidthFloat ("Plain")) + 28);
    // A separator, the second argument true, needs no width and 7 pixels of height.
    selector.lnf.getIdealPopupMenuItemSize ({}, true, 20, width, height);
    EXPECT_EQ (width, 0);
    EXPECT_EQ (height, 7);

    // The icon item shows its white icon where the text would start; the other shows its text.
    const auto drawItem = [&] (const juce::String& text) {
        juce::Image image (juce::Image::ARGB, 120, 22, true);
        juce::Graphics g (image);
        // Each item is drawn highlighted into a fresh, transparent 120x22 image so that its ink
        // can be located.
        selector.lnf.drawPopupMenuItem (g, { 0, 0, 120, 22 }, false, true, false, false, false, text, {}, nullptr, nullptr);
        return image;
    };
    // Returns true when any pixel with alpha over 100 lies in the columns from "from" up to, but
    // not including, "to".
    const auto inkInColumns = [] (const juce::Image& image, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 100)
                    return true;
        return false;
    };
    // "Sine" has an icon and "Plain" does not, so one image shows the white icon and the other
    // shows text.
    const auto icon = drawItem ("Sine"), text = drawItem ("Plain");
    EXPECT_FALSE (isBlank (icon));
    EXPECT_FALSE (isBlank (text));
    EXPECT_TRUE (inkInColumns (icon, 5, 9)) << "the icon starts 8 pixels into the highlight";
    EXPECT_FALSE (inkInColumns (text, 0, 11)) << "the text starts after its 12-pixel margin";
    EXPECT_FALSE (inkInColumns (icon, 30, 120)) << "no text beside the icon";
    EXPECT_TRUE (inkInColumns (text, 12, 40));
}
