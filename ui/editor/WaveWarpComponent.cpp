/*
 * Builds the warp page for one source from a table of six slider rows. Each row has a label, a
 * slider and a modulation button that uses the modulator parameters. The constructor hands each
 * table entry and its member controls to buildSliderRow, and resized stacks the same rows with
 * placeSliderRow in the same order. Adding a row therefore needs a table entry, members in the
 * header and matching lines in both methods.
 */
#include "ui/editor/WaveWarpComponent.h"

#include "core/Params.h"
#include "ui/editor/SourcePanelSupport.h"

using SourcePanel::r;

namespace
{
    // rows is reached only through the fixed indices in the constructor, so reordering the table
    // changes which controls each entry builds.
    const SourcePanel::SliderRow rows[] = {
        { "Stretch", "Wave Stretch", "waveStretch_", "(Wave Stretch) Stretches/compresses waveform from the sides",
            10 },
        { "Warp", "Wave Warp", "waveWarp_", "(Wave Warp) Stretches/compresses waveform from the center", 11 },
        { "FM", "FM Depth", "fmDepth_", "(FM Depth) FM depth of the waveform. This is not from a modulator", 8 },
        { "Ratio", "FM Ratio", "fmRatio_", "(FM Ratio) FM ratio of the waveform. This is not from a modulator", 9 },
        { "Width", "Peak Width", "peakWidth_", "(Peak Width) Makes waveform peaks narrower or wider", 13 },
        { "Steps", "Wave Steps", "waveStep_", "(Wave steps) Quantizes the waveform values in steps", 12 },
    };

    // Unlike the other pages, this one keeps its captions two unscaled pixels above the sliders.
    constexpr int captionOffset = -2;
}

WaveWarpComponent::WaveWarpComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
    , stretchModButton (p.modulatorParams)
    , warpModButton (p.modulatorParams)
    , fmDepthModButton (p.modulatorParams)
    , fmRatioModButton (p.modulatorParams)
    , peakWidthModButton (p.modulatorParams)
    , stepsModButton (p.modulatorParams)
{
    auto& state = params.state ();
    using SourcePanel::buildSliderRow;
    buildSliderRow (*this, state, index, rows[0], stretchLabel, stretchSlider, &stretchModButton);
    buildSliderRow (*this, state, index, rows[1], warpLabel, warpSlider, &warpModButton);
    buildSliderRow (*this, state, index, rows[2], fmDepthLabel, fmDepthSlider, &fmDepthModButton);
    buildSliderRow (*this, state, index, rows[3], fmRatioLabel, fmRatioSlider, &fmRatioModButton);
    buildSliderRow (*this, state, index, rows[4], peakWidthLabel, peakWidthSlider, &peakWidthModButton);
    buildSliderRow (*this, state, index, rows[5], stepsLabel, stepsSlider, &stepsModButton);
}

void WaveWarpComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight ();
    const auto x0 = r (0.03f * w), xs = r (0.3f * w);
    // Every row takes the first row's label and slider height. P adds 1% of the component height
    // as spacing, and row k starts at k·P. For example, H 20 with a height of 300 gives rows at 0,
    // 23, 46 and so on.
    const auto H = juce::jmax (stretchLabel.getPreferredHeight (), stretchSlider.getPreferredHeight ());
    const auto P = r (0.01f * h) + H;

    using SourcePanel::placeSliderRow;
    // xs puts the sliders at 30% of the width for every row, so the captions must fit in the space
    // before that.
    placeSliderRow (x0, xs, 0 * P, H, captionOffset, stretchLabel, stretchSlider, &stretchModButton);
    placeSliderRow (x0, xs, 1 * P, H, captionOffset, warpLabel, warpSlider, &warpModButton);
    placeSliderRow (x0, xs, 2 * P, H, captionOffset, fmDepthLabel, fmDepthSlider, &fmDepthModButton);
    placeSliderRow (x0, xs, 3 * P, H, captionOffset, fmRatioLabel, fmRatioSlider, &fmRatioModButton);
    placeSliderRow (x0, xs, 4 * P, H, captionOffset, peakWidthLabel, peakWidthSlider, &peakWidthModButton);
    placeSliderRow (x0, xs, 5 * P, H, captionOffset, stepsLabel, stepsSlider, &stepsModButton);
}
