#include "ui/editor/EntangleComponent.h"

EntangleComponent::EntangleComponent (Params&)
{
    
}

EntangleComponent::~EntangleComponent () = default;
