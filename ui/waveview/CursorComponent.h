#pragma once

#include "ui/controls/CursorModeRadio.h"
#include "ui/waveview/ShiftListenerRegistry.h"
#include "ui/waveview/CursorDrawComponent.h"
#include "ui/waveview/CursorParticlesComponent.h"
#include "ui/waveview/CursorPotentialsComponent.h"
#include "ui/waveview/CursorWaveComponent.h"

#include <functional>

class Params;
class SampleSlot;

// The cursor panel of one source: the cursor-mode radio at the top and the settings of the mode in
// force at the bottom; the band between them is left to the cursor box and the wave view. It reports
// the mode in force to its owner, and POTENTIAL while the Shift key is held.
class CursorComponent : public juce::Component, public ShiftListener
{
public:
    enum CursorMode
    {
        particleMode = 0,
        potentialMode = 1,
        drawMode = 2,
        waveMode = 3
    };

    CursorComponent (Params& params, int sourceIndex, SampleSlot& slot);
    ~CursorComponent () override;

    // Called with the mode in force (0..3) whenever it is shown.
    std::function<void (int)> modeChanged;

    // Shows the panel of the mode in force and reports it. A radio choice (fromShift false) changes
    // the chosen mode; fromShift shows POTENTIAL while Shift is down and the chosen mode after.
    void setMode (int newMode, bool fromShift);
    int getMode () const { return mode; }

    void shiftChanged (bool isDown) override;
    void parentHierarchyChanged () override;
    void resized () override;

    Params& params;
    const juce::uint8 sourceIndex;
    CursorModeRadio modeRadio;

private:
    int mode = particleMode;

public:
    CursorParticlesComponent particlesPanel;
    CursorPotentialsComponent potentialsPanel;
    CursorDrawComponent drawPanel;
    CursorWaveComponent wavePanel;

private:

    bool shiftDown = false;
    ShiftRegistration shiftRegistration;

    JUCE_DECLARE_NON_COPYABLE (CursorComponent)
};
