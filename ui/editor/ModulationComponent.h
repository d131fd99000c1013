#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRadioSlim.h"
#include "ui/editor/ModEnvComponent.h"
#include "ui/editor/ModLFOComponent.h"

#include <array>

class Params;

// The modulator settings: one LFO page and one envelope page at a time, chosen by two small
// radio groups. Which pages are shown is editor state: every new panel starts on LFO 1 and Env 1.
class ModulationComponent : public juce::Component
{
public:
    explicit ModulationComponent (Params& params);
    ~ModulationComponent () override;

    void resized () override;

    void showLfoPage (int page);
    void showEnvPage (int page);

    ControlLabel lfoLabel;
    ControlRadioSlim lfoSelector;
    std::array<ModLFOComponent, 2> lfoPages;
    ControlLabel envLabel;
    ControlRadioSlim envSelector;
    std::array<ModEnvComponent, 2> envPages;

private:
    JUCE_DECLARE_NON_COPYABLE (ModulationComponent)
};
