#include "ui/waveview/CursorComponent.h"

CursorComponent::CursorComponent (Params&, int sourceIndex, SampleSlot& slot)
{
    juce::ignoreUnused (sourceIndex, slot);
}

CursorComponent::~CursorComponent () = default;
