/*
 * Builds the mix panel of one source: two filter sends, each a label with a box, and four envelope
 * sliders, all attached to that source's parameters. It also follows the shared filter-route
 * parameter through a Reaction, which delivers on the message thread, to show filter B's send only
 * in parallel routing. The destructor disconnects that Reaction before any control is destroyed.
 */
#include "ui/editor/SourceMixComponent.h"

#include "core/Params.h"

using SourcePanel::r;

SourceMixComponent::SourceMixComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);

    // Adds label and box hidden; the lambda captures the constructor's locals by reference, so it
    // is used only within the constructor.
    const auto addSend = [&] (ControlLabel& label, const char* labelText, ControlBox<float>& box, const char* caption,
                             const char* base, const char* tooltip)
    {
        addChildComponent (label);
        label.setup (labelText, &labelFont, controlTextColour, juce::Justification::centredLeft);
        addChildComponent (box);
        box.setLabel (caption, false, tooltip, accent);
        box.attach (state, SourcePanel::idOf (base, index));
    };
    addSend (filterALabel, "Filt A", filterABox, "Filter A", "toFilterA_",
        "(To Filter A) Gain of the source oscillator sent to Filter A");
    addSend (filterBLabel, "Filt B", filterBBox, "Filter B", "toFilterB_",
        "(To Filter B) Gain of the source oscillator sent to Filter B");
    // Filter A's send is always shown; B's stays hidden until filterRouteChanged reports parallel
    // routing.
    filterALabel.setVisible (true);
    filterABox.setVisible (true);

    const auto addSlider
        = [&] (ControlSlider<float>& slider, const char* caption, const char* base, const char* tooltip)
    {
        addAndMakeVisible (slider);
        slider.setup (caption, tooltip, accent, true, true);
        slider.slider.attach (state, SourcePanel::idOf (base, index));
    };
    addSlider (attackSlider, "A", "ampEnvA_", "(Amp Env A) Attack of the amplitude ADSR envelope");
    addSlider (decaySlider, "D", "ampEnvD_", "(Amp Env D) Decay of the amplitude ADSR envelope");
    addSlider (sustainSlider, "S", "ampEnvS_", "(Amp Env S) Sustain of the amplitude ADSR envelope");
    addSlider (releaseSlider, "R", "ampEnvR_", "(Amp Env R) Release of the amplitude ADSR envelope");

    // Registered last: the reaction may run at once and finds every control built.
    routeReaction.connect (params.handles.filterRoute_, [this] (int route) { filterRouteChanged (route); });
}

SourceMixComponent::~SourceMixComponent ()
{
    // routeReaction is declared first and so destroyed last; without this call, a value still
    // waiting could reach filterRouteChanged after the labels and boxes are gone.
    routeReaction.disconnect ();
}

void SourceMixComponent::filterRouteChanged (int route)
{
    // Only route 0 counts as parallel; route 1 or any other value hides filter B's send.
    const auto parallel = route == 0;
    filterBLabel.setVisible (parallel);
    filterBBox.setVisible (parallel);
    repaint ();
}

void SourceMixComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight ();

    // All four sliders take attackSlider's preferred size and sit side by side: with sw 30 they
    // start at x0, x0 + 30, x0 + 60 and x0 + 90.
    const auto sw = attackSlider.getPreferredWidth (), sh = attackSlider.getPreferredHeight ();
    const auto x0 = r (0.01f * w), ys = r (0.02f * h);
    ControlSlider<float>* sliders[] = { &attackSlider, &decaySlider, &sustainSlider, &releaseSlider };
    for (int i = 0; i < 4; ++i)
        sliders[i]->setBounds (x0 + i * sw, ys, sw, sh);

    const auto bx = r (0.47f * w);
    // Each label starts right of its box, one text-box width plus one and a half gaps from bx.
    const auto lx = bx + textBoxWidth + r (1.5f * (float)controlGap);
    const auto lh = filterALabel.getPreferredHeight ();
    // Centres the label in the row; with rowHeight 20 and a label 14 high, off is 3.
    const auto off = rowHeight / 2 - lh / 2;

    const auto ya = r (0.52f * h), yb = r (0.76f * h);
    filterABox.setBounds (bx, ya, textBoxWidth, rowHeight);
    filterALabel.setBounds (lx, ya + off, filterALabel.getPreferredWidth (), lh);
    // Filter B's box and label get bounds even while hidden, so they appear in place when shown.
    filterBBox.setBounds (bx, yb, textBoxWidth, rowHeight);
    filterBLabel.setBounds (lx, yb + off, filterBLabel.getPreferredWidth (), lh);
}
