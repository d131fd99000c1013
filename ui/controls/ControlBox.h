#pragma once

#include "ui/controls/ControlLabel.h"
#include "ui/controls/ControlRanged.h"

// A caption over a small read-only value field. Dragging the field up or down changes the value;
// the field is never edited as text. The inner slider is a vertical bar wholly covered by its
// text box, which the look draws as a dark bevelled field with the value in the accent colour.
template <typename T>
class ControlBox : public juce::Component
{
public:
    class LNF : public juce::LookAndFeel_V4
    {
    public:
        void drawLabel (juce::Graphics&, juce::Label&) override;
        juce::Font getLabelFont (juce::Label&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

        float outerInset = 1.0f;
        float outerLineWidth = 1.0f;
        float innerLineWidth = 1.0f;
        float cornerProportion = 0.26f;
        float innerCornerScale = 0.85f;
        float innerInsetX = 1.5f;
        float innerInsetY = 2.0f;
        juce::Colour textColour { 0xFF7FDBFF };
        juce::Colour outerColour { 0xFF13171B };
        juce::Colour innerColour { 0xFF0E1216 };
    };

    ControlBox();
    ~ControlBox() override;

    virtual void setLabel (const juce::String& text, bool show, const juce::String& tooltip, juce::Colour accent);
    virtual int getPreferredHeight();

    int getPreferredWidth()
    {
        updateTextBoxSize();
        const auto fieldWidth = slider.getTextBoxWidth();
        return showCaption ? juce::jmax (fieldWidth, caption.getPreferredWidth()) : fieldWidth;
    }

    void setTextBoxSize (int width, int height)
    {
        useCustomBoxSize = true;
        customBoxWidth = width;
        customBoxHeight = height;
        updateTextBoxSize();
    }

    // Applies the value field size of the current scale (panels call it after a scale change).
    void updateTextBoxSize();

    // Binds the slider and makes a double-click return to the parameter's default (rounded for
    // integer or stepped parameters). Only the float box has it: int boxes bind their slider.
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
        requires std::is_same_v<T, float>;

    void resized() override;

    ControlLabel caption;
    ControlRanged<T> slider;
    bool showCaption = true;
    bool useCustomBoxSize = false;
    int customBoxWidth = 50;
    int customBoxHeight = 26;
    LNF lnf;

protected:
    juce::Rectangle<int> fieldSize() const;
    void layOut (bool gapUnderCaption);
};

extern template class ControlBox<float>;
extern template class ControlBox<int>;
