#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

#include "core/QuiravelmontAudioProcessor.h"

QuiravelmontAudioProcessorEditor::QuiravelmontAudioProcessorEditor (QuiravelmontAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), params (owner.getParams())
{
    setSize (baseWidth, baseHeight);
    startTimer (66);
}

QuiravelmontAudioProcessorEditor::~QuiravelmontAudioProcessorEditor()
{
    stopTimer();
    params.setEditorShowing (false);
    params.updateSourcePreviews();
}

void QuiravelmontAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff101418));
}

void QuiravelmontAudioProcessorEditor::visibilityChanged() { reportShowing(); }
void QuiravelmontAudioProcessorEditor::parentHierarchyChanged() { reportShowing(); }
void QuiravelmontAudioProcessorEditor::timerCallback() { reportShowing(); }

void QuiravelmontAudioProcessorEditor::reportShowing()
{
    const bool showing = isShowing();
    if (showing != lastReportedShowing)
    {
        lastReportedShowing = showing;
        params.setEditorShowing (showing);
    }
}
