/*
 * Builds the top strip: a presets bar built from the params' preset manager and the given message
 * sink, plus a voice-count selector, pan box and gain box, each beside its own text label. The
 * controls bind to "activeVoices_", "mainPan_" and "mainGain_". EditorLayout::layOutHeader
 * computes every rectangle from the strip size and the labels' preferred widths.
 */
#include "ui/editor/Header.h"

#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/editor/EditorLayout.h"

Header::Header (Params& state, UserMessages& messages)
    : params (state), presetsBar (*state.presetManager, messages)
{
    // Alpha is forced to 255 so the accent is fully opaque whatever alpha the palette colour
    // carries.
    const auto blush = paletteBlush.withAlpha ((juce::uint8) 255);

    voicesLabel.setup ("Voices:", &lcdFont, juce::Colours::white, juce::Justification::centredLeft);
    panLabel.setup ("Pan:", &lcdFont, juce::Colours::white, juce::Justification::centredLeft);
    gainLabel.setup ("Gain:", &lcdFont, juce::Colours::white, juce::Justification::centredLeft);

    voicesSelector.setup ("(# Voices) Number of active voices", { "Mono", "2", "4", "6", "8", "12", "16" }, blush, false);
    voicesSelector.attach (params.state(), "activeVoices_");

    // The box gets no caption of its own, since the separate panLabel shows the text.
    panBox.setLabel ({}, false, "(Main Pan) Main panning of the device", blush);
    panBox.setTextBoxSize (80, 17);
    panBox.attach (params.state(), "mainPan_");

    gainBox.setLabel ({}, false, "(Main Gain) Main gain of the device", blush);
    gainBox.setTextBoxSize (80, 17);
    gainBox.attach (params.state(), "mainGain_");

    // Added in one loop; later children sit above earlier ones in z-order.
    for (auto* child : std::initializer_list<juce::Component*> { &presetsBar, &voicesLabel, &voicesSelector, &panLabel,
                                                                 &panBox, &gainLabel, &gainBox })
        addAndMakeVisible (child);
}

Header::~Header() = default;

void Header::paint (juce::Graphics& g)
{
    drawGlowBackground (g, getLocalBounds().toFloat(), paletteTealCopy, 100.0f);
    g.setColour (juce::Colours::white);
    g.drawRect (getLocalBounds(), 1);
}

void Header::resized()
{
    // The labels' preferred widths are passed in so the layout can fit each label slot to its
    // text.
    const auto rects = EditorLayout::layOutHeader (getWidth(), getHeight(), uiScale, controlGap,
                                                   voicesLabel.getPreferredWidth(), panLabel.getPreferredWidth(),
                                                   gainLabel.getPreferredWidth());
    presetsBar.setBounds (rects.presetsBar);
    voicesLabel.setBounds (rects.voicesLabel);
    voicesSelector.setBounds (rects.voicesSelector);
    panLabel.setBounds (rects.panLabel);
    panBox.setBounds (rects.panBox);
    gainLabel.setBounds (rects.gainLabel);
    gainBox.setBounds (rects.gainBox);
}
