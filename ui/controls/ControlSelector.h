#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/IconComboLNF.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A choice control in the plain dark look: a caption above a combo box that binds to a choice
// parameter by ID and can show an icon for every item, in the box and in its popup.
class ControlSelector : public juce::Component
{
public:
    // A combo box that, when asked to, forgets its selection as the popup opens, so that choosing
    // the shown item again notifies its owner again (the presets bar reloads a preset that way).
    class ComboReloadOnSameSelection : public juce::ComboBox
    {
    public:
        ComboReloadOnSameSelection() : juce::ComboBox (juce::String()) {}
        void mouseDown (const juce::MouseEvent& event) override;

        bool reloadOnSameSelection = false;
    };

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

        juce::Colour accent { 0xFF7FDBFF };
        juce::Colour bodyColour { 0xFF13171B };
        juce::Colour popupColour { 0xFF0E1216 };
    };

    ControlSelector();
    ~ControlSelector() override;

    void setup (const juce::String& captionText, const juce::String& tooltip, const juce::StringArray& choices,
                juce::Colour accent);
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    // Prepares an accent-coloured and a white copy of each item's SVG icon; returns the item count.
    int setItemIcons (const juce::StringArray& svgTexts, juce::Colour colour);

    void resized() override;

    juce::RangedAudioParameter* getParameter() const { return parameter; }

    ComboReloadOnSameSelection combo;
    ControlLabel caption;
    bool captionShown = false;
    LNF lnf;
    std::function<void()> onChange;

protected:
    void addItems (const juce::StringArray& choices, const juce::String& tooltip);

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    juce::OwnedArray<juce::Drawable> accentIcons;
    juce::OwnedArray<juce::Drawable> whiteIcons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSelector)
};
