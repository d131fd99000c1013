/*
 * Implements the editor's size rules as pure functions of sizes: the scale for a size, whether
 * that scale needs applying, the three-strip layout, and the size that fits a work area.
 */
#include "ui/editor/ScreenFit.h"

#include <cmath>

namespace ScreenFit
{
    float scaleForSize (int width, int height)
    {
        // For example, 1035×770 gives 1, 517×385 gives min(0.5, 0.4995) = 0.4995, and anything
        // larger than the base size is capped at 1.
        auto s = std::min ((float) height / (float) baseHeight, (float) width / (float) baseWidth);
        return std::min (s, 1.0f);
    }

    std::optional<float> scaleToApply (int width, int height, float sharedScale)
    {
        // The toolkit clamps to 0.1..1, so a smaller editor than that compares as 0.1.
        const auto s = std::max (scaleForSize (width, height), 0.1f);
        // Changes smaller than the tolerance report none, so resizes that do not move the scale
        // leave fonts alone.
        if (std::abs (s - sharedScale) >= scaleTolerance)
            return s;
        return std::nullopt;
    }

    Shell layOutShell (int width, int height, int headerHeight, int footerHeight)
    {
        const auto w = std::max (0, width);
        const auto h = std::max (0, height);
        // The header is served first and the footer from what remains, so no strip is negative.
        // For example, h = 100 with header 60 and footer 60 gives header 60, footer 40 and body 0.
        const auto hh = std::clamp (headerHeight, 0, h);
        const auto fh = std::clamp (footerHeight, 0, h - hh);
        return { { 0, 0, w, hh }, { 0, hh, w, h - hh - fh }, { 0, h - fh, w, fh } };
    }

    std::optional<juce::Point<int>> fittedSize (int workWidth, int workHeight, int currentWidth, int currentHeight,
                                                bool dpiUnaware)
    {
        if (workWidth <= 0 || workHeight <= 0)
            return std::nullopt;

        const auto uw = (float) workWidth, uh = (float) workHeight;
        const auto share = 0.9f;

        // For example, a 1920×1080 area gives 1728 wide and 1286 tall. That is above 972, so the
        // result becomes 1307×972. The result is none when the editor is already at least that
        // large in both directions.
        if (dpiUnaware)
        {
            const auto ratio = (float) baseWidth / (float) baseHeight;
            auto tw = juce::roundToInt (share * uw);
            auto th = juce::roundToInt ((float) tw / ratio);
            if (th > juce::roundToInt (share * uh))
            {
                th = juce::roundToInt (share * uh);
                tw = juce::roundToInt ((float) th * ratio);
            }
            if ((tw >= currentWidth && th >= currentHeight) || tw <= 0 || th <= 0)
                return std::nullopt;
            return juce::Point<int> (tw, th);
        }

        // For example, a 1280×720 area gives f = min(1.113, 0.8416) = 0.8416, so 871×648. A
        // 1920×1040 area gives f = 1, so 1035×770. A size equal to the current one reports none.
        auto f = std::min (share * uw / (float) baseWidth, 1.0f);
        f = std::min (share * uh / (float) baseHeight, f);
        f = std::clamp (f, 0.1f, 1.0f);
        const juce::Point<int> size (juce::roundToInt ((float) baseWidth * f), juce::roundToInt ((float) baseHeight * f));
        if (size == juce::Point<int> (currentWidth, currentHeight))
            return std::nullopt;
        return size;
    }

    // Always false, so fittedSize always takes the uniform rule.
    bool isProcessDpiUnaware() { return false; }
}
