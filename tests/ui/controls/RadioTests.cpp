/*
 * Checks the radio button groups: the base class's option selection and value-to-option mapping,
 * the captioned ControlRadio, and the slim and cursor-mode variants. Options are passed as texts
 * with a one-based initial selection. A group attached to a parameter by id writes each click to
 * it as one undoable step and follows host changes once the message loop runs. Layout tests pin
 * the UI scale and compare button bounds, and drawing tests look for the accent colour in rendered
 * images.
 */
#include "ControlTestFixture.h"

#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlRadioSlim.h"
#include "ui/controls/CursorModeRadio.h"

namespace
{
    using Cells = std::vector<juce::Rectangle<int>>;

    // Collects every button's bounds in order so a whole layout can be compared in one
    // expectation.
    Cells buttonBounds (const ControlRadioBase& group)
    {
        Cells bounds;
        for (auto* b : group.buttons)
            bounds.push_back (b->getBounds());
        return bounds;
    }
}

TEST (ControlRadioBase, SetOptionsSelectsOneBasedOrNothing)
{
    ControlRadioSlim group;
    // The selection argument is one-based: 0, and 3 (beyond two options), select nothing, while 2
    // selects index 1.
    group.setOptions ({ "A", "B" }, false, 0, "tip", palettePink, nullptr);
    EXPECT_EQ (group.getSelectedIndex(), -1);
    group.setOptions ({ "A", "B" }, false, 3, "tip", palettePink, nullptr);
    EXPECT_EQ (group.getSelectedIndex(), -1);
    group.setOptions ({ "A", "B" }, false, 2, "tip", palettePink, nullptr);
    EXPECT_EQ (group.getSelectedIndex(), 1);
    EXPECT_EQ (group.buttons[0]->getTooltip(), "tip");
    EXPECT_EQ (group.buttons[0]->getRadioGroupId(), group.radioGroupId);

    ControlRadioSlim other;
    // Each group gets its own radio group id, so the buttons of separate groups never switch one
    // another off.
    EXPECT_NE (other.radioGroupId, group.radioGroupId);
}

TEST (ControlRadioBase, OptionIndexRoundsHalvesToEvenAndClamps)
{
    ControlTestProcessor processor;
    // 0 to 5 in steps of 0.5 gives (5 - 0) / 0.5 + 1 = 11 options.
    auto& stepped = processor.parameter ("stepped"); // 0..5 in steps of 0.5: eleven options
    EXPECT_EQ (ControlRadioBase::optionCount (stepped), 11);
    EXPECT_EQ (ControlRadioBase::optionCount (processor.parameter ("mode")), 5);
    EXPECT_EQ (ControlRadioBase::optionCount (processor.parameter ("bipolar")), 1);

    struct Case
    {
        const char* id;
        float value;
        int buttons, option;
    };
    // The expected index is the value rounded half to even, held between 0 and one less than the
    // smaller of the button count and the option count. So 2.5 gives 2, 3.5 gives 4, 5.0 on four
    // buttons gives 3, and bipolar, with one option, gives 0 at both ends.
    const Case cases[] = {
        { "stepped", 2.5f, 11, 2 }, { "stepped", 3.5f, 11, 4 }, { "stepped", 5.0f, 11, 5 },
        { "stepped", 5.0f, 4, 3 },  { "bipolar", -1.0f, 4, 0 }, { "bipolar", 1.0f, 4, 0 },
        { "mode", 4.0f, 5, 4 },     { "mode", 4.0f, 1, 0 },
    };
    for (const auto& c : cases)
    {
        processor.setValue (c.id, c.value);
        EXPECT_EQ (ControlRadioBase::optionIndex (processor.parameter (c.id), c.buttons), c.option)
            << c.id << " " << c.value << " on " << c.buttons << " buttons";
    }
}

TEST (ControlRadio, BindsByIdClicksAreUndoableAndHostChangesArrive)
{
    ControlTestProcessor processor;
    ControlRadio radio;
    std::vector<int> changes;
    radio.setOptions ({ "Off", "Position", "Momentum", "Alpha", "Beta" }, 1, "(Mode)", [&] (int i) { changes.push_back (i); });
    radio.setAccentColour (palettePink);
    radio.attach (processor.state, "mode");
    radio.setSize (400, 50);
    // Mode starts at 2, so attaching selects the third button although setOptions asked for the
    // first.
    EXPECT_EQ (radio.getSelectedIndex(), 2) << "the attach shows the current option";

    // Clicking the fifth button writes 4 to mode and passes index 4 to the callback.
    clickWithMouse (*radio.buttons[4]);
    EXPECT_EQ (radio.getSelectedIndex(), 4);
    EXPECT_EQ (processor.value ("mode"), 4.0f);
    EXPECT_EQ (changes, std::vector<int> { 4 });
    EXPECT_EQ (countUndoTransactions (processor), 1) << "a click is one undo step of its own";
    // After counting, the value is back at 2, and the buttons follow only once the message loop
    // has run.
    EXPECT_EQ (processor.value ("mode"), 2.0f);
    runMessageLoop();
    EXPECT_EQ (radio.getSelectedIndex(), 2);

    setFromHostThread (processor, "mode", 1.0f);
    // Before the loop runs, the host change made on another thread has not yet reached the
    // buttons.
    EXPECT_EQ (radio.getSelectedIndex(), 2);
    runMessageLoop();
    EXPECT_EQ (radio.getSelectedIndex(), 1);
}

