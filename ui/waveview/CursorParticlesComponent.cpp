/*
 * Builds the particle settings of one source: a shape selector and three captioned number boxes.
 * Each control is bound to the source's own copy of its parameter, whose ID is the prefix plus the
 * source suffix. `resized` puts the selector and the velocity and width pairs on the upper row,
 * and centres the phase pair on the lower row, using the rows from the shared panel layout.
 */
#include "ui/waveview/CursorParticlesComponent.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/CursorModeControls.h"
#include "ui/waveview/CursorModePanelLayout.h"

using namespace CursorModeControls;

CursorParticlesComponent::CursorParticlesComponent (Params& owner, int source)
    : params (owner)
    , sourceIndex ((juce::uint8)source)
{
    auto& state = params.state ();
    const auto suffix = ParameterSet::sourceSuffix (source);
    const auto accent = sourceAccent (source);

    setUpSelector (shapeSelector, state, "particleMode_" + suffix,
        "(Particle Mode) The shape of the particle/wave packet to add", waveShapeNames, accent, false);
    // The icons get the accent at full opacity, while the selector itself gets the accent's alpha
    // as it stands.
    shapeSelector.setItemIcons (waveShapeIcons, accent.withAlpha ((juce::uint8)255));
    setUpCaption (velocityCaption, "Vel:");
    setUpBox (velocityBox, state, "velocityParticle_" + suffix, "(Velocity) Velocity/frequency of the particle to add",
        accent);
    setUpCaption (widthCaption, "Width:");
    setUpBox (widthBox, state, "widthParticle_" + suffix, "(Width) Width of the particle to add", accent);
    setUpCaption (phaseCaption, "Imag:");
    setUpBox (phaseBox, state, "iPhaseParticle_" + suffix,
        "(i-Phase) Imaginary plane phase rotation of the particle to add. Will affect direction", accent);

    // Children are added only after every control is set up, so none is shown unbound.
    for (auto* child : std::initializer_list<juce::Component*> {
             &shapeSelector, &velocityCaption, &velocityBox, &widthCaption, &widthBox, &phaseCaption, &phaseBox })
        addAndMakeVisible (child);
}

CursorParticlesComponent::~CursorParticlesComponent () = default;

void CursorParticlesComponent::resized ()
{
    const auto w = getWidth ();
    const auto rows = CursorModePanelLayout::rowsFor (w, getHeight ());
    placeLeadAndTwoPairs (w, rows, 0.02f, shapeSelector, velocityCaption, velocityBox, widthCaption, widthBox);
    placeCentredPair (phaseCaption, phaseBox, w, { 0, rows.lowerY, w, rows.lowerHeight }, false);
}
