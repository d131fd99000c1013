#include "ui/editor/FilterComponent.h"

FilterComponent::FilterComponent (Params&, int)
{
    
}

FilterComponent::~FilterComponent () = default;
