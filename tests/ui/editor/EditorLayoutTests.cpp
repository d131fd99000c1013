/*
 * Checks the pure geometry behind the editor. ScreenFit turns a window or work-area size into a UI
 * scale and a header/main/footer split. EditorLayout turns a size, metrics and a slide amount into
 * rectangles for the body, header, presets bar and footer. Each test passes fixed sizes and
 * compares the returned rectangles with hand-worked numbers, so any layout change shows up as
 * exact coordinate mismatches. The cases run from the 1035 x 770 base, through the 823 x 612 fit
 * of a 1280 x 680 screen, down to zero and negative sizes, where only non-negative results are
 * required.
 */
#include "ui/editor/EditorLayout.h"
#include "ui/editor/ScreenFit.h"

#include <gtest/gtest.h>

using Rect = juce::Rectangle<int>;

namespace
{
    // Zero counts as valid here, because degenerate inputs only have to avoid negative widths and
    // heights, not land on exact rectangles.
    bool hasNoNegativeSize (const Rect& r) { return r.getWidth() >= 0 && r.getHeight() >= 0; }
}

TEST (ScreenFit, ScaleAndShellForSizes)
{
    // Each row pairs an editor size and its strip heights with the expected scale and the three
    // shell rectangles.
    struct Case
    {
        int w, h, headerHeight, footerHeight;
        float scale;
        Rect header, main, footer;
    };
    // Expected scales are the smaller of w / 1035 and h / 770, capped at 1. For 823 x 612, 612 /
    // 770 = 0.7948052 is below 823 / 1035 = 0.7952, and for 300 x 30, 30 / 770 is below 300 /
    // 1035. The main area gets the height left after both strips, e.g. 612 - 32 - 32 = 548. The
    // negative row still expects a negative scale but empty rectangles.
    const Case cases[] = {
        { 1035, 770, 40, 40, 1.0f, { 0, 0, 1035, 40 }, { 0, 40, 1035, 690 }, { 0, 730, 1035, 40 } },
        // Wider than the base: the scale never exceeds 1, the strips keep their height.
        { 2070, 770, 40, 40, 1.0f, { 0, 0, 2070, 40 }, { 0, 40, 2070, 690 }, { 0, 730, 2070, 40 } },
        { 823, 612, 32, 32, 0.7948052f, { 0, 0, 823, 32 }, { 0, 32, 823, 548 }, { 0, 580, 823, 32 } },
        // Shorter than the header: it takes all, the others get nothing.
        { 300, 30, 40, 40, 30.0f / 770.0f, { 0, 0, 300, 30 }, { 0, 30, 300, 0 }, { 0, 30, 300, 0 } },
        { 0, 0, 40, 40, 0.0f, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
        { -20, -5, 1, 1, -20.0f / 1035.0f, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        // Tags any failure with the size under test, since every row shares the same loop body.
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        EXPECT_NEAR (ScreenFit::scaleForSize (c.w, c.h), c.scale, 1e-6f);
        const auto shell = ScreenFit::layOutShell (c.w, c.h, c.headerHeight, c.footerHeight);
        EXPECT_EQ (shell.header, c.header);
        EXPECT_EQ (shell.main, c.main);
        EXPECT_EQ (shell.footer, c.footer);
    }
}

// scaleToApply returns a scale only when the size's own scale differs enough from the shared one
// passed in; nullopt means the shared scale is left alone.
TEST (ScreenFit, ScaleIsComparedWithTheSharedScale)
{
    // A new full-size editor after another one shrank the shared scale must restore it.
    EXPECT_EQ (ScreenFit::scaleToApply (1035, 770, 0.5f), std::optional<float> (1.0f));
    EXPECT_EQ (ScreenFit::scaleToApply (1035, 770, 1.0f), std::nullopt);
    // 1034 / 1035 moves less than the tolerance.
    EXPECT_EQ (ScreenFit::scaleToApply (1034, 770, 1.0f), std::nullopt);
    // 823 x 612 gives 612 / 770 against a shared 1. value_or(-1) turns an unexpected nullopt into
    // a plain mismatch instead of an exception.
    EXPECT_NEAR (ScreenFit::scaleToApply (823, 612, 1.0f).value_or (-1.0f), 0.7948052f, 1e-6f);
    // The toolkit clamps at 0.1: a tinier editor does not ask again and again.
    EXPECT_EQ (ScreenFit::scaleToApply (10, 10, 0.1f), std::nullopt);
}

TEST (ScreenFit, FittedSizeForWorkAreas)
{
    // uw x uh is the usable work area, cw x ch the editor's current size, and size the size it
    // should be given, or nullopt to keep it.
    struct Case
    {
        int uw, uh, cw, ch;
        bool unaware;
        std::optional<juce::Point<int>> size;
    };
    using P = juce::Point<int>;
    // In the 1280 x 680 rows, the expected 823 x 612 matches a height of 0.9 x 680 = 612 and a
    // width of 1035 x 612 / 770, rounded. A 1920 x 1040 area leaves 1035 x 770 unchanged. The
    // unaware rows only shrink an editor that is too large. A zero or negative work-area side
    // gives no size at all.
    const Case cases[] = {
        { 1920, 1040, 1035, 770, false, std::nullopt },
        { 1280, 680, 1035, 770, false, P (823, 612) },
        { 1280, 680, 823, 612, false, std::nullopt },
        { 1280, 680, 400, 300, false, P (823, 612) }, // the aware rule also grows a small editor
        { 100, 50, 1035, 770, false, P (104, 77) },   // clamped at a tenth
        { 1280, 680, 1035, 770, true, P (823, 612) },
        { 1280, 680, 800, 600, true, std::nullopt }, // never enlarged in both directions
        { 1920, 1200, 1035, 770, true, std::nullopt },
        { 0, 680, 1035, 770, false, std::nullopt },
        { 1280, -1, 1035, 770, true, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.uw) + " x " + juce::String (c.uh) + (c.unaware ? " unaware" : " aware"));
        EXPECT_EQ (ScreenFit::fittedSize (c.uw, c.uh, c.cw, c.ch, c.unaware), c.size);
    }
    // The test process itself is expected to be DPI aware, so a real editor in these tests takes
    // the aware branch.
    EXPECT_FALSE (ScreenFit::isProcessDpiUnaware());
}

TEST (EditorLayout, BodyAtFullSize)
{
    // The fields are row height 26, gap 4, radio gap 3 and scale 1, the same order the reduced
    // test's comment names.
    const EditorLayout::MainMetrics metrics { 26, 4, 3, 1.0f };
    // A slide amount of 1 puts the modulation map in its closed place, pushed down to y 687 near
    // the bottom of the 690-high body. An amount of 0 gives the open place checked further down.
    const auto closed = EditorLayout::layOutMain (1035, 690, metrics, 1.0f, 40, 30);
    EXPECT_EQ (closed.sourceSelector, Rect (400, 30, 44, 22));
    EXPECT_EQ (closed.sourceLabel, Rect (448, 30, 40, 22));
    EXPECT_EQ (closed.filterSelector, Rect (592, 30, 44, 22));
    EXPECT_EQ (closed.filterLabel, Rect (592 - 7 - 30, 30, 30, 22));
    EXPECT_EQ (closed.toggleSide, 18);
    // Toggles sit one gap under the selectors: 30 + 22 + 4 = 56.
    EXPECT_EQ (closed.toggleY, 56);
    EXPECT_EQ (closed.sourcePanel, Rect (0, 0, 1035, 690));
    EXPECT_EQ (closed.filterPanel, Rect (651, 26, 195, 125));
    EXPECT_EQ (closed.routeSelector, Rect (656, 29, 26, 65));
    EXPECT_EQ (closed.globalPanel, Rect (859, 26, 150, 125));
    EXPECT_EQ (closed.entanglePanel, Rect (786, 351, 223, 148));
    EXPECT_EQ (closed.modulationPanel, Rect (655, 491, 353, 168));
    EXPECT_EQ (closed.modMap, Rect (390, 687, 254, 156));
    EXPECT_EQ (closed.mapFrame, Rect (384, 677, 264, 174));
    EXPECT_EQ (closed.upperLine, Rect (368, 268, 297, 1));
    EXPECT_EQ (closed.lowerLine, Rect (368, 437, 297, 1));

    const auto open = EditorLayout::layOutMain (1035, 690, metrics, 0.0f, 40, 30);
    // Opening lifts the map and its frame together by 168, the modulation panel's height. The
    // frame stays 6 to the left of and 10 above the map.
    EXPECT_EQ (open.modMap, Rect (390, 519, 254, 156));
    EXPECT_EQ (open.mapFrame, Rect (384, 509, 264, 174));

    // Toggles centred under the two cells of a slim selector (cells of 19 at 0 and 22).
    const auto [first, second] = EditorLayout::togglesUnder (closed.sourceSelector, { 0, 0, 19, 22 }, { 22, 0, 19, 22 }, 18, 56, 3);
    EXPECT_EQ (first, Rect (401, 56, 18, 18));
    EXPECT_EQ (second, Rect (423, 56, 18, 18));
    // Without buttons: fixed fractions of the selector.
    const auto [noFirst, noSecond] = EditorLayout::togglesUnder (closed.sourceSelector, {}, {}, 18, 56, 3);
    EXPECT_EQ (noFirst, Rect (400 + 0, 56, 18, 18));
    EXPECT_EQ (noSecond, Rect (400 + 22, 56, 18, 18));
}

TEST (EditorLayout, BodyAtTheFitOfA1280x680Screen)
{
    // An 823 x 612 editor: scale 0.7948, metrics rowHeight 21, gap 3, radio gap 2, strips of 32.
    const EditorLayout::MainMetrics metrics { 21, 3, 2, 0.7948052f };
    const auto closed = EditorLayout::layOutMain (823, 548, metrics, 1.0f, 32, 24);
    EXPECT_EQ (closed.sourceSelector, Rect (318, 24, 35, 18));
    EXPECT_EQ (closed.filterSelector, Rect (471, 24, 35, 18));
    EXPECT_EQ (closed.toggleSide, 14);
    // The same rule at reduced size: 24 + 18 + 3 = 45.
    EXPECT_EQ (closed.toggleY, 45);
    EXPECT_EQ (closed.filterPanel, Rect (518, 21, 154, 99));
    EXPECT_EQ (closed.routeSelector, Rect (522, 23, 21, 52));
    EXPECT_EQ (closed.globalPanel, Rect (683, 21, 119, 99));
    EXPECT_EQ (closed.entanglePanel, Rect (625, 279, 177, 117));
    EXPECT_EQ (closed.modulationPanel, Rect (521, 390, 280, 133));
    EXPECT_EQ (closed.modMap, Rect (310, 545, 202, 123));
    EXPECT_EQ (closed.mapFrame, Rect (305, 537, 210, 137));
    EXPECT_EQ (closed.upperLine, Rect (292, 212, 236, 1));
    EXPECT_EQ (closed.lowerLine, Rect (292, 347, 236, 1));
    const auto open = EditorLayout::layOutMain (823, 548, metrics, 0.0f, 32, 24);
    // Here opening lifts the map by 133, which again equals the modulation panel's reduced height.
    EXPECT_EQ (open.modMap, Rect (310, 412, 202, 123));
    EXPECT_EQ (open.mapFrame, Rect (305, 404, 210, 137));

    const auto [first, second] = EditorLayout::togglesUnder (closed.sourceSelector, { 0, 0, 15, 18 }, { 17, 0, 15, 18 }, 14, 45, 2);
    EXPECT_EQ (first, Rect (319, 45, 14, 14));
    EXPECT_EQ (second, Rect (335, 45, 14, 14));
}

TEST (EditorLayout, ZeroWidthBodyKeepsMetricSizedControls)
{
    // A zero-width body collapses every width-dependent panel, the map and the framing lines. The
    // selectors still keep their metric widths of 44 and 26.
    const auto layout = EditorLayout::layOutMain (0, 690, { 26, 4, 3, 1.0f }, 1.0f, 40, 30);
    for (const auto& r : { layout.filterPanel, layout.globalPanel, layout.entanglePanel, layout.modulationPanel,
                           layout.modMap, layout.mapFrame })
        EXPECT_EQ (r.getWidth(), 0) << r.toString();
    EXPECT_TRUE (layout.upperLine.isEmpty() && layout.lowerLine.isEmpty()) << "no framing lines";
    EXPECT_EQ (layout.sourceSelector.getWidth(), 44);
    EXPECT_EQ (layout.routeSelector.getWidth(), 26);

    // Empty, negative and tiny sizes with minimal metrics need not lay out sensibly; they only
    // have to produce no negative extents.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (-5, -5), juce::Point<int> (3, 2) })
    {
        const auto tiny = EditorLayout::layOutMain (size.x, size.y, { 1, 1, 1, 0.1f }, 1.0f, 5, 5);
        for (const auto& r : { tiny.sourceSelector, tiny.sourceLabel, tiny.filterSelector, tiny.filterLabel, tiny.sourcePanel,
                               tiny.filterPanel, tiny.routeSelector, tiny.globalPanel, tiny.entanglePanel, tiny.modulationPanel,
                               tiny.modMap, tiny.mapFrame })
            EXPECT_TRUE (hasNoNegativeSize (r)) << r.toString();
    }
}

TEST (EditorLayout, StripsAtFullAndReducedScale)
{
    // The arguments after the scale match gap 4 and label widths 50, 30 and 35. The x positions
    // run 10 + 580 + 30 = 620, then 620 + 50 + 4 = 674, then 674 + 45 + 30 = 749, with 30 of
    // spacing between groups. Vertically, each strip item is centred at (40 - 24) / 2 = 8.
    const auto header = EditorLayout::layOutHeader (1035, 40, 1.0f, 4, 50, 30, 35);
    EXPECT_EQ (header.presetsBar, Rect (10, 8, 580, 24));
    EXPECT_EQ (header.voicesLabel, Rect (620, 8, 50, 24));
    EXPECT_EQ (header.voicesSelector, Rect (674, 8, 45, 24));
    EXPECT_EQ (header.panLabel, Rect (749, 8, 30, 24));
    EXPECT_EQ (header.panBox, Rect (783, 8, 80, 24));
    EXPECT_EQ (header.gainLabel, Rect (893, 8, 35, 24));
    EXPECT_EQ (header.gainBox, Rect (932, 8, 80, 24));

    const auto reduced = EditorLayout::layOutHeader (823, 32, 0.7948052f, 3, 40, 24, 28);
    EXPECT_EQ (reduced.presetsBar, Rect (8, 6, 461, 20));
    // At this scale the 30 spacing becomes 24, so the selector starts after the bar, the spacing,
    // the 40-wide label and gap 3.
    EXPECT_EQ (reduced.voicesSelector, Rect (8 + 461 + 24 + 40 + 3, 6, 36, 20));
    EXPECT_EQ (reduced.gainBox.getWidth(), 64);

    // A content width of at most the presets bar's gives it everything and the rest nothing.
    const auto narrow = EditorLayout::layOutHeader (600, 40, 1.0f, 4, 50, 30, 35);
    EXPECT_EQ (narrow.presetsBar, Rect (10, 8, 580, 24));
    for (const auto& r : { narrow.voicesLabel, narrow.voicesSelector, narrow.panLabel, narrow.panBox, narrow.gainLabel, narrow.gainBox })
        EXPECT_EQ (r.getWidth(), 0);

    // The presets bar uses 15 between groups and 5 within a group, e.g. title 0 to 70, save at 85,
    // remove at 85 + 60 + 5 = 150.
    const auto bar = EditorLayout::layOutPresetsBar (580, 24, 1.0f, 70);
    EXPECT_EQ (bar.title, Rect (0, 0, 70, 24));
    EXPECT_EQ (bar.save, Rect (85, 0, 60, 24));
    EXPECT_EQ (bar.remove, Rect (150, 0, 60, 24));
    EXPECT_EQ (bar.category, Rect (225, 0, 70, 24));
    EXPECT_EQ (bar.preset, Rect (300, 0, 180, 24));
    EXPECT_EQ (bar.previous, Rect (495, 0, 25, 24));
    EXPECT_EQ (bar.next, Rect (525, 0, 25, 24));

    const auto footer = EditorLayout::layOutFooter (1035, 40, 1.0f);
    // Tool info runs from the 8 margin to the right edge, while the version box ends 8 short of it
    // at 1027. At 0.7948 the margin becomes 6.
    EXPECT_EQ (footer.toolInfo, Rect (8, 0, 1027, 40));
    EXPECT_EQ (footer.version, Rect (927, 0, 100, 40));
    const auto reducedFooter = EditorLayout::layOutFooter (823, 32, 0.7948052f);
    EXPECT_EQ (reducedFooter.toolInfo, Rect (6, 0, 817, 32));
    EXPECT_EQ (reducedFooter.version, Rect (738, 0, 79, 32));
    // A strip narrower than its margins, with zero height, must still clamp to non-negative sizes.
    const auto tinyFooter = EditorLayout::layOutFooter (3, 0, 1.0f);
    EXPECT_TRUE (hasNoNegativeSize (tinyFooter.toolInfo) && hasNoNegativeSize (tinyFooter.version));
}
