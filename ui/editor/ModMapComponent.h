#pragma once

#include "core/ModulatorParams.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDButton.h"

#include <array>
#include <cstdint>
#include <functional>

class Params;

// The modulation map: for the one target it shows, how strongly each of the twelve modulation
// sources moves it. A box shows the square root of its route's depth, with its sign, so that small
// depths get most of the travel. Every movement changes the live routing at once; each gesture
// that changed a route is recorded as one undoable edit when it ends.
class ModMapComponent : public juce::Component
{
public:
    static constexpr std::uint8_t noTarget = ModulatorParams::noTarget;

    explicit ModMapComponent (Params& params);
    ~ModMapComponent () override;

    // Run when "X" is clicked; installed by the owner.
    std::function<void ()> closeCallback;

    // Shows target 0..40 (41 for none) and reads the twelve depths from the routing.
    void showTarget (int target);
    int getTarget () const { return target; }

    // Adds, changes or removes the route from source 0..11 to the shown target.
    void setRouteAmount (int source, float depth);

    // The value a box shows for a depth, and the depth a box value stands for.
    static float boxValueForDepth (float depth);
    static float depthForBoxValue (float value);

    void paint (juce::Graphics& g) override;
    void resized () override;

private:
    std::uint8_t target = noTarget;

public:
    Params& params;
    ControlLabel titleLabel;
    LCDButton closeButton;
    std::array<LCDBox<float>, ModulatorParams::numSources> amountBoxes;

private:
    void showValue (LCDBox<float>& box, float value);
    void commitIfChanged ();

    // Set when a route changed since the last commit, so that a gesture that changed nothing (a
    // click, a drag while no target is shown) leaves no undo step and no host step behind.
    bool uncommittedChange = false;

    JUCE_DECLARE_NON_COPYABLE (ModMapComponent)
};
