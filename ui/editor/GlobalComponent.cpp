#include "ui/editor/GlobalComponent.h"

GlobalComponent::GlobalComponent (Params&)
{
    
}

GlobalComponent::~GlobalComponent () = default;
