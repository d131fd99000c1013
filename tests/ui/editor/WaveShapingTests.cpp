/*
 * Checks the amp, warp and edge wave-shaping pages of each source: their bindings, captions,
 * tooltips and modulation buttons, their layout at the base size and at half scale, and when the
 * compress threshold box is shown. row turns a caption-plus-slider row into an Actual. Its caption
 * text is built from both the page's label and the slider's own hidden caption. expectSliderRows
 * checks the fixed column geometry that every slider row shares, while expectPlacements from the
 * fixture covers the remaining controls.
 */
#include "SourcePanelFixture.h"

#include "ui/editor/WaveAmpComponent.h"
#include "ui/editor/WaveEdgeComponent.h"
#include "ui/editor/WaveWarpComponent.h"

using namespace SourcePanelTesting;

namespace
{
    using WaveShapingPages = PanelTest;

    // Joins the page label to the slider's caption, so an expected text such as "Pre / Pre-Gain"
    // checks both at once. A slider that showed its caption or stood vertically would fail here.
    template <typename T> Actual row (const ControlLabel& caption, ControlSlider<T>& slider, const ModButton* mod)
    {
        // The slider keeps the long name as its own caption, which stays hidden.
        EXPECT_FALSE (slider.showCaption || slider.vertical) << caption.getText ();
        return { caption.getText () + " / " + slider.caption.getText (), boundId (slider.slider),
            slider.slider.getTooltip (), mod };
    }

    Actual toggle (ControlBool& b)
    {
        return { b.getButtonText (), boundId (b), b.getTooltip (), nullptr };
    }

    // The rows of the slider pages: a caption, a captionless slider and its modulation button.
    struct SliderRowPlacement
    {
        const char* name;
        const ControlLabel& caption;
        const juce::Component& slider;
        const ModButton* mod;
    };

    // Sliders sit at x 71, 93 wide and 21 high, at y[i]. Captions sit at x 7, 71 wide, shifted by
    // captionOffset. Each 15 px mod button sits 3 px below the slider's top, which centres it in
    // the 21 px row (3 + 15 + 3).
    void expectSliderRows (const std::vector<SliderRowPlacement>& rows, const std::vector<int>& y, int captionOffset)
    {
        for (size_t i = 0; i < rows.size (); ++i)
        {
            SCOPED_TRACE (rows[i].name);
            EXPECT_EQ (rows[i].caption.getBounds (), juce::Rectangle<int> (7, y[i] + captionOffset, 71, 21));
            EXPECT_EQ (rows[i].slider.getBounds (), juce::Rectangle<int> (71, y[i], 93, 21));
            if (rows[i].mod != nullptr)
            {
                EXPECT_EQ (rows[i].mod->getBounds (), juce::Rectangle<int> (171, y[i] + 3, 15, 15));
            }
        }
    }
}

TEST_F (WaveShapingPages, AmpBindsEveryControlOfItsTable)
{
    // Rows with a trailing number are those given a ModButton below; rows passed nullptr have
    // none.
    const Expected expected[] = {
        { "pre", "Pre / Pre-Gain", "preGain_", "(Pre-Gain) Gain of the waveform before the amplitude mode", 7 },
        { "clipModeSelector", "Clip Mode", "ampMode_",
            "(Clip Mode) The amplitude clipping mode applied to the wave values" },
        { "thresholdBox", "Thresh", "compressThreshold_",
            "(Comp Thresh) Compress threshold for the amp mode (Compression mode only)" },
        { "post", "Post / Post-Gain", "postGain_", "(Post-Gain) Gain of the waveform after the amplitude mode" },
        { "smooth", "Smooth / Smooth", "waveSmooth_", "(Wave Smooth) Smoothing amount of the waveform", 14 },
        { "damp", "Damp / Damp", "waveDamp_", "(Wave Damp) Dampens the waveform over time, connected with Speed" },
    };

    for (int source = 0; source < 2; ++source)
    {
        WaveAmpComponent page (params (), source);
        expectRows (expected,
            { row (page.preGainLabel, page.preGainSlider, &page.preGainModButton),
                { page.clipModeSelector.caption.getText (), boundId (page.clipModeSelector),
                    page.clipModeSelector.combo.getTooltip (), nullptr },
                { page.thresholdBox.caption.getText (), boundId (page.thresholdBox.slider),
                    page.thresholdBox.slider.getTooltip (), nullptr },
                row (page.postGainLabel, page.postGainSlider, nullptr),
                row (page.smoothLabel, page.smoothSlider, &page.smoothModButton),
                row (page.dampLabel, page.dampSlider, nullptr) },
            source);

        // The clip mode combo holds five items. Index 4 is "Compress", the ampMode value that
        // ThresholdOnlyForCompress uses to show the threshold box.
        EXPECT_EQ (page.clipModeSelector.combo.getNumItems (), 5);
        EXPECT_EQ (page.clipModeSelector.combo.getItemText (4), "Compress");
        // The combo's accent is the source accent forced to full opacity.
        EXPECT_EQ (page.clipModeSelector.lnf.accent, accentOf (source).withAlpha ((juce::uint8)255));
    }
}

