#pragma once

#include "core/MessageThreadHandOff.h"
#include "core/ModulatorParams.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRadio.h"
#include "ui/controls/ControlRadioSlim.h"
#include "ui/controls/ControlToggle.h"
#include "ui/editor/EntangleComponent.h"
#include "ui/editor/FilterComponent.h"
#include "ui/editor/GlobalComponent.h"
#include "ui/editor/ModMapComponent.h"
#include "ui/editor/ModulationComponent.h"
#include "ui/editor/SourceComponent.h"
#include "ui/waveview/WaveGLComponent.h"

#include <array>

class Params;

// The editor's body: the source and filter panels with their selectors and enable toggles, the
// global, entangle and modulation panels, the one wave view laid over the shown source's wave
// area, and the modulation map that slides up from the bottom edge.
class Main : public juce::Component, public ModulatorParams::ModSelectListener, public juce::Timer
{
public:
    explicit Main (Params& params);
    ~Main() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void modTargetSelected (std::uint8_t target, bool selected) override;

    void showSource (int index);
    void showFilter (int index);
    void placeWaveView (bool refresh);
    void showModMap (int target, bool selected);
    void closeModMap();

    int getShownSource() const { return shownSource; }
    int getShownFilter() const { return shownFilter; }
    bool isModMapOpen() const { return modMapOpen; }
    float getSlideOffset() const { return slideOffset; }
    int getMapTarget() const { return mapTarget; }

    Params& params;
    juce::Image logoImage, backgroundImage, frameImage;
    juce::ImageComponent mapFrame;
    WaveGLComponent waveView;
    bool waveViewPlaced = false;
    std::array<SourceComponent, 2> sourcePanels;
    ControlLabel sourceLabel;
    ControlRadioSlim sourceSelector;
    std::array<ControlToggle, 2> sourceEnableToggles;
    ControlLabel filterLabel;
    ControlRadioSlim filterSelector;
    ControlRadio filterRouteSelector;
    std::array<FilterComponent, 2> filterPanels;
    std::array<ControlToggle, 2> filterEnableToggles;
    GlobalComponent globalPanel;
    EntangleComponent entanglePanel;
    ModulationComponent modulationPanel;
    ModMapComponent modMap;

private:
    void timerCallback() override;
    void startSlide();
    void paintBackdrop (juce::Graphics& g) const;

    int shownSource = -1;
    int shownFilter = 0;
    bool modMapOpen = false;
    float slideProgress = 0.0f;
    float slideOffset = 1.0f;
    int mapTarget = -1;

    // The body's unchanging backdrop (glow, framing lines, background art, logo) at the current size:
    // repaints of small areas (lights, controls) then copy pixels instead of redrawing gradients and
    // resampling the artwork.
    juce::Image backdrop;

    // Target selections and close requests may come from other threads; both are carried over.
    MessageThreadHandOff<int> targetHandOff;
    MessageThreadHandOff<> closeHandOff;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Main)
    JUCE_DECLARE_NON_COPYABLE (Main)
};
