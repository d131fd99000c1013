#pragma once

#include "core/ModulatorParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The small round button beside a modulatable control. A click selects its target in the
// modulator parameters and marks this button only; its outline lights while the target has a
// route in the compiled modulation table.
class ModButton : public juce::TextButton, public ModulatorParams::RoutesListener
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                                   bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

        // The circle the button is drawn in, for a button of that size.
        juce::Rectangle<float> circle (int width, int height) const;

        float inset = 0.0f;
        float ringInset = 1.0f;
        float outlineWidth = 1.0f;
        float strokeFactor = 2.2f;
        float glossAlpha = 0.18f;
        juce::Colour bodyTopColour { 0xFF485055 };
        juce::Colour bodyBottomColour { 0xFF1A1F23 };
        juce::Colour accent { 0xFF00FFFF };
        bool selected = false;
        bool hasRoutes = false;
    };

    explicit ModButton (ModulatorParams& modulatorParams);
    ~ModButton() override;

    // index is the parameter's modulation index within a source (0..15) with sourceOffset
    // 16 × source, or a global target index (32..40) with offset 0.
    void setup (int index, int sourceOffset, juce::Colour colour);

    // true inverts the mark (so clicking the marked button unmarks it); false clears it.
    virtual void setSelected (bool on);

    // Marks button (which may be none) and unmarks every other live modulation button.
    static void selectOnly (ModButton* button);

    void routesChanged() override;

    std::uint8_t getTarget() const { return target; }
    bool isMarked() const { return lnf.selected; }
    bool isLit() const { return lnf.hasRoutes; }

    LNF lnf;

private:
    std::uint8_t target = 0;
    ModulatorParams& modulatorParams;
};
