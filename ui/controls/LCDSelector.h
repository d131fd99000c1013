#pragma once

#include "ui/controls/ControlSelector.h"

// A choice control in the LCD look: corner brackets around the value, no caption of its own
// (panels place LCD captions beside it).
class LCDSelector : public ControlSelector
{
public:
    class LNF : public juce::LookAndFeel_V4, public ComboIconState
    {
    public:
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        // The colour of the brackets and the text for a box in the given state.
        juce::Colour bracketColour (const juce::ComboBox& box, bool isButtonDown) const;

        float insetFactor = 1.0f;
        float lineFactor = 1.4f;
        float bracketRatio = 0.28f;
        float focusBrighten = 0.12f;
        juce::Colour accent { 0xFF00FFFF };
        juce::Colour popupColour { 0xFF0E1216 };
        bool hideText = false;
    };

    LCDSelector() = default;
    ~LCDSelector() override;

    void setup (const juce::String& tooltip, const juce::StringArray& choices, juce::Colour accent, bool hideText);

    LNF lcdLnf;
};
