/*
 * Implements the draggable read-only value field: a vertical bar slider whose colours are all
 * transparent, so only its text box shows, drawn by the nested LNF as a bevelled field. setLabel
 * and setTextBoxSize set the caption and the field size. Every sizing method calls
 * updateTextBoxSize, which reads fieldSize, so the slider's text box always matches before layOut
 * centres the field under the caption. Only the float instantiation adds a default-value
 * double-click through attach.
 */
#include "ui/controls/ControlBox.h"

#include "ui/controls/Theme.h"

template <typename T>
ControlBox<T>::ControlBox()
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearBarVertical);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, textBoxWidth, rowHeight);
    slider.setTextBoxIsEditable (false);
    slider.setNumDecimalPlacesToDisplay (std::is_same_v<T, float> ? 3 : 0);
    slider.setSliderSnapsToMousePosition (false);
    slider.setMouseDragSensitivity (410);
    slider.setLookAndFeel (&lnf);

    // Track, background, thumb and text-box outline are made transparent, so the bar is invisible
    // and the field's look comes only from drawLabel.
    for (auto id : { juce::Slider::trackColourId, juce::Slider::backgroundColourId, juce::Slider::thumbColourId,
                     juce::Slider::textBoxOutlineColourId })
        slider.setColour (id, juce::Colours::transparentBlack);

    addAndMakeVisible (caption);
}

template <typename T>
ControlBox<T>::~ControlBox()
{
    // The slider holds a pointer to lnf; clearing it before the members are destroyed leaves no
    // dangling look-and-feel.
    slider.setLookAndFeel (nullptr);
}

template <typename T>
void ControlBox<T>::setLabel (const juce::String& text, bool show, const juce::String& tooltip, juce::Colour accent)
{
    showCaption = show;
    // A hidden caption is left untouched; the accent is forced fully opaque for the value text.
    if (show)
        caption.setup (text, &labelFont, controlTextColour, juce::Justification::centred);

    slider.setTooltip (tooltip);
    lnf.textColour = accent.withAlpha ((juce::uint8) 255);
}

template <typename T>
int ControlBox<T>::getPreferredHeight()
{
    updateTextBoxSize();
    // Height uses rowHeight even when a custom box size is set; caption height and gap are added
    // only when showCaption.
    return rowHeight + (showCaption ? caption.getPreferredHeight() + controlGap : 0);
}

template <typename T>
juce::Rectangle<int> ControlBox<T>::fieldSize() const
{
    if (useCustomBoxSize)
        return { juce::roundToInt ((float) customBoxWidth * uiScale), juce::roundToInt ((float) customBoxHeight * uiScale) };

    return { textBoxWidth, rowHeight };
}

template <typename T>
void ControlBox<T>::updateTextBoxSize()
{
    const auto size = fieldSize();
    // Skips resetting the text box style when the size already matches, so repeated calls from
    // layout and size queries do nothing.
    if (slider.getTextBoxWidth() == size.getWidth() && slider.getTextBoxHeight() == size.getHeight())
        return;

    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, size.getWidth(), size.getHeight());
}

template <typename T>
void ControlBox<T>::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
    requires std::is_same_v<T, float>
{
    slider.attach (state, parameterID);

    auto* parameter = slider.parameter;
    if (parameter == nullptr)
        return;

    auto d = (double) parameter->convertFrom0to1 (parameter->getDefaultValue());
    if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr || parameter->getNormalisableRange().interval > 0.0f)
        d = std::round (d);

    slider.setDoubleClickReturnValue (true, d, juce::ModifierKeys::altModifier);
}

template <typename T>
void ControlBox<T>::layOut (bool gapUnderCaption)
{
    updateTextBoxSize();

    auto capH = 0, top = 0;
    // Caption space is reserved only when it is shown and has text; gapUnderCaption adds
    // controlGap below it.
    if (showCaption && caption.getText().isNotEmpty())
    {
        capH = caption.getPreferredHeight();
        top = capH + (gapUnderCaption ? controlGap : 0);
    }

    const auto size = fieldSize();
    const auto bw = size.getWidth(), bh = size.getHeight();
    const auto x = (getWidth() - bw) / 2;
    // Centres the field in the space below the caption; jmax keeps that space from going negative.
    // E.g. height 60, caption 14, gap 4: top 18, field height 26, y = 18 + (42 − 26)/2 = 26.
    const auto y = top + (juce::jmax (0, getHeight() - top) - bh) / 2;

    if (capH > 0)
    {
        const auto capW = caption.getPreferredWidth();
        // Justification is reset only when it differs, so layout does not repaint the caption each
        // time.
        if (caption.getJustificationType() != juce::Justification::centred)
        {
            caption.setJustificationType (juce::Justification::centred);
            caption.repaint();
        }
        // The caption is centred on the field's centre at its preferred width, which may be wider
        // than the field.
        caption.setBounds (x + bw / 2 - capW / 2, 0, capW, capH);
    }

    slider.setBounds (x, y, bw, bh);
}

template <typename T>
void ControlBox<T>::resized()
{
    layOut (true);
}

//==============================================================================
template <typename T>
juce::Font ControlBox<T>::LNF::getLabelFont (juce::Label& label)
{
    // Labels inside a slider (the value text box) use valueFont; other labels keep their own font.
    return dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr ? valueFont : label.getFont();
}

template <typename T>
juce::Label* ControlBox<T>::LNF::createSliderTextBox (juce::Slider&)
{
    // The slider takes ownership of the returned label. Setting this LNF on it routes painting to
    // drawLabel below, which uses textColour, so the label's own text colour is given zero alpha.
    auto* label = new juce::Label ({}, {});
    label->setLookAndFeel (this);
    label->setFont (valueFont);
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0x00FFFFFF));
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return label;
}

template <typename T>
void ControlBox<T>::LNF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto s = uiScale;
    const auto w = (float) label.getWidth(), h = (float) label.getHeight();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto inset = outerInset * s;
    const juce::Rectangle<float> outer (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f));
    // Nothing is drawn when the insets leave no area.
    if (outer.getWidth() <= 0.0f || outer.getHeight() <= 0.0f)
        return;

    // Corner radius is cornerProportion of the outer height, capped at 12, e.g. 26 high gives
    // 6.76; the inner field uses innerCornerScale of it.
    const auto r = juce::jmin (outer.getHeight() * cornerProportion, 12.0f);
    g.setGradientFill (juce::ColourGradient (outerColour.brighter (0.06f), outer.getTopLeft(), outerColour.darker (0.1f),
                                             outer.getBottomRight(), false));
    g.fillRoundedRectangle (outer, r);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    // Outline widths scale with uiScale but are clamped to 0.6..1 here and 0.5..1 for the inner
    // line.
    g.drawRoundedRectangle (outer.reduced (0.5f * s), r, juce::jlimit (0.6f, 1.0f, outerLineWidth * s));

    const auto inner = outer.reduced (innerInsetX * s, innerInsetY * s);
    const auto ri = r * innerCornerScale;
    g.setGradientFill (juce::ColourGradient (innerColour.brighter (0.06f), inner.getTopLeft(), innerColour.darker (0.08f),
                                             inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, ri);

    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (inner.reduced (0.6f * s), ri * 0.97f, juce::jlimit (0.5f, 1.0f, innerLineWidth * s));

    g.setFont (valueFont);
    g.setColour (textColour);
    // Text is fitted to the whole label on one line, not to the inner field, shrinking if needed.
    g.drawFittedText (label.getText(), label.getLocalBounds(), juce::Justification::centred, 1);
}

template class ControlBox<float>;
template class ControlBox<int>;