TEST_F (WaveShapingPages, WarpBindsEveryControlOfItsTable)
{
    const Expected expected[] = {
        { "stretch", "Stretch / Wave Stretch", "waveStretch_",
            "(Wave Stretch) Stretches/compresses waveform from the sides", 10 },
        { "warp", "Warp / Wave Warp", "waveWarp_", "(Wave Warp) Stretches/compresses waveform from the center", 11 },
        { "fm", "FM / FM Depth", "fmDepth_", "(FM Depth) FM depth of the waveform. This is not from a modulator", 8 },
        { "ratio", "Ratio / FM Ratio", "fmRatio_", "(FM Ratio) FM ratio of the waveform. This is not from a modulator",
            9 },
        { "width", "Width / Peak Width", "peakWidth_", "(Peak Width) Makes waveform peaks narrower or wider", 13 },
        { "steps", "Steps / Wave Steps", "waveStep_", "(Wave steps) Quantizes the waveform values in steps", 12 },
    };

    for (int source = 0; source < 2; ++source)
    {
        WaveWarpComponent page (params (), source);
        expectRows (expected,
            { row (page.stretchLabel, page.stretchSlider, &page.stretchModButton),
                row (page.warpLabel, page.warpSlider, &page.warpModButton),
                row (page.fmDepthLabel, page.fmDepthSlider, &page.fmDepthModButton),
                row (page.fmRatioLabel, page.fmRatioSlider, &page.fmRatioModButton),
                row (page.peakWidthLabel, page.peakWidthSlider, &page.peakWidthModButton),
                row (page.stepsLabel, page.stepsSlider, &page.stepsModButton) },
            source);
    }
}

TEST_F (WaveShapingPages, EdgeBindsEveryControlOfItsTable)
{
    const Expected expected[] = {
        { "edgeModeRadio", "Edge Mode", "edgeMode_",
            "(Edge Mode) Energy behavior at the left and right edges. Recommend normalized Amp Mode for Mirror" },
        { "edgeFade", "Edge Fade / Edge Fade", "edgeFade_",
            "(Edge Fade) Fading window at the edges to prevent clicking or to shape" },
        { "noisyEdgesToggle", "Noisy Edges", "dirtyEdges_",
            "(Noisy Edges) Edge mode handling injects noise into the waveform" },
        { "flipEdgesToggle", "Flip Plane Values", "flipEdges_",
            "(Flip Edges) Real and imaginary plane values are swapped at the edges" },
    };

    for (int source = 0; source < 2; ++source)
    {
        WaveEdgeComponent page (params (), source);
        expectRows (expected,
            { { page.edgeModeRadio.caption.getText (), boundId (page.edgeModeRadio), page.edgeModeRadio.tooltip,
                  nullptr },
                row (page.edgeFadeLabel, page.edgeFadeSlider, nullptr), toggle (page.noisyEdgesToggle),
                toggle (page.flipEdgesToggle) },
            source);
        EXPECT_EQ (page.edgeModeRadio.buttons.size (), 3);
        EXPECT_EQ (page.edgeModeRadio.buttons[1]->getButtonText (), "Mirror");
    }
}