TEST (ControlRadio, ClicksClampToTheParametersOptionsOrChangeNothingUnbound)
{
    ControlTestProcessor processor;
    std::vector<int> changes;
    ControlRadioSlim group;
    group.setOptions ({ "One", "Two", "Three" }, false, 1, {}, palettePink, [&] (int i) { changes.push_back (i); });
    group.attach (processor.state, "pair");
    group.setSize (150, 26);

    clickWithMouse (*group.buttons[2]);
    // Pair has two options, so the third button writes the highest, 1, while the callback still
    // receives the clicked index 2.
    EXPECT_EQ (processor.value ("pair"), 1.0f) << "the last valid option";
    EXPECT_EQ (changes, std::vector<int> { 2 });

    // A float parameter without interval has one option: every click sets its normalised zero.
    group.attach (processor.state, "bipolar");
    processor.setValue ("bipolar", 0.7f);
    runMessageLoop();
    // With a single option, any value shows as the first button.
    EXPECT_EQ (group.getSelectedIndex(), 0);
    clickWithMouse (*group.buttons[1]);
    EXPECT_FLOAT_EQ (processor.value ("bipolar"), 0.0f);

    // Unbound: the callback still runs, the parameter stays and no button is selected for it.
    group.attach (processor.state, "noSuchParameter");
    EXPECT_EQ (group.parameter, nullptr);
    clickWithMouse (*group.buttons[0]);
    EXPECT_EQ (changes.back(), 0);
    EXPECT_FLOAT_EQ (processor.value ("bipolar"), 0.0f);
}

TEST (ControlRadio, LayoutUnderItsCaption)
{
    setUiScale (1.0f);
    ControlRadio radio;
    radio.caption.setup ("Collapse", &labelFont, controlTextColour, juce::Justification::centredLeft);
    radio.setOptions ({ "Off", "Position", "Momentum" }, 1, {}, nullptr);
    // Caption 16, gap 4 and button height 26 add up to 46.
    radio.setSize (300, 16 + 4 + 26);
    for (auto* b : radio.buttons)
    {
        EXPECT_EQ (b->getY(), 20);
        EXPECT_EQ (b->getHeight(), 26);
    }
    EXPECT_EQ (radio.caption.getBounds(), juce::Rectangle<int> (0, 0, 300, 16));

    // Natural widths plus an even share of the spare room; the last takes the rest.
    const auto natural = [] (const juce::String& t) { return juce::roundToInt (textFont.getStringWidthFloat (t)) + 28; };
    const auto spare = 300 - (natural ("Off") + natural ("Position") + natural ("Momentum"));
    // The spare room is divided by three, and the remainder goes one pixel each to the first
    // buttons. With a spare of 10, each gets 3 more and the first gets 4.
    EXPECT_EQ (radio.buttons[0]->getWidth(), natural ("Off") + spare / 3 + (spare % 3 > 0 ? 1 : 0));
    EXPECT_EQ (radio.buttons[2]->getRight(), 300);

    // Too narrow: shares in proportion, the leftover pixels to the first buttons.
    radio.setSize (60, 46);
    EXPECT_EQ (radio.buttons[2]->getRight(), 60);
    // The buttons stay contiguous and still end exactly at the right edge.
    EXPECT_EQ (radio.buttons[1]->getX(), radio.buttons[0]->getRight());

    radio.vertical = true;
    radio.showCaption = false;
    // Without the caption, the vertical stack fills the whole height from 0 to 90.
    radio.setSize (80, 90);
    EXPECT_EQ (radio.buttons[0]->getY(), 0);
    EXPECT_EQ (radio.buttons[2]->getBottom(), 90);
}

