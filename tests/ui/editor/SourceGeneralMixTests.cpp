/*
 * Tests the general and mix sub-panels of a source panel. For both sources each control's caption,
 * bound parameter, tooltip and modulation target is checked against a table. Bounds are checked at
 * the base size. The mix panel's Filter B send must follow the filter routing. Accent colours are
 * checked against the source's palette colour.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/SourceGeneralComponent.h"
#include "ui/editor/SourceMixComponent.h"

using namespace SourcePanelTesting;

namespace
{
    using SourceGeneralPanel = PanelTest;
    using SourceMixPanel = PanelTest;
}

TEST_F (SourceGeneralPanel, BindsEveryControlOfItsTable)
{
    // Only Fine has no modulation button. Gain, pan and transpose take modulation bases 0, 1 and
    // 2.
    const Expected expected[] = {
        { "transposeKnob", "Transpose", "transpose_", "(Transpose) Pitch transposition in semitones", 2 },
        { "fineBox", "Fine", "fineTuning_", "(Fine Tuning) Fine tuning of the pitch" },
        { "gainBox", "Gain", "gain_", "(Gain) Gain of the source oscillator", 0 },
        { "panBox", "Pan", "pan_", "(Pan) Pan of the source oscillator", 1 },
    };

    for (int source = 0; source < 2; ++source)
    {
        SourceGeneralComponent panel (params (), source);
        // A caption hidden by showCaption counts as empty, so the row reports what the user
        // actually sees.
        const auto box = [] (ControlBox<float>& b, const ModButton* mod) -> Actual {
            return { b.showCaption ? b.caption.getText () : juce::String (), boundId (b.slider), b.slider.getTooltip (),
                mod };
        };

        expectRows (expected,
            { { panel.transposeKnob.caption.getText (), boundId (panel.transposeKnob.slider),
                  panel.transposeKnob.slider.getTooltip (), &panel.pitchModButton },
                box (panel.fineBox, nullptr), box (panel.gainBox, &panel.gainModButton),
                box (panel.panBox, &panel.panModButton) },
            source);

        // The gain box's text uses the source accent forced fully opaque, while the transpose knob
        // takes the accent as it is.
        EXPECT_EQ (panel.gainBox.lnf.textColour, accentOf (source).withAlpha ((juce::uint8)255));
        EXPECT_EQ (panel.transposeKnob.lnf.accent, accentOf (source));
    }
}

TEST_F (SourceGeneralPanel, LayoutAtTheBaseSize)
{
    SourceGeneralComponent panel (params (), 0);
    panel.setBounds (generalArea);

    // The knob is at least 50 px wide, wider if its caption needs it.
    const auto kw = juce::jmax (panel.transposeKnob.caption.getPreferredWidth (), 50);
    const auto size
        = [] (ControlBox<float>& b) { return juce::Point<int> (b.getPreferredWidth (), b.getPreferredHeight ()); };
    const auto gain = size (panel.gainBox), pan = size (panel.panBox), fine = size (panel.fineBox);
    // The placement rows assume the box height of 46; ASSERT stops the test here if it differs.
    ASSERT_EQ (pan.y, 46) << "caption, gap and value row";

    // The pitch modulation button sits 29 px right of the knob's centre. With kw 50 that is x 60.
    expectPlacements ({
        { "transposeKnob", panel.transposeKnob, { 6, 51, kw, 70 } },
        { "gainBox", panel.gainBox, { 6, 2, gain.x, gain.y } },
        { "gainModButton", panel.gainModButton, { 61, 27, 15, 15 } },
        { "panBox", panel.panBox, { 94, 2, pan.x, pan.y } },
        { "panModButton", panel.panModButton, { 112, 52, 15, 15 } },
        { "fineBox", panel.fineBox, { 94, 76, fine.x, fine.y } },
        { "pitchModButton", panel.pitchModButton, { 6 + kw / 2 + 29, 101, 15, 15 } },
    });
}

TEST_F (SourceMixPanel, BindsEveryControlOfItsTable)
{
    // The labels are unbound and have no tooltip. The boxes report an empty caption, and no row
    // has a modulation button.
    const Expected expected[] = {
        { "filterALabel", "Filt A", nullptr, "" },
        { "filterABox", "", "toFilterA_", "(To Filter A) Gain of the source oscillator sent to Filter A" },
        { "filterBLabel", "Filt B", nullptr, "" },
        { "filterBBox", "", "toFilterB_", "(To Filter B) Gain of the source oscillator sent to Filter B" },
        { "attackSlider", "A", "ampEnvA_", "(Amp Env A) Attack of the amplitude ADSR envelope" },
        { "decaySlider", "D", "ampEnvD_", "(Amp Env D) Decay of the amplitude ADSR envelope" },
        { "sustainSlider", "S", "ampEnvS_", "(Amp Env S) Sustain of the amplitude ADSR envelope" },
        { "releaseSlider", "R", "ampEnvR_", "(Amp Env R) Release of the amplitude ADSR envelope" },
    };

    for (int source = 0; source < 2; ++source)
    {
        SourceMixComponent panel (params (), source);
        // Builds a row from a plain label, which has no binding or tooltip.
        const auto label = [] (const ControlLabel& l) -> Actual { return { l.getText (), {}, {}, nullptr }; };
        const auto box = [] (ControlBox<float>& b) -> Actual
        {
            // The boxes' own captions stay hidden: their labels stand beside them.
            return { b.showCaption ? b.caption.getText () : juce::String (), boundId (b.slider), b.slider.getTooltip (),
                nullptr };
        };
        // Also checks that each envelope slider stands vertically and shows its own caption.
        const auto slider = [] (ControlSlider<float>& s) -> Actual
        {
            EXPECT_TRUE (s.vertical && s.showCaption);
            return { s.caption.getText (), boundId (s.slider), s.slider.getTooltip (), nullptr };
        };

        expectRows (expected,
            { label (panel.filterALabel), box (panel.filterABox), label (panel.filterBLabel), box (panel.filterBBox),
                slider (panel.attackSlider), slider (panel.decaySlider), slider (panel.sustainSlider),
                slider (panel.releaseSlider) },
            source);
    }
}

TEST_F (SourceMixPanel, LayoutAtTheBaseSize)
{
    // Source 1, so the rows use the "II" IDs.
    SourceMixComponent panel (params (), 1);
    panel.setBounds (mixArea);

    const auto sw = panel.attackSlider.getPreferredWidth ();
    // 113 is the slider height used in every placement row below.
    ASSERT_EQ (panel.attackSlider.getPreferredHeight (), 93 + 16 + 4);
    const auto la = panel.filterALabel.getPreferredWidth (), lb = panel.filterBLabel.getPreferredWidth ();

    // The four envelope sliders stand side by side from x 2, each sw wide. Each filter label
    // starts 6 px right of its box's right edge (91 + 50 + 6 = 147).
    expectPlacements ({
        { "attackSlider", panel.attackSlider, { 2, 2, sw, 113 } },
        { "decaySlider", panel.decaySlider, { 2 + sw, 2, sw, 113 } },
        { "sustainSlider", panel.sustainSlider, { 2 + 2 * sw, 2, sw, 113 } },
        { "releaseSlider", panel.releaseSlider, { 2 + 3 * sw, 2, sw, 113 } },
        { "filterABox", panel.filterABox, { 91, 62, 50, 26 } },
        { "filterALabel", panel.filterALabel, { 147, 67, la, 16 } },
        { "filterBBox", panel.filterBBox, { 91, 90, 50, 26 } },
        { "filterBLabel", panel.filterBLabel, { 147, 95, lb, 16 } },
    });
}

TEST_F (SourceMixPanel, FilterBSendOnlyUnderParallelRouting)
{
    SourceMixComponent panel (params (), 0);
    // The Filter B controls stay hidden until the panel receives the routing for the first time.
    EXPECT_FALSE (panel.filterBBox.isVisible ()) << "hidden until the routing is first delivered";
    EXPECT_FALSE (panel.filterBLabel.isVisible ());

    struct Case
    {
        float route;
        bool sendBShown;
    };
    // Alternates the two routings, so each step after the first is a change. Filter A stays
    // visible throughout.
    for (const auto& c : { Case { 1.0f, false }, Case { 0.0f, true }, Case { 1.0f, false }, Case { 0.0f, true } })
    {
        set ("filterRoute_", c.route);
        // Checked straight after the set, with no message loop, so the panel must react during the
        // call.
        EXPECT_EQ (panel.filterBBox.isVisible (), c.sendBShown) << "route " << c.route;
        EXPECT_EQ (panel.filterBLabel.isVisible (), c.sendBShown) << "route " << c.route;
        EXPECT_TRUE (panel.filterABox.isVisible () && panel.filterALabel.isVisible ());
    }

    // Any value but parallel counts as serial.
    panel.filterRouteChanged (7);
    // Called directly with 7, a value set cannot produce; it must leave Filter B hidden like
    // serial routing.
    EXPECT_FALSE (panel.filterBBox.isVisible ());
}
