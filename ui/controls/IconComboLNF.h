#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a selector hands to its look-and-feel so that the box and the popup can show item icons.
class IconComboLNF
{
public:
    virtual ~IconComboLNF() = default;
    virtual void setIcons (const juce::StringArray& texts, const juce::OwnedArray<juce::Drawable>* accentList,
                           const juce::OwnedArray<juce::Drawable>* whiteList) = 0;
    virtual void clearIcons() = 0;
};

// The item-icon state both selector looks share, and the drawing of the popup items with it.
struct ComboIconState : public IconComboLNF
{
    void setIcons (const juce::StringArray& texts, const juce::OwnedArray<juce::Drawable>* accentList,
                   const juce::OwnedArray<juce::Drawable>* whiteList) override;
    void clearIcons() override;

    const juce::Drawable* findIcon (const juce::OwnedArray<juce::Drawable>* list, const juce::String& text) const;

    void drawPopupItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isActive, bool isHighlighted,
                        const juce::String& text, const juce::Font& font, juce::Colour accent) const;
    static void idealPopupItemSize (const juce::String& text, bool isSeparator, const juce::Font& font,
                                    int& idealWidth, int& idealHeight);

    bool hasIcons = false;
    juce::StringArray itemTexts;
    const juce::OwnedArray<juce::Drawable>* accentIconList = nullptr;
    const juce::OwnedArray<juce::Drawable>* whiteIconList = nullptr;
    float iconPadding = 4.0f;
    float iconHeightRatio = 0.5f;
    float iconWidthRatio = 1.55f;
    juce::Rectangle<int> textArea;
};
