/*
 * Lays out a source's DRAW settings: the erase and external-draw toggles and the X and Y boxes.
 * Each is bound to the source's parameter whose ID is a base name, an underscore and the source
 * suffix. The upper row fills from the left, and the erase toggle sits alone and centred in the
 * lower row.
 */
#include "ui/waveview/CursorDrawComponent.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/CursorModeControls.h"
#include "ui/waveview/CursorModePanelLayout.h"

using namespace CursorModeControls;

CursorDrawComponent::CursorDrawComponent (Params& owner, int source)
    : params (owner)
    , sourceIndex ((juce::uint8)source)
{
    auto& state = params.state ();
    const auto suffix = ParameterSet::sourceSuffix (source);
    const auto accent = sourceAccent (source);

    setUpToggle (eraseToggle, state, "eraseMode_" + suffix, "Erase",
        "(Erase Mode) If enabled, drawing on the wave display erases values instead of draws", accent);
    setUpToggle (extDrawToggle, state, "extDraw_" + suffix, "Ext Draw",
        "(External Draw) If enabled, moving the x and y sliders causes drawing to occur, which can be mapped "
        "externally by a host/controller/automated",
        accent);
    setUpCaption (xCaption, "X:");
    setUpBox (xBox, state, "extDrawX_" + suffix,
        "(Ext Draw X) If external draw is active, moving this will trigger drawing on the x axis", accent);
    setUpCaption (yCaption, "Y:");
    setUpBox (yBox, state, "extDrawY_" + suffix,
        "(Ext Draw Y) If external draw is active, moving this will trigger drawing on the y axis", accent);

    // Every control is visible from the start, so this panel has no hidden children to switch.
    for (auto* child : std::initializer_list<juce::Component*> {
             &eraseToggle, &extDrawToggle, &xCaption, &xBox, &yCaption, &yBox })
        addAndMakeVisible (child);
}

CursorDrawComponent::~CursorDrawComponent () = default;

void CursorDrawComponent::resized ()
{
    using namespace CursorModePanelLayout;
    const auto w = getWidth ();
    const auto rows = rowsFor (w, getHeight ());
    // Row order is the external-draw toggle, a gap of 4% of the width, the X pair, a gap of 2%,
    // then the Y pair; at w = 400 the gaps are 16 and 8. When the row is too narrow, later items
    // shrink toward zero width rather than overflow.
    placeFromLeft (w, rows.upperY, rows.upperHeight,
        { { &extDrawToggle, extDrawToggle.getPreferredWidth () }, gap (juce::roundToInt (0.04f * (float)w)),
            { &xCaption, xCaption.getPreferredWidth () }, { &xBox, lcdBoxWidth },
            gap (juce::roundToInt (0.02f * (float)w)), { &yCaption, yCaption.getPreferredWidth () },
            { &yBox, lcdBoxWidth } });

    const auto eraseWidth = eraseToggle.getPreferredWidth ();
    // Centred on the full width: a 400-wide panel and an 80-wide toggle give x = 160.
    eraseToggle.setBounds ((w - eraseWidth) / 2, rows.lowerY, eraseWidth, rows.lowerHeight);
}
