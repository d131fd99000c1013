/*
 * Computes the rows and the left-to-right placement for the cursor mode panels. placeFromLeft
 * collects the wanted widths, fromLeft turns them into consecutive ranges, and each component gets
 * its range.
 */
#include "ui/waveview/CursorModePanelLayout.h"

#include <algorithm>
#include <numeric>

namespace CursorModePanelLayout
{
    Rows rowsFor (int width, int height)
    {
        juce::ignoreUnused (width);
        const auto h = (float)height;
        // Height 200 gives a top of 6, an empty bottom of 18 and 176 to share: upper 88 at y 6,
        // lower 88 at y 94. An odd share gives the extra pixel to the lower row.
        const int top = std::min (height, juce::roundToInt (0.03f * h));
        int rest = height - top;
        const int bottom = std::min (rest, juce::roundToInt (0.09f * h));
        rest -= bottom;
        const int upper = rest / 2;

        Rows rows;
        rows.upperY = top;
        rows.upperHeight = upper;
        rows.lowerY = top + upper;
        rows.lowerHeight = rest - upper;
        return rows;
    }

    std::vector<juce::Range<int>> fromLeft (int panelWidth, const std::vector<int>& wanted)
    {
        const auto margin = std::min (panelWidth, juce::roundToInt (0.19f * (float)panelWidth));
        const auto band = panelWidth - margin;
        const auto needed = std::accumulate (wanted.begin (), wanted.end (), 0,
            [] (int sum, int item) { return sum + std::max (item, 0); });
        // The right margin matches the 19% left margin when there is room and shrinks when there
        // is not: width 400 gives margin 76 and band 324, so 300 wanted leaves a right margin of
        // 24.
        const auto rightMargin = std::min ({ band, margin, std::max (band - needed, 0) });

        auto x = margin;
        auto available = band - rightMargin;
        std::vector<juce::Range<int>> ranges;
        ranges.reserve (wanted.size ());
        for (const auto item : wanted)
        {
            // Negative widths count as zero; once the space runs out, later items get zero-width
            // ranges at the current end.
            const auto width = std::clamp (item, 0, available);
            ranges.emplace_back (x, x + width);
            x += width;
            available -= width;
        }
        return ranges;
    }

    void placeFromLeft (int panelWidth, int y, int height, std::initializer_list<RowItem> items)
    {
        std::vector<int> wanted;
        for (const auto& item : items)
            wanted.push_back (item.wanted);

        const auto ranges = fromLeft (panelWidth, wanted);
        auto range = ranges.begin ();
        for (const auto& item : items)
        {
            // Null entries only take up width, acting as gaps between the placed components.
            if (item.component != nullptr)
                item.component->setBounds (range->getStart (), y, range->getLength (), height);
            ++range;
        }
    }
}
