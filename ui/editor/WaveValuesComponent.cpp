/*
 * Builds the values page for one source and keeps its visibility rules. The combine selector shows
 * for the first value mode. For the other mode it shows the planes label, the stereo button and,
 * outside stereo, the imaginary button. The shape selector and its label show whenever the
 * collapse mode is not the first. Three reactions feed the value mode, the stereo flag and the
 * collapse mode into handlers that cache valueMode and stereoOn, because the imaginary button
 * depends on both. resized gives every control bounds whether it is visible or not.
 */
#include "ui/editor/WaveValuesComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"

using SourcePanel::r;

const juce::StringArray WaveValuesComponent::valueModeIcons {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 24">)"
    R"(<path d="M24 7.528 A6 6 0 0 1 24 16.472 A6 6 0 0 1 24 7.528 Z" fill="#00E5FF" stroke="none"/>)"
    R"(<circle cx="20" cy="12" r="6" fill="none" stroke="#00E5FF" stroke-width="1"/>)"
    R"(<circle cx="28" cy="12" r="6" fill="none" stroke="#00E5FF" stroke-width="1"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 24">)"
    R"(<circle cx="24" cy="12" r="6" fill="none" stroke="#00E5FF" stroke-width="1"/></svg>)"
};

namespace
{
    // Shared set-up for both radios on the page: captioned, horizontal and in the source's accent.
    void setUpRadio (ControlRadio& radio, const juce::String& caption, const juce::StringArray& options,
        const juce::String& tooltip, juce::Colour accent)
    {
        radio.showCaption = true;
        radio.vertical = false;
        radio.caption.setup (caption, &labelFont, controlTextColour, juce::Justification::centredLeft);
        radio.setOptions (options, 1, tooltip, nullptr);
        radio.setAccentColour (accent);
    }

    void setUpButton (ControlButton& button, juce::AudioProcessorValueTreeState& state, const juce::String& id,
        const char* text, const char* tooltip, juce::Colour accent)
    {
        button.attach (state, id);
        button.setup (text, tooltip, accent);
    }

    // The height of a control with a caption above it: the caption and its gap when shown.
    int captionAbove (bool shown, const ControlLabel& caption)
    {
        return shown ? caption.getPreferredHeight () + controlGap : 0;
    }
}

WaveValuesComponent::WaveValuesComponent (Params& p, int index)
    : params (p)
    , sourceIndex ((std::uint8_t)index)
{
    auto& state = params.state ();
    const auto accent = sourceAccent (index);
    // The icons are recoloured with a fully opaque accent even when the source accent is
    // translucent.
    const auto opaqueAccent = accent.withAlpha ((juce::uint8)255);
    // Builds this source's parameter id from a base name, matching the handles of the same index
    // that the reactions use.
    const auto id = [index] (const char* base) { return SourcePanel::idOf (base, index); };

    addAndMakeVisible (valueModeRadio);
    setUpRadio (valueModeRadio, "Values", { "m1", "m2" },
        "(Value Mode) Sets the values to use for the waveform. First option combines the real/imaginary planes. "
        "Second option uses only real or imaginary",
        accent);
    valueModeRadio.attach (state, id ("valueMode_"));
    valueModeRadio.setOptionIcons (valueModeIcons, opaqueAccent);

    // This and the other controls added with addChildComponent start hidden; only the reaction
    // handlers below make them visible.
    addChildComponent (combinedSelector);
    combinedSelector.setup ("Mode",
        "(Combined Mode) The math operation or algorithm for combining the real and imaginary values",
        OptionLists::combineModeNames, accent);
    combinedSelector.attach (state, id ("combinedMode_"));

    addChildComponent (imaginaryButton);
    setUpButton (imaginaryButton, state, id ("useImaginary_"), "Imaginary",
        "(Use Imaginary) Uses the imaginary plane values instead of real", accent);

    addChildComponent (stereoButton);
    setUpButton (stereoButton, state, id ("stereoPlanes_"), "Stereo",
        "(Stereo Planes) Hard pans the real and imaginary values. Increases CPU", accent);

    addChildComponent (planesLabel);
    planesLabel.setup ("Planes", &labelFont, controlTextColour, juce::Justification::centredLeft);

    addAndMakeVisible (absToggle);
    SourcePanel::setUpToggle (
        absToggle, state, index, "absValues_", "ABS Values", "(ABS Values) Use absolute values for the waveform");

    addAndMakeVisible (bandlimitToggle);
    SourcePanel::setUpToggle (bandlimitToggle, state, index, "bandlimit_", "BL",
        "(Bandlimit) If enabled bandlimitted wavetable playback is used. Sometimes aliasing sounds cooler "
        "(bandlimitting disabled)");

    addAndMakeVisible (collapseRadio);
    setUpRadio (collapseRadio, "Collapse", OptionLists::collapseModeNames,
        "(Collapse Mode) Collapses the wave function by position or momentum", accent);
    collapseRadio.attach (state, id ("collapseMode_"));

    addChildComponent (shapeSelector);
    shapeSelector.setup (
        {}, "(Collapse Shape) Sets the shape of the collapsed wave function particle", waveShapeNames, accent);
    shapeSelector.attach (state, id ("collapseShape_"));
    shapeSelector.setItemIcons (waveShapeIcons, opaqueAccent);

    addChildComponent (shapeLabel);
    shapeLabel.setup ("Shape", &labelFont, controlTextColour, juce::Justification::centredLeft);

    const auto& handles = params.handles.sources[(size_t)index];
    // The reactions are connected last, so every control they show or hide already exists.
    valueModeReaction.connect (handles.valueMode_, [this] (int mode) { valueModeChanged (mode); });
    stereoReaction.connect (handles.stereoPlanes_, [this] (bool on) { stereoPlanesChanged (on); });
    collapseReaction.connect (handles.collapseMode_, [this] (int mode) { collapseModeChanged (mode); });
}

