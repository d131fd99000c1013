/*
 * Builds the edge page for one source: a horizontal captioned radio for the edge mode, a fade
 * slider row without a modulation button, and two toggles, each bound to that source's parameters
 * in the plug-in state through the SourcePanel helpers. The constructor does all the wiring once.
 * resized only places the controls, using fractions of the component's size and uiScale for the
 * fixed widths.
 */
#include "ui/editor/WaveEdgeComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"
#include "ui/editor/SourcePanelSupport.h"

using SourcePanel::r;

namespace
{
    const SourcePanel::SliderRow edgeFadeRow { "Edge Fade", "Edge Fade", "edgeFade_",
        "(Edge Fade) Fading window at the edges to prevent clicking or to shape", -1 };
}

WaveEdgeComponent::WaveEdgeComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);

    addAndMakeVisible (edgeModeRadio);
    edgeModeRadio.showCaption = true;
    edgeModeRadio.caption.setup ("Edge Mode", &labelFont, controlTextColour, juce::Justification::centredLeft);
    edgeModeRadio.vertical = false;
    edgeModeRadio.setOptions (OptionLists::edgeModeNames, 1,
        "(Edge Mode) Energy behavior at the left and right edges. Recommend normalized Amp Mode for Mirror", {});
    edgeModeRadio.setAccentColour (accent);
    edgeModeRadio.attach (state, SourcePanel::idOf ("edgeMode_", index));

    // Passing nullptr leaves this row without a modulation button, unlike the rows on the warp
    // page.
    SourcePanel::buildSliderRow (*this, state, index, edgeFadeRow, edgeFadeLabel, edgeFadeSlider, nullptr);

    addAndMakeVisible (noisyEdgesToggle);
    SourcePanel::setUpToggle (noisyEdgesToggle, state, index, "dirtyEdges_", "Noisy Edges",
        "(Noisy Edges) Edge mode handling injects noise into the waveform");
    addAndMakeVisible (flipEdgesToggle);
    SourcePanel::setUpToggle (flipEdgesToggle, state, index, "flipEdges_", "Flip Plane Values",
        "(Flip Edges) Real and imaginary plane values are swapped at the edges");
}

void WaveEdgeComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight (), s = uiScale;
    const auto x0 = r (0.03f * w);

    // The radio is as tall as its caption plus a gap only while the caption is shown; otherwise it
    // is one row tall.
    const auto c1 = edgeModeRadio.showCaption ? edgeModeRadio.caption.getPreferredHeight () + controlGap : 0;
    edgeModeRadio.setBounds (x0, 0, r (155.0f * s), c1 + rowHeight);

    const auto y = r (0.38f * h);
    // Label and slider share the taller of their preferred heights so their rows line up. The
    // label is then lifted by two scaled pixels.
    const auto H = juce::jmax (edgeFadeLabel.getPreferredHeight (), edgeFadeSlider.getPreferredHeight ());
    const auto W = edgeFadeLabel.getPreferredWidth ();
    edgeFadeLabel.setBounds (x0, y + r (-2.0f * s), W, H);
    // The slider starts two gaps after the label's preferred width, so a longer caption pushes it
    // right.
    edgeFadeSlider.setBounds (x0 + 2 * controlGap + W, y, edgeFadeSlider.getPreferredWidth (), H);

    noisyEdgesToggle.setBounds (x0, r (0.57f * h), noisyEdgesToggle.getPreferredWidth (), rowHeight);
    flipEdgesToggle.setBounds (x0, r (0.78f * h), flipEdgesToggle.getPreferredWidth (), rowHeight);
}
