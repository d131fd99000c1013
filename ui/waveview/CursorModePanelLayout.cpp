#include "ui/waveview/CursorModePanelLayout.h"

#include <algorithm>

namespace CursorModePanelLayout
{
    Rows rowsFor (int width, int height)
    {
        juce::ignoreUnused (width);
        const auto h = (float)height;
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

    LeftRow::LeftRow (int panelWidth)
    {
        const auto margin = std::min (panelWidth, juce::roundToInt (0.19f * (float)panelWidth));
        x = margin;
        available = panelWidth - margin;
        available -= std::min (available, juce::roundToInt (0.19f * (float)panelWidth));
    }

    juce::Range<int> LeftRow::take (int wanted)
    {
        const auto width = std::clamp (wanted, 0, available);
        const juce::Range<int> range (x, x + width);
        x += width;
        available -= width;
        return range;
    }

    juce::Rectangle<int> rowCentred (juce::Range<int> xRange, int rowY, int rowHeight, int itemHeight)
    {
        return { xRange.getStart (), rowY + (rowHeight - itemHeight) / 2, xRange.getLength (), itemHeight };
    }
}