// The reactions are disconnected in the body, before the controls declared after them are
// destroyed, so no late change reaches a handler that touches a dead control.
WaveValuesComponent::~WaveValuesComponent ()
{
    valueModeReaction.disconnect ();
    stereoReaction.disconnect ();
    collapseReaction.disconnect ();
}

void WaveValuesComponent::valueModeChanged (int mode)
{
    // Cached because showImaginaryButton needs it again when only the stereo flag changes.
    valueMode = mode;
    // Mode 0 is the combined mode and any other value the single-plane mode. For example, mode 1
    // hides the combine selector and shows the planes label and the stereo button.
    combinedSelector.setVisible (mode == 0);
    planesLabel.setVisible (mode != 0);
    stereoButton.setVisible (mode != 0);
    showImaginaryButton ();
}

void WaveValuesComponent::stereoPlanesChanged (bool on)
{
    stereoOn = on;
    showImaginaryButton ();
}

void WaveValuesComponent::showImaginaryButton ()
{
    // In stereo both planes sound, so there is no single plane to choose.
    imaginaryButton.setVisible (valueMode != 0 && !stereoOn);
    repaint ();
}

void WaveValuesComponent::collapseModeChanged (int mode)
{
    // Any collapse mode other than 0 needs a shape, so mode 0 hides both the selector and its
    // label.
    shapeSelector.setVisible (mode != 0);
    shapeLabel.setVisible (mode != 0);
    repaint ();
}

void WaveValuesComponent::resized ()
{
    const auto w = (float)getWidth (), h = (float)getHeight (), s = uiScale;

    // x1 is the second column at 41% of the width. The combine selector and the planes group share
    // it and the same top, which works because valueModeChanged never shows both at once.
    const auto x0 = r (0.03f * w), y0 = r (0.02f * h), x1 = r (0.41f * w);
    const auto radioCaption = captionAbove (valueModeRadio.showCaption, valueModeRadio.caption);
    valueModeRadio.setBounds (x0, y0, r (85.0f * s), rowHeight + radioCaption);

    const auto selectorCaption = captionAbove (combinedSelector.captionShown, combinedSelector.caption);
    combinedSelector.setBounds (x1, y0, r (85.0f * s), rowHeight + selectorCaption);

    const auto lh = planesLabel.getPreferredHeight ();
    planesLabel.setBounds (x1, y0, planesLabel.getPreferredWidth (), lh);
    // The plane buttons sit one gap below the planes label's preferred height.
    const auto py = y0 + controlGap + lh;
    stereoButton.setBounds (x1, py, SourcePanel::buttonWidthFor (stereoButton.getButtonText ()), rowHeight);
    // The imaginary button gets its own column at 64% of the width, so it does not cover the
    // stereo button in the same row.
    imaginaryButton.setBounds (
        r (0.64f * w), py, SourcePanel::buttonWidthFor (imaginaryButton.getButtonText ()), rowHeight);

    const auto ya = r (0.32f * h);
    const auto aw = absToggle.getPreferredWidth ();
    absToggle.setBounds (x0, ya, aw, rowHeight);
    // The bandlimit toggle follows the ABS toggle after four gaps, both at 32% of the height.
    bandlimitToggle.setBounds (x0 + 4 * controlGap + aw, ya, bandlimitToggle.getPreferredWidth (), rowHeight);

    const auto collapseCaption = captionAbove (collapseRadio.showCaption, collapseRadio.caption);
    collapseRadio.setBounds (x0, r (0.51f * h), r (177.0f * s), rowHeight + collapseCaption);

    const auto ys = r (0.81f * h);
    const auto sw = shapeLabel.getPreferredWidth ();
    // The label sits one scaled pixel above the selector's top.
    shapeLabel.setBounds (x0, ys - r (s), sw, rowHeight);
    shapeSelector.setBounds (x0 + 2 * controlGap + sw, ys, r (60.0f * s), rowHeight);
}
