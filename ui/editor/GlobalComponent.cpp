/*
 * Builds the global panel: spread and drive knobs bound to "stereoSpread_" and "distortion_", and
 * a portamento box bound to "portamento_". The knobs sit in mirrored top corners and the box is
 * centred lower down.
 */
#include "ui/editor/GlobalComponent.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"

namespace
{
    using Layout::r;

    // The knob's rectangle is as wide as the larger of caption and knob, and tall enough for
    // caption, gap and knob stacked.
    juce::Rectangle<int> knobBounds (const ControlKnob<float>& knob, int x, int y)
    {
        return { x, y, juce::jmax (knob.caption.getPreferredWidth (), knobSize),
                 knob.caption.getPreferredHeight () + controlGap + knobSize };
    }
}

GlobalComponent::GlobalComponent (Params& p)
    : params (p)
{
    const auto pc = paletteBlush;
    auto& state = params.state ();

    addAndMakeVisible (spreadKnob);
    spreadKnob.slider.attach (state, "stereoSpread_");
    spreadKnob.setup ("Spread", "(Stereo Spread) Cheap stereo spread of the signal", pc);

    addAndMakeVisible (driveKnob);
    driveKnob.slider.attach (state, "distortion_");
    driveKnob.setup ("Drive", "(Drive) Simple distortion for the whole signal", pc);

    addAndMakeVisible (portamentoBox);
    portamentoBox.attach (state, "portamento_");
    portamentoBox.setLabel ("Portamento", true, "(Portamento) Time in ms for the portamento pitch glide", pc);
}

GlobalComponent::~GlobalComponent () = default;

void GlobalComponent::resized ()
{
    const auto w = (float)getWidth ();
    const auto h = (float)getHeight ();

    const auto y0 = r (0.02f * h);
    const auto x0 = r (0.06f * w);
    spreadKnob.setBounds (knobBounds (spreadKnob, x0, y0));
    // Mirrors the spread knob: the drive knob's right edge sits x0 from the right edge. For w =
    // 200, x0 = 12, so the drive knob starts at 188 - knobSize.
    driveKnob.setBounds (knobBounds (driveKnob, getWidth () - x0 - knobSize, y0));

    const auto t = portamentoBox.getPreferredWidth ();
    portamentoBox.setBounds (getWidth () / 2 - t / 2, r (0.61f * h), t, portamentoBox.getPreferredHeight ());
}
