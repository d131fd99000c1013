#include "ui/editor/ModMapComponent.h"

ModMapComponent::ModMapComponent (Params&)
{
    
}

ModMapComponent::~ModMapComponent () = default;

void ModMapComponent::showTarget (int) {}
