/*
 * Builds the Amp page of one source: a pre-gain row, a clip-mode selector with a threshold box
 * shown only in compression mode, then post-gain, smooth and damp rows. The four rows come from
 * the SliderRow table below and are built and placed by the shared SourcePanel helpers. The page
 * follows the source's ampMode_ parameter through a Reaction that delivers on the message thread.
 */
#include "ui/editor/WaveAmpComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"

using SourcePanel::r;

namespace
{
    // The last field is the modulation base; -1 rows get no button, and buildSliderRow also adds
    // none when the button pointer is null.
    const SourcePanel::SliderRow preGainRow { "Pre", "Pre-Gain", "preGain_",
        "(Pre-Gain) Gain of the waveform before the amplitude mode", 7 };
    const SourcePanel::SliderRow postGainRow { "Post", "Post-Gain", "postGain_",
        "(Post-Gain) Gain of the waveform after the amplitude mode", -1 };
    const SourcePanel::SliderRow smoothRow { "Smooth", "Smooth", "waveSmooth_",
        "(Wave Smooth) Smoothing amount of the waveform", 14 };
    const SourcePanel::SliderRow dampRow { "Damp", "Damp", "waveDamp_",
        "(Wave Damp) Dampens the waveform over time, connected with Speed", -1 };
}

WaveAmpComponent::WaveAmpComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
    , preGainModButton (p.modulatorParams)
    , smoothModButton (p.modulatorParams)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);

    SourcePanel::buildSliderRow (*this, state, index, preGainRow, preGainLabel, preGainSlider, &preGainModButton);

    addAndMakeVisible (clipModeSelector);
    clipModeSelector.setup ("Clip Mode", "(Clip Mode) The amplitude clipping mode applied to the wave values",
        OptionLists::clipModeNames, accent);
    clipModeSelector.attach (state, SourcePanel::idOf ("ampMode_", index));

    // The threshold box starts hidden and appears only when clipModeChanged reports the
    // compression mode.
    addChildComponent (thresholdBox);
    thresholdBox.attach (state, SourcePanel::idOf ("compressThreshold_", index));
    thresholdBox.setLabel (
        "Thresh", true, "(Comp Thresh) Compress threshold for the amp mode (Compression mode only)", accent);

    SourcePanel::buildSliderRow (*this, state, index, postGainRow, postGainLabel, postGainSlider, nullptr);
    SourcePanel::buildSliderRow (*this, state, index, smoothRow, smoothLabel, smoothSlider, &smoothModButton);
    SourcePanel::buildSliderRow (*this, state, index, dampRow, dampLabel, dampSlider, nullptr);

    // Connected after every control is built, since a reaction may run at once.
    clipModeReaction.connect (
        params.handles.sources[(size_t)index].ampMode_, [this] (int mode) { clipModeChanged (mode); });
}

WaveAmpComponent::~WaveAmpComponent ()
{
    // Stops callbacks and drops waiting values before any control of the page is destroyed.
    clipModeReaction.disconnect ();
}

void WaveAmpComponent::clipModeChanged (int mode)
{
    // Only a mode equal to compressMode shows the box; every other mode hides it.
    thresholdBox.setVisible (mode == compressMode);
    repaint ();
}

void WaveAmpComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight (), s = uiScale;

    const auto x0 = r (0.03f * w), xs = r (0.3f * w);
    const auto H = juce::jmax (preGainLabel.getPreferredHeight (), preGainSlider.getPreferredHeight ());
    // Row captions sit two scaled pixels above their slider's top; with uiScale 1.5, d is −3.
    const auto d = r (-2.0f * s);

    SourcePanel::placeSliderRow (x0, xs, 0, H, d, preGainLabel, preGainSlider, &preGainModButton);

    const auto yc = r (0.155f * h);
    // Space for the selector's caption and its gap is reserved only while the caption is shown.
    const auto c1 = clipModeSelector.captionShown ? clipModeSelector.caption.getPreferredHeight () + controlGap : 0;
    clipModeSelector.setBounds (x0, yc, r (100.0f * s), c1 + rowHeight);

    thresholdBox.updateTextBoxSize ();
    thresholdBox.setBounds (r (0.48f * w), yc, thresholdBox.getPreferredWidth (), thresholdBox.getPreferredHeight ());

    // The last three rows stack H apart from yb; with h 200 and H 20 they start at 104, 124 and
    // 144.
    const auto yb = r (0.52f * h);
    SourcePanel::placeSliderRow (x0, xs, yb, H, d, postGainLabel, postGainSlider, nullptr);
    SourcePanel::placeSliderRow (x0, xs, yb + H, H, d, smoothLabel, smoothSlider, &smoothModButton);
    SourcePanel::placeSliderRow (x0, xs, yb + 2 * H, H, d, dampLabel, dampSlider, nullptr);
}
