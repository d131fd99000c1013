#pragma once

// The modulation routes from the twelve modulation sources to the 41 targets.
class ModulatorParams
{
public:
    static constexpr int numSources = 12;
    static constexpr int numTargets = 41;
    static constexpr int noTarget = 41;

    int getSelectedTarget() const { return selectedTarget; }

private:
    int selectedTarget = noTarget;
};
