#pragma once

#include "ui/editor/ShiftListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

// A component's membership of the Shift registry among its ancestors: call `follow` from
// parentHierarchyChanged and `leave` from the destructor. The editor is held by a safe pointer, so
// an editor that went first is never called.
class ShiftRegistration
{
public:
    // Registers `listener` with the nearest registry above `self` (leaving an earlier one). Returns
    // true when it registered anew, so the caller can take the registry's current state.
    bool follow (juce::Component& self, ShiftListener& listener)
    {
        juce::Component* found = nullptr;
        ShiftListenerRegistry* foundRegistry = nullptr;
        for (auto* parent = self.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if ((foundRegistry = dynamic_cast<ShiftListenerRegistry*> (parent)) != nullptr)
            {
                found = parent;
                break;
            }

        if (found == nullptr || editor.getComponent() != found)
            leave();
        if (found == nullptr || registered)
            return false;

        editor = found;
        registry = foundRegistry;
        member = &listener;
        registry->addShiftListener (member);
        registered = true;
        return true;
    }

    void leave ()
    {
        if (registered && editor != nullptr && registry != nullptr)
            registry->removeShiftListener (member);
        registered = false;
        editor = nullptr;
        registry = nullptr;
        member = nullptr;
    }

    bool isShiftDown () const { return registered && editor != nullptr && registry->isShiftDown(); }

private:
    bool registered = false;
    juce::Component::SafePointer<juce::Component> editor;
    ShiftListenerRegistry* registry = nullptr;
    ShiftListener* member = nullptr;
};
