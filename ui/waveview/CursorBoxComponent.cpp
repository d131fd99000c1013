#include "ui/waveview/CursorBoxComponent.h"

CursorBoxComponent::CursorBoxComponent (Params&, int sourceIndex)
{
    juce::ignoreUnused (sourceIndex);
}

CursorBoxComponent::~CursorBoxComponent () = default;

void CursorBoxComponent::setCursorMode (int) {}
