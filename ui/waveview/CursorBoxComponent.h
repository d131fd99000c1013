#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/MessageThreadHandOff.h"
#include "simulation/WaveTables.h"
#include "ui/waveview/ShiftListenerRegistry.h"
#include "ui/waveview/LoadedSample.h"

class Params;
class SourceParams;

// The transparent, mouse-sensitive area under a source's wave view. By cursor mode it places wave
// packets, places, moves and removes potentials, draws into the wave, or places a resampled copy of
// the source's loaded sample; Shift turns every mode into the potential mode. Edits go to the
// source's initial wave, or, while a live voice is shown, to the voices as a pending edit. It also
// carries out external drawing driven by the host parameters, and owns the source's sample slot.
//
// Everything here runs on the message thread. The tool parameters' callbacks may run on the audio
// thread (host automation): they only store values, and external drawing steps are handed to the
// message thread, where they draw.
class CursorBoxComponent : public juce::Component, public ShiftListener, public juce::Timer
{
public:
    enum CursorMode
    {
        PARTICLE = 0,
        POTENTIAL,
        DRAW,
        WAVE
    };

    static constexpr float untouched = -999.0f;
    static constexpr float potentialHitWidth = 0.03f; // in view widths
    static constexpr int externalCommitDelayMs = 500;

    CursorBoxComponent (Params& params, int sourceIndex);
    ~CursorBoxComponent () override;

    void setCursorMode (int mode);
    int getCursorMode () const { return cursorMode; }

    // Set by the source panel: refreshes the wave view after the potentials changed.
    std::function<void ()> potentialsChanged;

    SampleSlot sampleSlot;

    //==========================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor () override;

    // Called by the editor that tracks the Shift key, on the message thread.
    void shiftChanged (bool shiftDown) override;
    void parentHierarchyChanged () override;

    // Commits an external drawing on the initial state once it has paused for the commit delay.
    void timerCallback () override;

    //==========================================================================
    // The operations behind the mouse and external drawing. Positions g are index positions 0..1,
    // x view positions 0..1, y heights 0..1 (1 at the top).
    void pickOrAddPotential (float x);
    void addPotential (int position);
    void movePotential (float g);
    void removePotential (int k);
    void drawSegment (float p0, float y0, float p1, float y1);
    void injectEdit ();
    void placeWave (float g, float y);
    void externalDrawStep ();

    // Particle amplitude for a click at height y, by the source's value display.
    float particleAmplitude (float y) const;

    const std::array<float, waveSize>& getEditReal () const { return editReal; }
    const std::array<float, waveSize>& getEditImag () const { return editImag; }
    int getSelectedPotential () const { return selectedPotential; }

    // The millisecond clock the external-drawing commit reads; the framework's by default.
    using MillisecondClock = std::function<uint32_t ()>;
    void setMillisecondClock (MillisecondClock clock) { millisecondClock = std::move (clock); }

    // Builds a cursor from an SVG drawn in the icon placeholder colour; the normal cursor when the
    // SVG cannot be parsed. The image alone is invalid in that case.
    static juce::Image renderSvgCursorImage (const juce::String& svgText, int side, juce::Colour colour);
    // The cursor image of a mode in a source's colour, at the current UI scale.
    static juce::Image makeCursorImage (int mode, int sourceIndex);
    static juce::MouseCursor makeSvgCursor (const juce::String& svgText, int side, juce::Point<int> hotspot,
        juce::Colour colour);

private:
    struct MousePoint
    {
        float x, y, g;
    };

    void registerParameterCallbacks ();
    void unregisterParameterCallbacks ();
    void buildCursors ();
    static int cursorSide (int mode);

    MousePoint mousePoint (const juce::MouseEvent&) const;
    int effectiveMode () const { return shiftHeld ? (int)POTENTIAL : cursorMode; }
    bool initialShown () const;
    bool displayIsBipolar () const;
    std::pair<float, float> shownStretchAndWarp () const;
    float indexPositionFromView (float v) const;
    float viewPositionFromIndex (float a) const;
    void potentialsEdited ();
    void commitWaveIfAutosaving ();
    void publishInitialWaveWith (bool merge);
    Utilities::PTables copyPotentialList () const;
    void publishPotentialList (const Utilities::PTables& list);
    uint32_t now () const { return millisecondClock (); }

    std::function<void ()> potentialModeUnsubscribe;

    Params* params;
    SourceParams* sourceParams;
    uint8_t sourceIndex;

    int cursorMode = PARTICLE;

    // Tool settings, written by the parameter callbacks on whatever thread changes a parameter.
    std::atomic<int> particleShape { 0 };
    std::array<float, waveSize> editReal {};
    std::array<float, waveSize> editImag {};
    std::atomic<float> particleVelocity { 0.3f };
    std::atomic<int> particleWidth { 100 };
    std::atomic<float> particlePhase { 0.0f };
    std::atomic<int> potentialType { 0 };
    std::atomic<bool> eraseOn { false };
    std::atomic<float> drawPhase { 0.0f };
    std::atomic<bool> extOn { false };
    std::atomic<float> extX { 0.5f };
    std::atomic<float> extY { 0.5f };
    std::atomic<int> waveWidth { 100 };
    std::atomic<float> wavePhase { 0.0f };
    std::array<float, waveSize> waveScratch {};

    bool shiftHeld = false;
    ShiftRegistration shiftRegistration;

    float downX = 0.0f, downY = 0.0f;
    float prevPos = 0.0f, prevY = 0.0f;
    float prevExtPos = 0.5f, prevExtY = 0.5f;
    bool dragged = false;
    int selectedPotential = -1;
    int selectedStartPos = 0;

    std::array<juce::MouseCursor, 4> cursors;

    MillisecondClock millisecondClock = [] { return juce::Time::getMillisecondCounter (); };
    uint32_t externalCommitDue = 0;
    bool externalCommitPending = false;

    // External steps reach the message thread through this; steps that arrive between two deliveries
    // become one segment to the latest point.
    MessageThreadHandOff<> externalSteps { [this] { externalDrawStep (); } };

    JUCE_DECLARE_NON_COPYABLE (CursorBoxComponent)
};
