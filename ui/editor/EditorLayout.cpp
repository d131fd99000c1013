/*
 * Computes the editor's rectangles from a size, a scale and a few metrics, with no component
 * involved. takeFromLeft packs a row of gap-and-width pieces from left to right, capping each at
 * the space left. The header and presets bar lay out their children with it, passing each pixel
 * size times scale through r. layOutMain places the body's selectors, panels, modulation map and
 * divider lines at fixed fractions of the width and height. togglesUnder places the enable toggles
 * once the selectors' buttons are known.
 */
#include "ui/editor/EditorLayout.h"

namespace EditorLayout
{
    // For example, width 100 with pieces {0, 60} and {10, 50} gives widths 60 and 30 at x offsets
    // 0 and 70. A negative area width counts as zero. There is always one rectangle per piece, so
    // callers can index the result by piece position.
    std::vector<juce::Rectangle<int>> takeFromLeft (juce::Rectangle<int> area, const std::vector<Piece>& pieces)
    {
        std::vector<juce::Rectangle<int>> result;
        auto x = area.getX();
        auto left = std::max (0, area.getWidth());
        for (const auto& piece : pieces)
        {
            // Each gap and width is capped by what is left, and a negative request becomes 0. So x
            // never passes the right edge and no width is negative.
            const auto gap = std::clamp (piece.gap, 0, left);
            x += gap;
            left -= gap;
            const auto w = std::clamp (piece.width, 0, left);
            result.emplace_back (x, area.getY(), w, area.getHeight());
            x += w;
            left -= w;
        }
        return result;
    }

    Header layOutHeader (int width, int height, float scale, int controlGap, int voicesLabelWidth, int panLabelWidth,
                         int gainLabelWidth)
    {
        const auto s = [scale] (float x) { return r (x * scale); };
        const auto mx = s (10.0f), my = s (8.0f);
        const juce::Rectangle<int> content (mx, my, std::max (0, width - 2 * mx), std::max (0, height - 2 * my));
        // The pan and gain boxes are each twice s(40), and at least 2 pixels wide.
        const auto boxWidth = 2 * std::max (1, s (40.0f));
        // The pieces follow Header's field order: the presets bar flush left, then three
        // caption-and-control pairs. Each caption comes after an s(30) gap and each control after
        // controlGap.
        const auto rects = takeFromLeft (content, { { 0, s (580.0f) },
                                                    { s (30.0f), voicesLabelWidth },
                                                    { controlGap, s (45.0f) },
                                                    { s (30.0f), panLabelWidth },
                                                    { controlGap, boxWidth },
                                                    { s (30.0f), gainLabelWidth },
                                                    { controlGap, boxWidth } });
        return { rects[0], rects[1], rects[2], rects[3], rects[4], rects[5], rects[6] };
    }

    PresetsBar layOutPresetsBar (int width, int height, float scale, int titleWidth)
    {
        const auto s = [scale] (float x) { return r (x * scale); };
        // The first gap is s(10) + s(5), two separate calls to r, not s(15).
        const auto rects = takeFromLeft ({ 0, 0, width, height }, { { 0, titleWidth },
                                                                    { s (10.0f) + s (5.0f), s (60.0f) },
                                                                    { s (5.0f), s (60.0f) },
                                                                    { s (15.0f), s (70.0f) },
                                                                    { s (5.0f), s (180.0f) },
                                                                    { s (15.0f), s (25.0f) },
                                                                    { s (5.0f), s (25.0f) } });
        return { rects[0], rects[1], rects[2], rects[3], rects[4], rects[5], rects[6] };
    }

    Footer layOutFooter (int width, int height, float scale)
    {
        // toolInfo starts at the margin m and runs to the right edge. version is d wide and ends
        // at width − m, and d is capped at rest so its x is never negative.
        const auto m = r (8.0f * scale);
        const auto rest = std::max (0, width - m);
        const auto d = std::min (r (100.0f * scale), rest);
        const auto h = std::max (0, height);
        return { { m, 0, rest, h }, { rest - d, 0, d, h } };
    }

