#pragma once

#include "ui/controls/ControlRadioSlim.h"
#include "ui/editor/LightsComponent.h"
#include "ui/editor/ReinitComponent.h"
#include "ui/editor/SimulationComponent.h"
#include "ui/editor/SourceGeneralComponent.h"
#include "ui/editor/SourceMixComponent.h"
#include "ui/editor/WaveAmpComponent.h"
#include "ui/editor/WaveEdgeComponent.h"
#include "ui/editor/WaveSaveComponent.h"
#include "ui/editor/WaveValuesComponent.h"
#include "ui/editor/WaveWarpComponent.h"
#include "ui/waveview/CursorBoxComponent.h"
#include "ui/waveview/CursorComponent.h"

#include <cstdint>

class Params;
class WaveGLComponent;

// Every control of one sound source, gathered around the wave area that the main body covers with the
// single wave view. Draws nothing itself; it lays its panels out and wires the cursor panel to the
// cursor box and the cursor box's potential edits to the wave view.
class SourceComponent : public juce::Component
{
public:
    SourceComponent (Params&, int sourceIndex, WaveGLComponent& waveView);
    ~SourceComponent () override;

    void resized () override;

    // Where the children go in a panel of that size, at the current UI scale.
    struct Layout
    {
        juce::Rectangle<int> lights, cursorPanel, cursorBox, general, simulation, values, reinit, mix, save,
            settingsPageRadio, pages;
    };
    static Layout layoutFor (int width, int height);

    // Shows wave-shaping page 0 ("Amp"), 1 ("Warp") or 2 ("Edge"); any other index hides all three.
    void showSettingsPage (int page);

    const std::uint8_t sourceIndex;
    // The rectangle that the main body covers with the wave view; also the cursor box's rectangle.
    juce::Component waveViewPlaceholder;
    SourceGeneralComponent general;
    SimulationComponent simulation;
    WaveValuesComponent values;
    SourceMixComponent mix;
    CursorBoxComponent cursorBox;
    CursorComponent cursorPanel;
    WaveSaveComponent save;
    ReinitComponent reinit;
    ControlRadioSlim settingsPageRadio;
    int settingsPage = 0;
    WaveAmpComponent ampPage;
    WaveWarpComponent warpPage;
    WaveEdgeComponent edgePage;
    LightsComponent lights;

private:
    JUCE_DECLARE_NON_COPYABLE (SourceComponent)
};
