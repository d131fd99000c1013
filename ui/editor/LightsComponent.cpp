#include "ui/editor/LightsComponent.h"

LightsComponent::LightsComponent (SourceParams&, int sourceIndex)
{
    juce::ignoreUnused (sourceIndex);
}

LightsComponent::~LightsComponent () = default;

void LightsComponent::setActive (bool) {}
