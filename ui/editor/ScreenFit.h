#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The editor's size rules as plain functions of sizes, so that they are tested without a window.
namespace ScreenFit
{
    constexpr int baseWidth = 1035;
    constexpr int baseHeight = 770;

    // The UI scale of an editor of that size: min(h / 770, w / 1035, 1), not clamped below.
    float scaleForSize (int width, int height);

    // The editor moves its fonts and metrics only when the scale moved by at least this much.
    constexpr float scaleTolerance = 0.001f;

    // The new scale to apply, or none. Compared with the scale the toolkit holds now, which every
    // editor of the process shares: an editor's own last value may be stale when another editor
    // has set the shared scale since.
    std::optional<float> scaleToApply (int width, int height, float sharedScale);

    // The header, body and footer of an editor of that size: the strips keep their metric heights
    // as long as the editor is tall enough, the body takes what is left.
    struct Shell
    {
        juce::Rectangle<int> header, main, footer;
    };
    Shell layOutShell (int width, int height, int headerHeight, int footerHeight);

    // The size the editor takes to fit into 90 % of a work area, or none to keep its size. A
    // DPI-aware process scales the base size uniformly (never above 1); an unaware one keeps the
    // base aspect ratio and never grows in both directions.
    std::optional<juce::Point<int>> fittedSize (int workWidth, int workHeight, int currentWidth, int currentHeight,
                                                bool dpiUnaware);

    // Whether the process runs without DPI awareness. Linux has no such query: every process
    // counts as aware and gets the uniform rule.
    bool isProcessDpiUnaware();
}
