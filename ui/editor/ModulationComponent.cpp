#include "ui/editor/ModulationComponent.h"

ModulationComponent::ModulationComponent (Params&)
{
    
}

ModulationComponent::~ModulationComponent () = default;
