#pragma once

#include "core/MessageThreadHandOff.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/LCDBox.h"
#include "ui/controls/LCDSelector.h"

#include <array>
#include <functional>
#include <memory>

class Params;

// The POTENTIAL settings of a source's cursor panel: the type of potential a click places and the
// strength control of that type only. It follows the type parameter, whoever sets it.
class CursorPotentialsComponent : public juce::Component
{
public:
    static constexpr int numTypes = 12;

    CursorPotentialsComponent (Params& params, int sourceIndex);
    ~CursorPotentialsComponent () override;

    void resized () override;

    // Shows only the caption and box of that potential type.
    void showTypeControls (int type);
    int getShownType () const { return shownType; }

    std::function<void ()> potentialModeUnsubscribe;
    Params& params;
    const juce::uint8 sourceIndex;
    LCDSelector typeSelector;
    std::array<LCDBox<float>, numTypes> strengthBoxes;
    std::array<ControlLabel, numTypes> strengthCaptions;

private:
    int shownType = 0;
    // Carries a type chosen on another thread (host automation) to the message thread; nothing is
    // delivered once the panel is gone.
    std::unique_ptr<MessageThreadHandOff<int>> typeHandOff;

    JUCE_DECLARE_NON_COPYABLE (CursorPotentialsComponent)
};
