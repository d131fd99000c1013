#pragma once

#include <juce_graphics/juce_graphics.h>

// The two rows that every mode panel of the cursor panel lays its controls in, and the band of the
// rows that run from the left. Pure functions of the panel's size, so they are tested without a window.
namespace CursorModePanelLayout
{
    struct Rows
    {
        int upperY = 0, upperHeight = 0;
        int lowerY = 0, lowerHeight = 0;
    };

    Rows rowsFor (int width, int height);

    // Places items from the left margin: each item's width (and each gap) is the smaller of what it
    // wants and what is left of the band, so a narrow panel shrinks them toward zero.
    class LeftRow
    {
    public:
        explicit LeftRow (int panelWidth);

        // The x and width of the next item, taken from the band.
        juce::Range<int> take (int wanted);
        void gap (int wanted) { take (wanted); }

    private:
        int x = 0;
        int available = 0;
    };

    // A rectangle of height lcdRowHeight centred vertically in the row.
    juce::Rectangle<int> rowCentred (juce::Range<int> xRange, int rowY, int rowHeight, int itemHeight);
}
