#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

// The two rows that every mode panel of the cursor panel lays its controls in, and the rows that run
// from the left. Functions of the panel's size and of what the items want, so they are tested
// without a window.
namespace CursorModePanelLayout
{
    struct Rows
    {
        int upperY = 0, upperHeight = 0;
        int lowerY = 0, lowerHeight = 0;
    };

    Rows rowsFor (int width, int height);

    // One item of a row that runs from the left, with the width it wants; a gap has no component.
    struct RowItem
    {
        juce::Component* component = nullptr;
        int wanted = 0;
    };

    inline RowItem gap (int wanted) { return { nullptr, wanted }; }

    // The x range of each item, placed one after the other from a left margin of 0.19 of the width.
    // A margin as wide is kept on the right while the items fit beside it; when they do not, it gives
    // way to them, so that the boxes at the end of a row keep their width at every fit of the editor.
    // Each item gets the smaller of what it wants and what is left, so in a panel too narrow even for
    // that the last items shrink toward zero, never below.
    std::vector<juce::Range<int>> fromLeft (int panelWidth, const std::vector<int>& wanted);

    // Sets the items' bounds: their ranges from `fromLeft`, at y with the given height.
    void placeFromLeft (int panelWidth, int y, int height, std::initializer_list<RowItem> items);
}