TEST_F (WaveShapingPages, LayoutAtTheBaseSize)
{
    WaveAmpComponent amp (params (), 0);
    WaveWarpComponent warp (params (), 0);
    WaveEdgeComponent edge (params (), 0);
    for (auto* page : { (juce::Component*)&amp, (juce::Component*)&warp, (juce::Component*)&edge })
        page->setBounds (pageArea);

    {
        SCOPED_TRACE ("Amp");
        // The Amp rows sit at y 0, 69, 90 and 111. The gap after Pre holds the clip selector and
        // threshold box at y 20 with height 46, which end at 66, just above Post.
        expectSliderRows ({ { "Pre", amp.preGainLabel, amp.preGainSlider, &amp.preGainModButton },
                              { "Post", amp.postGainLabel, amp.postGainSlider, nullptr },
                              { "Smooth", amp.smoothLabel, amp.smoothSlider, &amp.smoothModButton },
                              { "Damp", amp.dampLabel, amp.dampSlider, nullptr } },
            { 0, 69, 90, 111 }, -2);
        expectPlacements ({
            { "clipModeSelector", amp.clipModeSelector, { 7, 20, 100, 46 } },
            { "thresholdBox", amp.thresholdBox, { 114, 20, amp.thresholdBox.getPreferredWidth (), 46 } },
        });
    }
    {
        SCOPED_TRACE ("Warp");
        // The Warp rows are evenly spaced 22 px apart.
        expectSliderRows ({ { "Stretch", warp.stretchLabel, warp.stretchSlider, &warp.stretchModButton },
                              { "Warp", warp.warpLabel, warp.warpSlider, &warp.warpModButton },
                              { "FM", warp.fmDepthLabel, warp.fmDepthSlider, &warp.fmDepthModButton },
                              { "Ratio", warp.fmRatioLabel, warp.fmRatioSlider, &warp.fmRatioModButton },
                              { "Width", warp.peakWidthLabel, warp.peakWidthSlider, &warp.peakWidthModButton },
                              { "Steps", warp.stepsLabel, warp.stepsSlider, &warp.stepsModButton } },
            { 0, 22, 44, 66, 88, 110 }, -2);
    }
    {
        SCOPED_TRACE ("Edge");
        // The Edge layout depends on the label's preferred width W. The slider starts at 15 + W,
        // which is 8 px past the label's right edge at 7 + W, and sits 2 px lower than the label.
        const auto W = edge.edgeFadeLabel.getPreferredWidth ();
        expectPlacements ({
            { "edgeModeRadio", edge.edgeModeRadio, { 7, 0, 155, 46 } },
            { "edgeFadeLabel", edge.edgeFadeLabel, { 7, 48, W, 21 } },
            { "edgeFadeSlider", edge.edgeFadeSlider, { 15 + W, 50, 93, 21 } },
            { "noisyEdgesToggle", edge.noisyEdgesToggle, { 7, 75, edge.noisyEdgesToggle.getPreferredWidth (), 26 } },
            { "flipEdgesToggle", edge.flipEdgesToggle, { 7, 103, edge.flipEdgesToggle.getPreferredWidth (), 26 } },
        });
    }
}

TEST_F (WaveShapingPages, WarpCaptionsStayTwoPixelsAboveAtEveryScale)
{
    // The destructor restores scale 1.0 on any exit from the test body, so later tests still run
    // at the base size.
    struct ScaleBack
    {
        ~ScaleBack () { setUiScale (1.0f); }
    } scaleBack;
    setUiScale (0.5f);

    WaveAmpComponent amp (params (), 0);
    WaveWarpComponent warp (params (), 0);
    amp.setBounds (0, 0, 119, 66);
    warp.setBounds (0, 0, 119, 66);
    EXPECT_EQ (warp.warpLabel.getY () - warp.warpSlider.getY (), -2);
    // At half scale the amp caption offset of -2 scales and rounds to -1. The warp caption keeps
    // its 2 px offset.
    EXPECT_EQ (amp.postGainLabel.getY () - amp.postGainSlider.getY (), -1) << "r(-2 x 0.5)";
}

TEST_F (WaveShapingPages, ThresholdOnlyForCompress)
{
    WaveAmpComponent page (params (), 1);
    // The threshold box is hidden until the page has received a mode value.
    EXPECT_FALSE (page.thresholdBox.isVisible ());

    struct Case
    {
        float mode;
        bool thresholdShown;
    };
    // Compress alternates with the other modes, so each of the values 0 to 4 is checked and the
    // box is shown again after it was hidden.
    for (const auto& c : { Case { 4.0f, true }, Case { 0.0f, false }, Case { 4.0f, true }, Case { 3.0f, false },
             Case { 2.0f, false }, Case { 1.0f, false } })
    {
        set ("ampMode_II", c.mode);
        EXPECT_EQ (page.thresholdBox.isVisible (), c.thresholdShown) << c.mode;
    }

    // Choosing "Compress" twice leaves it shown.
    page.clipModeChanged (4);
    // The second identical call must not toggle the box off.
    page.clipModeChanged (4);
    EXPECT_TRUE (page.thresholdBox.isVisible ());
}

TEST_F (WaveShapingPages, APageBuiltWhileCompressingShowsTheThresholdOnceTheEditorShows)
{
    // The mode is already Compress before the page is built. The box stays hidden until the editor
    // is marked as showing, and the flag is reset afterwards.
    set ("ampMode_I", 4.0f);
    WaveAmpComponent page (params (), 0);
    EXPECT_FALSE (page.thresholdBox.isVisible ());

    params ().setEditorShowing (true);
    EXPECT_TRUE (page.thresholdBox.isVisible ());
    params ().setEditorShowing (false);
}
