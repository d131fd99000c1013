/*
 * Sets up a caption label that has no border and lets mouse clicks through, measures the space its
 * text needs, and keeps a pointer to the global font it was given so that font can be set again
 * later. The constructor adds each label to allControlLabels and the destructor removes it.
 */
#include "ui/controls/ControlLabel.h"

#include "ui/controls/Theme.h"

#include <cmath>

ControlLabel::ControlLabel() : juce::Label ({}, {})
{
    initialiseTheme();
    allControlLabels.add (this);
}

ControlLabel::~ControlLabel() { allControlLabels.removeFirstMatchingValue (this); }

void ControlLabel::setup (const juce::String& newText, const juce::Font* globalFont, juce::Colour colour,
                          juce::Justification newJustification)
{
    // Justification and border are changed and repainted only when they differ, so repeating setup
    // with the same values causes no extra repaint.
    if (getJustificationType() != newJustification)
    {
        setJustificationType (newJustification);
        repaint();
    }

    // Only the pointer is kept, and reapplyRememberedFont dereferences it later, so the font must
    // outlive the label; a null pointer leaves the current font as it is.
    rememberedFont = globalFont;
    if (globalFont != nullptr)
        setFont (*globalFont);

    setColour (juce::Label::textColourId, colour);
    setText (newText, juce::dontSendNotification);
    setInterceptsMouseClicks (false, false);

    if (getBorderSize() != juce::BorderSize<int> (0))
    {
        setBorderSize (juce::BorderSize<int> (0));
        repaint();
    }
}

int ControlLabel::getPreferredWidth() const
{
    const auto borders = getBorderSize();
    // The text width is rounded up so that a fractional width such as 40.2 still gets 41 pixels.
    return (int) std::ceil (getFont().getStringWidthFloat (getText())) + borders.getLeftAndRight();
}

int ControlLabel::getPreferredHeight() const
{
    const auto borders = getBorderSize();
    return juce::roundToInt (getFont().getHeight() + (float) borders.getTop() + (float) borders.getBottom());
}

void ControlLabel::reapplyRememberedFont()
{
    if (rememberedFont != nullptr)
        setFont (*rememberedFont);
}