    Main layOutMain (int width, int height, const MainMetrics& metrics, float slideOffset, int sourceLabelWidth,
                     int filterLabelWidth)
    {
        const auto w = std::max (0, width), h = std::max (0, height);
        const auto fw = (float) w, fh = (float) h;
        Main m;

        // The selector width d comes from rowHeight and radioGap: two lengths of r(0.75 ×
        // rowHeight), plus one pixel, plus the radio gap.
        const auto d = 2 * r (0.75f * (float) metrics.rowHeight) + 1 + metrics.radioGap;
        const auto k = r (0.85f * (float) metrics.rowHeight);
        const auto y0 = r (0.043f * fh);
        const auto c = w / 2 + r (0.001f * fw);
        const auto q = r (0.114f * fw);

        // The source selector starts q left of the centre c, and the filter selector ends q right
        // of it. The source label follows its selector after controlGap. The filter label ends
        // r(1.75 × controlGap) before its selector.
        m.sourceSelector = { c - q, y0, d, k };
        m.sourceLabel = { c - q + d + metrics.controlGap, y0, sourceLabelWidth, k };
        m.filterSelector = { c + q - d, y0, d, k };
        m.filterLabel = { c + q - d - r (1.75f * (float) metrics.controlGap) - filterLabelWidth, y0, filterLabelWidth, k };

        m.toggleSide = r (0.4f * (float) d);
        m.toggleY = y0 + k + metrics.controlGap;

        m.sourcePanel = { 0, 0, w, h };

        // R is the right edge at 97.5% of the width. The global panel, A wide, ends at R. The
        // filter panel, B wide, ends r(0.013 × width) left of the global panel. Both start at S
        // and are U tall.
        const auto A = r (0.145f * fw);
        const auto B = A + r (0.043f * fw);
        const auto R = r (0.975f * fw);
        const auto G = R - A;
        const auto D = G - B - r (0.013f * fw);
        const auto S = r (0.038f * fh);
        const auto U = r (0.181f * fh);
        m.filterPanel = { D, S, B, U };
        m.routeSelector = { D + r (0.005f * fw), S + r (0.004f * fh), metrics.rowHeight, r (65.0f * metrics.scale) };
        m.globalPanel = { G, S, A, U };

        const auto X = r (0.215f * fw), Y = r (0.214f * fh);
        // The entangle panel is right-aligned to R and sits below the upper panels after a gap.
        m.entanglePanel = { R - X, S + U + r (0.076f * fh) + Y, X, Y };
        m.modulationPanel = { D + r (0.004f * fw), r (0.711f * fh), A + r (0.008f * fw) + B, r (0.243f * fh) };

        const auto Z = r (0.245f * fw);
        const auto E = r (0.66f * (float) Z);
        const auto e = r (0.005f * fw);
        const auto x = w / 2 - Z / 2;
        // slideOffset moves the map down by E × slideOffset through r. At 0, its top lies E plus a
        // small margin above the bottom edge. mapFrame follows it, grown around it by multiples of
        // e.
        const auto y = h + r ((float) E * slideOffset) - r (0.005f * fh) - E;
        m.modMap = { x, y, Z, E - r (2.5f * (float) e) };
        m.mapFrame = { x - r (1.2f * (float) e), y - r (2.1f * (float) e), Z + 2 * e, E + r (1.1f * (float) e) };

        const auto t = r (0.287f * fw), o = r (0.242f * fh);
        // When t is not positive, both lines keep their default empty rectangles.
        if (t > 0)
        {
            const auto lx = w / 2 - t / 2 - r (0.001f * fw);
            const auto ly = h / 2 - o / 2 + r (0.01f * fh);
            m.upperLine = { lx, ly - 1, t, 1 };
            m.lowerLine = { lx, ly + o + 1, t, 1 };
        }
        return m;
    }

    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> togglesUnder (juce::Rectangle<int> selector,
                                                                          juce::Rectangle<int> firstButton,
                                                                          juce::Rectangle<int> secondButton, int side,
                                                                          int y, int radioGap)
    {
        const auto centredUnder = [&] (juce::Rectangle<int> button)
        {
            // The button's centre, in selector coordinates, moves into the parent by adding
            // selector.x. Then half the toggle side is subtracted to centre the toggle.
            return selector.getX() + r ((float) button.getX() + 0.5f * (float) button.getWidth()) - side / 2;
        };

        // Both buttons need a positive width; otherwise the fallback below is used.
        if (firstButton.getWidth() > 0 && secondButton.getWidth() > 0)
            return { { centredUnder (firstButton), y, side, side }, { centredUnder (secondButton), y, side, side } };

        const auto d = selector.getWidth();
        // The fallback centres each toggle in one half of the selector. For example, d = 100,
        // radioGap 3 and side 16 give v = 47 / 2 − 8 = 15, so the toggles sit at the selector's x
        // + 15 and x + 65.
        const auto v = (d / 2 - radioGap) / 2 - side / 2;
        return { { selector.getX() + v, y, side, side }, { selector.getX() + v + d / 2, y, side, side } };
    }
}
