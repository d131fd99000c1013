/*
 * Checks the wave-values panel of each source: its bindings, combo items, icon-drawn value modes,
 * layout at the base size, and the visibility rules for the plane controls and the collapse shape.
 * Small lambdas turn each control kind into an Actual row. Radio and selector rows report their
 * caption only while it is shown, so an empty expected caption means a hidden one. The visibility
 * tests drive parameters through the fixture's set and read back isVisible after each change.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/WaveValuesComponent.h"

#include <array>

using namespace SourcePanelTesting;

namespace
{
    using WaveValuesPanel = PanelTest;

    // Mirrors the expected width of a text button: the rounded text width plus 0.7 × 26 px,
    // rounded again. For example, a text width of 40.4 rounds to 40, and 40 + 18.2 rounds to 58.
    int buttonWidth (const juce::String& text)
    {
        return juce::roundToInt ((float)juce::roundToInt (textFont.getStringWidthFloat (text)) + 0.7f * 26.0f);
    }

    // Items are gathered in combo order, so the comparison also checks their order.
    juce::StringArray itemTexts (const ControlSelector& selector)
    {
        juce::StringArray texts;
        for (int i = 0; i < selector.combo.getNumItems (); ++i)
            texts.add (selector.combo.getItemText (i));
        return texts;
    }
}

TEST_F (WaveValuesPanel, BindsEveryControlOfItsTable)
{
    // The two plain labels expect no id and an empty tooltip. The shape selector expects an empty
    // caption because its own caption is hidden and shapeLabel shows the text instead.
    const Expected expected[] = {
        { "valueModeRadio", "Values", "valueMode_",
            "(Value Mode) Sets the values to use for the waveform. First option combines the real/imaginary planes. "
            "Second option uses only real or imaginary" },
        { "combinedSelector", "Mode", "combinedMode_",
            "(Combined Mode) The math operation or algorithm for combining the real and imaginary values" },
        { "imaginaryButton", "Imaginary", "useImaginary_",
            "(Use Imaginary) Uses the imaginary plane values instead of real" },
        { "stereoButton", "Stereo", "stereoPlanes_",
            "(Stereo Planes) Hard pans the real and imaginary values. Increases CPU" },
        { "planesLabel", "Planes", nullptr, "" },
        { "absToggle", "ABS Values", "absValues_", "(ABS Values) Use absolute values for the waveform" },
        { "bandlimitToggle", "BL", "bandlimit_",
            "(Bandlimit) If enabled bandlimitted wavetable playback is used. Sometimes aliasing sounds cooler "
            "(bandlimitting disabled)" },
        { "collapseRadio", "Collapse", "collapseMode_",
            "(Collapse Mode) Collapses the wave function by position or momentum" },
        { "shapeSelector", "", "collapseShape_",
            "(Collapse Shape) Sets the shape of the collapsed wave function particle" },
        { "shapeLabel", "Shape", nullptr, "" },
    };

    for (int source = 0; source < 2; ++source)
    {
        WaveValuesComponent panel (params (), source);
        const auto radio = [] (const ControlRadio& r) -> Actual {
            return { r.showCaption ? r.caption.getText () : juce::String (), boundId (r), r.tooltip, nullptr };
        };
        const auto selector = [] (ControlSelector& s) -> Actual {
            return { s.captionShown ? s.caption.getText () : juce::String (), boundId (s), s.combo.getTooltip (),
                nullptr };
        };
        const auto button = [] (ControlBool& b) -> Actual {
            return { b.getButtonText (), boundId (b), b.getTooltip (), nullptr };
        };
        const auto label = [] (const ControlLabel& l) -> Actual { return { l.getText (), {}, {}, nullptr }; };

        expectRows (expected,
            { radio (panel.valueModeRadio), selector (panel.combinedSelector), button (panel.imaginaryButton),
                button (panel.stereoButton), label (panel.planesLabel), button (panel.absToggle),
                button (panel.bandlimitToggle), radio (panel.collapseRadio), selector (panel.shapeSelector),
                label (panel.shapeLabel) },
            source);

        // Non-ASCII item texts are given as UTF-8 escapes through fromUTF8, so they compare as the
        // same characters the combo holds.
        EXPECT_EQ (itemTexts (panel.combinedSelector),
            juce::StringArray (juce::String::fromUTF8 ("r\xc2\xb2 + i\xc2\xb2"), "r - i", "r / i",
                juce::String::fromUTF8 ("r\xe2\x81\xb1"), "logi r ", "r % i", "Mean", "Angle", "Max", "HM", "Softmax"));
        EXPECT_EQ (itemTexts (panel.shapeSelector), waveShapeNames);
        EXPECT_EQ (panel.collapseRadio.buttons.size (), 3);
        EXPECT_EQ (panel.collapseRadio.buttons[2]->getButtonText (), "Momentum");

        // The value modes are drawn, not written: both icons parse and replace the button texts.
        ASSERT_EQ (panel.valueModeRadio.selectedIcons.size (), 2);
        EXPECT_NE (panel.valueModeRadio.selectedIcons[0], nullptr);
        EXPECT_NE (panel.valueModeRadio.selectedIcons[1], nullptr);
        EXPECT_TRUE (panel.valueModeRadio.buttons[0]->getButtonText ().isEmpty ());
    }
}

TEST_F (WaveValuesPanel, LayoutAtTheBaseSize)
{
    WaveValuesComponent panel (params (), 0);
    panel.setBounds (valuesArea);

    const auto aw = panel.absToggle.getPreferredWidth ();
    const auto sw = panel.shapeLabel.getPreferredWidth ();
    // Asserted because the stereo and imaginary buttons are expected at y 23, which is 3 + 16 + 4
    // below the panel top.
    ASSERT_EQ (panel.planesLabel.getPreferredHeight (), 16);

    // The Mode selector and the Planes label share a spot at x 98, y 3. The visibility test shows
    // that only one of them is visible for a given value mode. Bandlimit starts 16 px after the
    // ABS toggle, and the shape selector starts 8 px after its label.
    expectPlacements ({
        { "valueModeRadio", panel.valueModeRadio, { 7, 3, 85, 46 } },
        { "combinedSelector", panel.combinedSelector, { 98, 3, 85, 46 } },
        { "planesLabel", panel.planesLabel, { 98, 3, panel.planesLabel.getPreferredWidth (), 16 } },
        { "stereoButton", panel.stereoButton, { 98, 23, buttonWidth ("Stereo"), 26 } },
        { "imaginaryButton", panel.imaginaryButton, { 152, 23, buttonWidth ("Imaginary"), 26 } },
        { "absToggle", panel.absToggle, { 7, 53, aw, 26 } },
        { "bandlimitToggle", panel.bandlimitToggle,
            { 7 + 16 + aw, 53, panel.bandlimitToggle.getPreferredWidth (), 26 } },
        { "collapseRadio", panel.collapseRadio, { 7, 85, 177, 46 } },
        { "shapeLabel", panel.shapeLabel, { 7, 134, sw, 26 } },
        { "shapeSelector", panel.shapeSelector, { 7 + 8 + sw, 135, 60, 26 } },
    });
}

TEST_F (WaveValuesPanel, PlaneControlsFollowValueModeAndStereo)
{
    WaveValuesComponent panel (params (), 1);
    using Shown = std::array<bool, 4>; // "Mode" selector, "Planes", "Stereo", "Imaginary"
    const auto shown = [&]
    {
        return Shown { panel.combinedSelector.isVisible (), panel.planesLabel.isVisible (),
            panel.stereoButton.isVisible (), panel.imaginaryButton.isVisible () };
    };
    EXPECT_EQ (shown (), (Shown { false, false, false, false })) << "hidden until the first delivery";

    // Each step is one parameter change, in an order that passes through every row of the table.
    struct Step
    {
        const char* id;
        float value;
        Shown expected;
    };
    // In single mode (1), Planes, Stereo and Imaginary are shown, with Imaginary hidden while
    // stereo is on. In combine mode (0), only the Mode selector is shown, whatever the stereo
    // setting. The final step turns stereo on while in combine mode, then checks that single mode
    // hides Imaginary.
    const Step steps[] = {
        { "valueMode_II", 1.0f, { false, true, true, true } },
        { "stereoPlanes_II", 1.0f, { false, true, true, false } },
        { "valueMode_II", 0.0f, { true, false, false, false } },
        { "stereoPlanes_II", 0.0f, { true, false, false, false } }, // nothing new in combine mode
        { "valueMode_II", 1.0f, { false, true, true, true } },
        { "valueMode_II", 0.0f, { true, false, false, false } },
        { "stereoPlanes_II", 1.0f, { true, false, false, false } },
        { "valueMode_II", 1.0f, { false, true, true, false } },
    };
    for (const auto& step : steps)
    {
        set (step.id, step.value);
        EXPECT_EQ (shown (), step.expected) << step.id << " = " << step.value;
    }

    // Any mode but "Combine" counts as "Single".
    panel.stereoPlanesChanged (false);
    panel.valueModeChanged (3);
    EXPECT_EQ (shown (), (Shown { false, true, true, true }));
    // These four controls stay visible through every mode change.
    EXPECT_TRUE (panel.valueModeRadio.isVisible () && panel.absToggle.isVisible () && panel.bandlimitToggle.isVisible ()
        && panel.collapseRadio.isVisible ());
}

TEST_F (WaveValuesPanel, ShapeShownWhileTheWaveCollapses)
{
    WaveValuesComponent panel (params (), 0);
    struct Case
    {
        float mode;
        bool shapeShown;
    };
    // Collapse modes 1 and 2 show the shape controls and 0 hides them. Returning to 0 after each
    // one checks that both get hidden again.
    for (const auto& c : { Case { 1.0f, true }, Case { 0.0f, false }, Case { 2.0f, true }, Case { 0.0f, false } })
    {
        set ("collapseMode_I", c.mode);
        EXPECT_EQ (panel.shapeSelector.isVisible (), c.shapeShown) << c.mode;
        EXPECT_EQ (panel.shapeLabel.isVisible (), c.shapeShown) << c.mode;
    }
}
