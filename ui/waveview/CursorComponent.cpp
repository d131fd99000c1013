/*
 * Builds a source's cursor panel from a mode radio and four settings panels, showing the chosen
 * mode's panel, or the POTENTIAL panel while Shift is held. Radio choices and Shift changes both
 * go through setMode, which stores only radio choices, so releasing Shift falls back to the stored
 * mode.
 */
#include "ui/waveview/CursorComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/CursorModeControls.h"
#include "ui/waveview/ShiftListenerRegistry.h"

CursorComponent::CursorComponent (Params& owner, int source, SampleSlot& slot)
    : params (owner)
    , sourceIndex ((juce::uint8)source)
    , particlesPanel (owner, source)
    , potentialsPanel (owner, source)
    , drawPanel (owner, source)
    , wavePanel (owner, source, slot)
{
    addAndMakeVisible (modeRadio);
    modeRadio.setOptions (OptionLists::cursorModeNames, 1,
        "(Cursor Mode) Selects the cursor mode to interact with the 2D interface with your mouse with",
        [this] (int option) { setMode (option, false); });
    modeRadio.lnf.onColour = sourceAccent (source).withAlpha ((juce::uint8)255);
    modeRadio.applyLook ();

    addAndMakeVisible (particlesPanel);
    // Only the particles panel starts visible, which matches the initial mode particleMode.
    addChildComponent (potentialsPanel);
    addChildComponent (drawPanel);
    addChildComponent (wavePanel);
}

CursorComponent::~CursorComponent ()
{
    shiftRegistration.leave ();
}

void CursorComponent::setMode (int newMode, bool fromShift)
{
    int inForce = newMode;
    if (fromShift)
    {
        if (shiftDown)
        {
            // Pressing Shift while POTENTIAL is already chosen changes nothing, so there is no
            // redraw and no report.
            if (mode == potentialMode)
                return;
            inForce = potentialMode;
        }
    }
    else
    {
        if (newMode == mode)
            return;
        mode = newMode;
    }

    juce::Component* const panels[] = { &particlesPanel, &potentialsPanel, &drawPanel, &wavePanel };
    for (int i = 0; i < 4; ++i)
        panels[i]->setVisible (i == inForce);
    // An inForce outside 0..3 hides every panel and skips this repaint, but it is still reported.
    if (juce::isPositiveAndBelow (inForce, 4))
        panels[inForce]->repaint ();

    if (modeChanged != nullptr)
        modeChanged (inForce);
    repaint ();
}

void CursorComponent::shiftChanged (bool isDown)
{
    if (isDown == shiftDown)
        return;
    shiftDown = isDown;
    // Passing the stored mode lets a release restore it: with DRAW chosen, a press shows panel 1
    // and the release shows panel 2.
    setMode (mode, true);
}

void CursorComponent::parentHierarchyChanged ()
{
    // Taken without showing POTENTIAL: a Shift already held when the panel arrives acts only after
    // it is released and pressed again.
    if (shiftRegistration.follow (*this, *this))
        shiftDown = shiftRegistration.isShiftDown ();
}

void CursorComponent::resized ()
{
    const auto w = getWidth ();
    const auto h = getHeight ();
    // With h = 200, band is 42, the radio covers 0..42 and the panel 158..200, which leaves 116
    // between them; the mins only keep both bands inside h.
    const auto band = juce::roundToInt (0.21f * (float)h);
    const auto radioHeight = std::min (h, band);
    modeRadio.setBounds (0, 0, w, radioHeight);

    const auto panelHeight = std::min (h - radioHeight, band);
    for (auto* panel : std::initializer_list<juce::Component*> { &particlesPanel, &potentialsPanel, &drawPanel, &wavePanel })
        panel->setBounds (0, h - panelHeight, w, panelHeight);
}
