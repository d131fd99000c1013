/*
 * Builds the bottom strip: a right-aligned white version label reading "v" followed by
 * params.version, a glow background with a one-pixel white border, and child bounds taken from
 * EditorLayout::layOutFooter.
 */
#include "ui/editor/Footer.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/editor/EditorLayout.h"

Footer::Footer (Params& params)
{
    versionLabel.setup ("v" + params.version, &lcdFont, juce::Colours::white, juce::Justification::centredRight);
    addAndMakeVisible (toolInfo);
    addAndMakeVisible (versionLabel);
}

Footer::~Footer() = default;

void Footer::paint (juce::Graphics& g)
{
    drawGlowBackground (g, getLocalBounds().toFloat(), paletteTealCopy, 100.0f);
    g.setColour (juce::Colours::white);
    g.drawRect (getLocalBounds(), 1);
}

void Footer::resized()
{
    const auto rects = EditorLayout::layOutFooter (getWidth(), getHeight(), uiScale);
    toolInfo.setBounds (rects.toolInfo);
    versionLabel.setBounds (rects.version);
}
