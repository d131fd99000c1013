#pragma once

#include "ui/editor/ShiftListener.h"

// What the cursor tools need of the editor that tracks the Shift key: they look for it among their
// ancestors, register while they are inside it and take its current Shift state when they do.
// Listeners are told in registration order.
class ShiftListenerRegistry
{
public:
    virtual ~ShiftListenerRegistry () = default;
    virtual void addShiftListener (ShiftListener* listener) = 0;
    virtual void removeShiftListener (ShiftListener* listener) = 0;
    virtual bool isShiftDown () const = 0;
};
