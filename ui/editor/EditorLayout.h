#pragma once

#include "ui/controls/LayoutRounding.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Layout of the editor's strips and body as plain functions of size and metrics, so that every
// rectangle is tested without a window; the components' resized only apply them.
namespace EditorLayout
{
    using Layout::r;

    // One piece of a row that takes its children from the left: a gap, then a wanted width. Each
    // gets what it wants or what is left, whichever is smaller, so the last ones get zero first.
    struct Piece
    {
        int gap = 0;
        int width = 0;
    };
    std::vector<juce::Rectangle<int>> takeFromLeft (juce::Rectangle<int> area, const std::vector<Piece>& pieces);

    // The header's children: presets bar, voices caption and selector, pan caption and box, gain
    // caption and box. Caption widths are their preferred widths.
    struct Header
    {
        juce::Rectangle<int> presetsBar, voicesLabel, voicesSelector, panLabel, panBox, gainLabel, gainBox;
    };
    Header layOutHeader (int width, int height, float scale, int controlGap, int voicesLabelWidth, int panLabelWidth,
                         int gainLabelWidth);

    // The presets bar's children, left to right.
    struct PresetsBar
    {
        juce::Rectangle<int> title, save, remove, category, preset, previous, next;
    };
    PresetsBar layOutPresetsBar (int width, int height, float scale, int titleWidth);

    struct Footer
    {
        juce::Rectangle<int> toolInfo, version;
    };
    Footer layOutFooter (int width, int height, float scale);

    // The body. Rectangles of the selectors' enable toggles depend on the selectors' buttons, which
    // the body reads after placing the selectors (togglesUnder).
    struct MainMetrics
    {
        int rowHeight = 26, controlGap = 4, radioGap = 3;
        float scale = 1.0f;
    };
    struct Main
    {
        juce::Rectangle<int> sourceSelector, sourceLabel, filterSelector, filterLabel;
        int toggleSide = 0, toggleY = 0;
        juce::Rectangle<int> sourcePanel, filterPanel, routeSelector, globalPanel, entanglePanel, modulationPanel;
        juce::Rectangle<int> modMap, mapFrame;
        juce::Rectangle<int> upperLine, lowerLine; // empty when the wave area has no width
    };
    Main layOutMain (int width, int height, const MainMetrics& metrics, float slideOffset, int sourceLabelWidth,
                     int filterLabelWidth);

    // The two enable toggles under a two-button selector at selector (buttons in its coordinates);
    // without two buttons of positive width they go to fixed fractions of the selector.
    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> togglesUnder (juce::Rectangle<int> selector,
                                                                          juce::Rectangle<int> firstButton,
                                                                          juce::Rectangle<int> secondButton, int side,
                                                                          int y, int radioGap);
}