TEST (ControlRadio, AccentOnAnEmptyGroupChangesNothing)
{
    ControlRadio radio;
    radio.vertical = true;
    radio.setAccentColour (palettePink);
    // With no buttons, the look keeps its initial accent and does not take the vertical flag.
    EXPECT_EQ (radio.lnf.accent.getARGB(), 0xFFFF9A3Au);
    EXPECT_FALSE (radio.lnf.vertical);

    radio.setOptions ({ "A", "B", "C" }, 1, {}, nullptr);
    radio.setAccentColour (palettePink);
    // The accent is stored fully opaque, whatever palettePink's own alpha.
    EXPECT_EQ (radio.lnf.accent, palettePink.withAlpha ((juce::uint8) 255));
    EXPECT_TRUE (radio.lnf.vertical);
    // Each button carries its place in the row and the segment count as component properties, and
    // every button uses the group's look.
    EXPECT_TRUE ((bool) radio.buttons[0]->getProperties()["isFirst"]);
    EXPECT_TRUE ((bool) radio.buttons[2]->getProperties()["isLast"]);
    EXPECT_EQ ((int) radio.buttons[1]->getProperties()["segmentCount"], 3);
    EXPECT_EQ (&radio.buttons[1]->getLookAndFeel(), &radio.lnf);
}

TEST (ControlRadio, OptionIconsReplaceTextsWhereTheyParse)
{
    setUiScale (1.0f);
    ControlRadio radio;
    radio.showCaption = false;
    radio.setOptions ({ "Sine", "Broken", "Tri" }, 1, {}, nullptr);
    radio.setAccentColour (juce::Colour (0xFFFF0000));
    // The middle entry, a bare path element, does not parse, so that button keeps its text.
    radio.setOptionIcons ({ waveShapeIcons[0], "<path d=\"M0 0 L1 1\"/>", waveShapeIcons[2] }, juce::Colour (0xFFFF0000));
    EXPECT_TRUE (radio.hasIcons);
    EXPECT_EQ (radio.buttons[0]->getButtonText(), "");
    EXPECT_EQ (radio.buttons[1]->getButtonText(), "Broken");
    EXPECT_EQ (radio.buttons[2]->getButtonText(), "");

    // The selected option's icon is drawn in the colour given.
    radio.setSize (240, 26);
    const auto image = render (radio);
    // Only the inside of the first, selected button is scanned: 10 pixels in from each side and 6
    // from top and bottom. A pixel whose red beats its green by more than 80 counts as icon ink.
    const auto area = radio.buttons[0]->getBounds().reduced (10, 6);
    int red = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > c.getGreen() + 80)
                ++red;
    EXPECT_GT (red, 5);
}

TEST (ControlRadioSlim, CellsLeaveTheirGapsAtTheEnd)
{
    setUiScale (1.0f);
    ControlRadioSlim group;
    group.setOptions ({ "A", "B" }, false, 1, {}, palettePink, nullptr);
    group.setSize (60, 26);
    // Each 30-pixel slot (60 / 2) holds a 27-pixel cell followed by its 3-pixel gap.
    EXPECT_EQ (buttonBounds (group),
               (Cells { { 0, 0, 27, 26 }, { 30, 0, 27, 26 } }));

    group.setOptions ({ "1", "2", "3" }, true, 1, {}, palettePink, nullptr);
    group.setSize (40, 90);
    EXPECT_EQ (buttonBounds (group),
               (Cells { { 0, 0, 40, 24 }, { 0, 27, 40, 24 }, { 0, 54, 40, 24 } }));
}

TEST (CursorModeRadio, TwoRowsWithTheShortWordsOnTop)
{
    CursorModeRadio radio;
    radio.setOptions ({ "PARTICLE", "POTENTIAL", "DRAW", "WAVE" }, 1, {}, nullptr);
    radio.applyLook();
    radio.setSize (200, 100);
    // The two long words share the lower row, 76 wide each and starting at x (200 - 152) / 2 = 24.
    // The two short words sit above them, 40 wide each and starting at (200 - 80) / 2 = 60.
    EXPECT_EQ (buttonBounds (radio), (Cells {
                                         { 24, 58, 76, 34 }, { 100, 58, 76, 34 }, { 60, 16, 40, 34 }, { 100, 16, 40, 34 } }));

    // Brackets around the selected mode only.
    radio.lnf.onColour = juce::Colour (0xFFFF0000);
    const auto image = render (radio);
    // Looks for strongly red pixels in the 10x8 top-left corner of a button's bounds.
    const auto hasRedNearCorner = [&] (juce::Rectangle<int> b) {
        for (int y = b.getY(); y < b.getY() + 8; ++y)
            for (int x = b.getX(); x < b.getX() + 10; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() < 80)
                    return true;
        return false;
    };
    // The first mode is the selected one, because of the one-based 1 passed to setOptions.
    EXPECT_TRUE (hasRedNearCorner (radio.buttons[0]->getBounds()));
    EXPECT_FALSE (hasRedNearCorner (radio.buttons[1]->getBounds()));
}
