/*
 * Builds the potential settings of one source: a type selector on the upper row and, for each of
 * the twelve types, a caption and strength box bound to that type's parameter. All twelve pairs
 * share one place on the lower row, and only the pair of the current type is visible. A callback
 * on the source's potentialMode handle may fire off the message thread, so it posts the type to a
 * hand-off, which calls `showTypeControls` on the message thread. The destructor unsubscribes
 * before the hand-off is destroyed.
 */
#include "ui/waveview/CursorPotentialsComponent.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/CursorModeControls.h"
#include "ui/waveview/CursorModePanelLayout.h"

using namespace CursorModeControls;

namespace
{
    // Text of one strength pair: the caption, the parameter ID prefix that the source suffix
    // completes, and the tooltip.
    struct StrengthControl
    {
        const char* caption;
        const char* parameterID;
        const char* tooltip;
    };

    // One per potential type, in the order of the type choices.
    const std::array<StrengthControl, CursorPotentialsComponent::numTypes> strengthControls { {
        { "Strength:", "potBarrierStrength_", "(Barrier Strength) Strength of the barrier potential" },
        { "Strength:", "potTrapStrength_", "(Trap Strength) Strength of the harmonic trap potential" },
        { "Rate:", "potLatticeFreq_", "(Lattice Rate) Rate of the lattice potential" },
        { "Depth:", "potWellDepth_", "(Well Depth) Depth of the double-well potential" },
        { "Strength:", "potLensStrength_", "(Lens Strength) Strength of the thin lens potential" },
        { "Depth:", "potGratingDepth_", "(Grating Depth) Depth of the diffraction grating potential" },
        { "Depth:", "potPlateHeight_", "(Phase Depth) Depth of the plate phase potential" },
        { "Slope:", "potSlopeStrength_", "(Slope Strength) Strength of the linear slope potential" },
        { "Strength:", "potPrismStrength_", "(Prism Strength) Strength of the prism potential" },
        { "Strength:", "potAxiconStrength_", "(Axicon Strength) Strength of the axicon potential" },
        { "Strength:", "potCubicStrength_", "(Cubic Strength) Strength of the cubic phase plate potential" },
        { "Strength:", "potChirpRate_", "(Chirp Strength) Strength of the chirped grating potential" },
    } };
}

CursorPotentialsComponent::CursorPotentialsComponent (Params& owner, int source)
    : params (owner)
    , sourceIndex ((juce::uint8)source)
{
    auto& state = params.state ();
    const auto suffix = ParameterSet::sourceSuffix (source);
    const auto accent = sourceAccent (source);

    setUpSelector (typeSelector, state, "potentialMode_" + suffix,
        "(Potential Type) The type of potential/environmental factor to add. Affects wave energies. See user "
        "manual/walkthrough for details on the modes",
        potentialNames, accent, false);
    addAndMakeVisible (typeSelector);

    for (size_t t = 0; t < strengthControls.size (); ++t)
    {
        const auto& control = strengthControls[t];
        setUpCaption (strengthCaptions[t], control.caption);
        setUpBox (strengthBoxes[t], state, control.parameterID + suffix, control.tooltip, accent);
        // Added hidden; `showTypeControls` decides which pair appears.
        addChildComponent (strengthCaptions[t]);
        addChildComponent (strengthBoxes[t]);
    }
    // Type 0's pair starts visible to match `shownType`'s starting value of 0. Another type
    // appears only once it is delivered through the hand-off.
    strengthCaptions[0].setVisible (true);
    strengthBoxes[0].setVisible (true);

    // The hand-off exists before the subscription, and the callback captures its raw pointer
    // rather than `this`.
    typeHandOff = std::make_unique<MessageThreadHandOff<int>> ([this] (int type) { showTypeControls (type); });
    // With no potentialMode handle, nothing subscribes, and the visible pair changes only through
    // direct calls.
    if (auto* parameter = params.source (source).handles.potentialMode_)
        potentialModeUnsubscribe
            = parameter->addCallback ([handOff = typeHandOff.get ()] (int type) { handOff->post (type); });
}

CursorPotentialsComponent::~CursorPotentialsComponent ()
{
    // Unsubscribing first means no type can be posted after the hand-off is reset below.
    if (potentialModeUnsubscribe != nullptr)
        potentialModeUnsubscribe ();
    potentialModeUnsubscribe = nullptr;
    typeHandOff.reset ();
}

void CursorPotentialsComponent::showTypeControls (int type)
{
    // A repeated delivery of the same type changes nothing.
    if (type == shownType)
        return;
    shownType = type;

    // Every pair but the chosen one is hidden. A type outside 0..11, such as 12, hides them all
    // and leaves the lower row empty.
    for (int i = 0; i < numTypes; ++i)
        strengthBoxes[(size_t)i].setVisible (i == type);
    for (int i = 0; i < numTypes; ++i)
        strengthCaptions[(size_t)i].setVisible (i == type);

    // Repaints only for an index inside the arrays.
    if (juce::isPositiveAndBelow (type, numTypes))
    {
        strengthBoxes[(size_t)type].repaint ();
        strengthCaptions[(size_t)type].repaint ();
    }
    repaint ();
}

void CursorPotentialsComponent::resized ()
{
    using namespace CursorModePanelLayout;
    const auto w = getWidth ();
    const auto rows = rowsFor (w, getHeight ());

    // The selector is 160 scaled by `uiScale` and centred. For example, scale 1.5 gives a width of
    // 240, so in a width of 400 it starts at x 80. It is centred vertically in the upper row at
    // `lcdRowHeight`.
    const auto selectorWidth = juce::roundToInt (160.0f * uiScale);
    typeSelector.setBounds ((w - selectorWidth) / 2, rows.upperY + (rows.upperHeight - lcdRowHeight) / 2,
        selectorWidth, lcdRowHeight);

    // All pairs get the same bounds, so a change of type needs visibility only, with no relayout.
    for (size_t t = 0; t < strengthBoxes.size (); ++t)
        placeCentredPair (strengthCaptions[t], strengthBoxes[t], w, { 0, rows.lowerY, w, rows.lowerHeight }, true);
}
