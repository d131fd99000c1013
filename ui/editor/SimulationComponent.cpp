/*
 * Builds one source's simulation panel: a speed knob, link and reverse buttons, a vertical
 * framerate radio, and a Hamiltonian radio that switches between the kinetic and potential
 * strength boxes, which share one position. Each control is attached to its per-source parameter
 * id. The page shown is local display state only, as its tooltip says. The potential box and its
 * mod button are added hidden. Choosing a framerate option recolours the framerate radio's accent.
 */
#include "ui/editor/SimulationComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"
#include "ui/editor/SourcePanelSupport.h"

using SourcePanel::r;

SimulationComponent::SimulationComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
    , speedModButton (p.modulatorParams)
    , reverseModButton (p.modulatorParams)
    , kineticModButton (p.modulatorParams)
    , potentialModButton (p.modulatorParams)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);
    const auto id = [index] (const char* base) { return SourcePanel::idOf (base, index); };

    addAndMakeVisible (speedKnob);
    speedKnob.slider.attach (state, id ("simSpeed_"));
    speedKnob.setup (
        "Speed", "(Sim Speed) Speed (dt) at which the simulation runs. This may affect the wave behavior", accent);
    addAndMakeVisible (speedModButton);
    speedModButton.setup (3, 16 * index, accent);

    addAndMakeVisible (linkButton);
    linkButton.attach (state, id ("linkSpeed_"));
    linkButton.setup ("Link", "(Link Speed) Links speed with the DAW BPM, 120Bpm is the 1:1 speed ratio", accent);

    addAndMakeVisible (reverseButton);
    reverseButton.attach (state, id ("simReverse_"));
    reverseButton.setup ("Reverse", "(Simulation Reverse) Reverses the simulation direction (negative dt)", accent);
    addAndMakeVisible (reverseModButton);
    reverseModButton.setup (6, 16 * index, accent);

    addAndMakeVisible (framerateRadio);
    framerateRadio.showCaption = false;
    framerateRadio.vertical = true;
    framerateRadio.setOptions (OptionLists::resolutionNames, 2,
        "(Framerate) The simulation framerate (High, Mid, Low). Greatly affects CPU",
        [this] (int option) { framerateChosen (option); });
    framerateRadio.setAccentColour (accent);
    framerateRadio.attach (state, id ("simFramerate_"));

    addAndMakeVisible (hamiltonianRadio);
    hamiltonianRadio.setOptions (OptionLists::hamiltonianNames, true, 1,
        "(Hamiltonian Select) Changes which hamiltonian strength scalar is displayed, doesn't affect any functionality",
        accent, [this] (int page) { showHamiltonianPage (page); });

    addAndMakeVisible (kineticBox);
    kineticBox.attach (state, id ("kineticStrength_"));
    kineticBox.setLabel ("Kinetic", true, "(Kinetic Strength) Scales the kinetic strength (energy mass/speed)", accent);
    addAndMakeVisible (kineticModButton);
    kineticModButton.setup (4, 16 * index, accent);

    addChildComponent (potentialBox);
    potentialBox.attach (state, id ("potentialStrength_"));
    potentialBox.setLabel (
        "Potential", true, "(Potential Strength) Scales the potential strength (environmental factors)", accent);
    addChildComponent (potentialModButton);
    potentialModButton.setup (5, 16 * index, accent);
}

void SimulationComponent::showHamiltonianPage (int page)
{
    if (page == hamiltonianPage)
        return;

    hamiltonianPage = page;
    // Each box shows together with its mod button. A page other than 0 or 1 hides both boxes.
    kineticBox.setVisible (page == 0);
    kineticModButton.setVisible (page == 0);
    potentialBox.setVisible (page == 1);
    potentialModButton.setVisible (page == 1);

    // Only the box just shown is repainted, then the panel itself.
    if (page == 0)
        kineticBox.repaint ();
    else if (page == 1)
        potentialBox.repaint ();
    repaint ();
}

void SimulationComponent::framerateChosen (int option)
{
    // Option 0 takes the warning colour; every other option takes the source accent at full alpha.
    framerateRadio.lnf.accent = option == 0 ? juce::Colour (framerateWarningColour)
                                            : sourceAccent (sourceIndex).withAlpha ((juce::uint8)255);
}

void SimulationComponent::resized ()
{
    // r1, r2 and r3 are 1, 2 and 3 pixels at the current UI scale.
    const auto w = (float)getWidth (), h = (float)getHeight (), s = uiScale;

    const auto x0 = r (0.02f * w), y0 = r (0.02f * h);
    const auto r1 = r (s), r2 = r (2.0f * s), r3 = r (3.0f * s);
    const auto knobH = speedKnob.caption.getPreferredHeight () + controlGap + knobSize;
    const auto kx = r (0.23f * w);
    // The speed, kinetic and potential mod buttons share this x, so they line up in one column
    // beside the knob's centre.
    const auto mx = kx + knobSize / 2 + modButtonKnobX;
    const auto bx = r (0.56f * w);
    // The reverse row is centred vertically on y0 + controlGap + captionHeight.
    const auto ry = y0 + controlGap + captionHeight - rowHeight / 2;
    const auto rw = SourcePanel::buttonWidthFor (reverseButton.getButtonText ());
    const auto lw = SourcePanel::buttonWidthFor (linkButton.getButtonText ());
    const auto ky = r (0.61f * h);
    const auto boxH = kineticBox.getPreferredHeight ();

    framerateRadio.setBounds (x0, y0 + r2, rowHeight, knobH - r2);
    speedKnob.setBounds (kx, y0, knobSize, knobH);
    speedModButton.setBounds (mx, y0 + modButtonKnobY, modButtonSize, modButtonSize);
    reverseButton.setBounds (bx, ry, rw, rowHeight);
    reverseModButton.setBounds (bx + rw + modButtonGap, ry + modButtonRowY, modButtonSize, modButtonSize);
    // The link button is centred under the reverse button.
    linkButton.setBounds (bx + rw / 2 - lw / 2, r (0.3f * h), lw, rowHeight);
    // jmax keeps the radio at least one pixel shorter than the boxes at any scale.
    hamiltonianRadio.setBounds (x0, ky + r3, rowHeight, boxH - juce::jmax (1, r1));

    const auto bw = kineticBox.getPreferredWidth ();
    // Both boxes are centred under the speed knob at the same y; only one of them shows at a time.
    kineticBox.setBounds (kx + knobSize / 2 - bw / 2, ky, bw, boxH);
    kineticModButton.setBounds (mx, ky + modButtonBoxY, modButtonSize, modButtonSize);

    const auto bw2 = potentialBox.getPreferredWidth ();
    potentialBox.setBounds (kx + knobSize / 2 - bw2 / 2, ky, bw2, boxH);
    potentialModButton.setBounds (mx, ky + modButtonBoxY, modButtonSize, modButtonSize);
}
