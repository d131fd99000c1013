#pragma once

// Told by the editor when the Shift key goes down or up (the cursor tools act as in POTENTIAL mode while
// it is held). Listeners register with the editor they find among their ancestors.
class ShiftListener
{
public:
    virtual ~ShiftListener () = default;
    virtual void shiftChanged (bool shiftDown) = 0;
};
