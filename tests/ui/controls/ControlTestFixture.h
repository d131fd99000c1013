/*
 * Supplies a minimal processor and free helpers so that control tests can run headless. With them
 * a test binds controls by parameter ID, drives them with synthetic mouse events, sets values from
 * a host-like thread, counts and rolls back undo steps, and snapshots components into images.
 * ControlTestProcessor owns an UndoManager and an AudioProcessorValueTreeState built over it, so
 * changes made through bound controls become undo transactions that countUndoTransactions later
 * undoes. The result is judged through render together with isBlank or single pixel reads, and
 * ScopedUiScale brackets tests that change the global UI scale.
 */
#pragma once

#include "core/CallbackParameter.h"
#include "support/MessageLoop.h"
#include "ui/controls/Theme.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// A small processor with its own parameter state and undo manager, holding a few callback
// parameters with value texts, so that controls can be bound by ID as in the editor.
class ControlTestProcessor : public juce::AudioProcessor
{
public:
    // The history is cleared after the state is built, so countUndoTransactions sees only the
    // changes a test makes.
    ControlTestProcessor() : state (*this, &undoManager, "TEST", createLayout()) { undoManager.clearUndoHistory(); }

    // Builds seven parameters: three floats with different ranges, one int, two choices and one
    // bool. Float texts read like 0.25 -> "0.25 u" and int texts like 3 -> "3 voices".
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        using FloatParam = CallbackParameterFloat<1, 0>;
        using IntParam = CallbackParameterInt<1, 0>;
        using ChoiceParam = CallbackParameterChoice<1>;
        using BoolParam = CallbackParameterBool<1>;

        const auto floatText = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float v, int) { return juce::String (v, 2) + " u"; });
        const auto intText = juce::AudioParameterIntAttributes().withStringFromValueFunction (
            [] (int v, int) { return juce::String (v) + " voices"; });

        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<FloatParam> (juce::ParameterID { "gain", 1 }, "Gain",
                                                  juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f, floatText, nullptr, nullptr));
        layout.add (std::make_unique<FloatParam> (juce::ParameterID { "bipolar", 1 }, "Bipolar",
                                                  juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f, floatText, nullptr, nullptr));
        // Runs from 0 to 5 in steps of 0.5, with a default of 1.
        layout.add (std::make_unique<FloatParam> (juce::ParameterID { "stepped", 1 }, "Stepped",
                                                  juce::NormalisableRange<float> (0.0f, 5.0f, 0.5f), 1.0f, floatText, nullptr,
                                                  nullptr));
        layout.add (std::make_unique<IntParam> (juce::ParameterID { "voices", 1 }, "Voices", 1, 16, 3, intText, nullptr, nullptr));
        // The default is index 2, so the mode starts at "Momentum".
        layout.add (std::make_unique<ChoiceParam> (juce::ParameterID { "mode", 1 }, "Mode",
                                                   juce::StringArray { "Off", "Position", "Momentum", "Alpha", "Beta" }, 2,
                                                   juce::AudioParameterChoiceAttributes()));
        layout.add (std::make_unique<ChoiceParam> (juce::ParameterID { "pair", 1 }, "Pair", juce::StringArray { "One", "Two" }, 0,
                                                   juce::AudioParameterChoiceAttributes()));
        layout.add (std::make_unique<BoolParam> (juce::ParameterID { "enabled", 1 }, "Enabled", false,
                                                 juce::AudioParameterBoolAttributes(), nullptr));
        return layout;
    }

    // The id must be one created in createLayout.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *state.getParameter (id); }
    // Reads in real units by converting the normalised value; for example, bipolar at normalised
    // 0.75 reads as 0.5.
    float value (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    // Writes in real units and notifies the host as automation would; setting bipolar to 0.5
    // stores normalised 0.75.
    void setValue (const juce::String& id, float v) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (v)); }

    // Writes changed parameter values into the state tree, which is what records them as undo steps.
    void flushToUndo() { state.copyState(); }

    // From here on the overrides are empty stubs that make the processor concrete; it has no
    // audio, MIDI, programs or editor.
    const juce::String getName() const override { return "ControlTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    // This must be declared before state, because members are built in declaration order and
    // state's constructor receives this undo manager's address.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
};

// Counts the undo transactions recorded since the history was last cleared, by undoing them all.
inline int countUndoTransactions (ControlTestProcessor& processor)
{
    // Flushing first turns any pending parameter change into a recorded transaction; without it, a
    // click made just before would not be counted.
    processor.flushToUndo();
    int count = 0;
    // Every transaction is undone, so parameters end at their values from before the first counted
    // change. The cap of 100 stops the loop if undo never runs dry.
    while (processor.undoManager.canUndo() && count < 100)
    {
        processor.undoManager.undo();
        ++count;
    }
    return count;
}

// Sets a parameter from another thread, as host automation does.
inline void setFromHostThread (ControlTestProcessor& processor, const juce::String& id, float value)
{
    // Joining means the value is already written when this returns, although listeners on the
    // message thread only see it once the message loop runs.
    std::thread host ([&] { processor.setValue (id, value); });
    host.join();
}

//==============================================================================
// Rendering and pointer helpers for headless tests.
inline juce::Image render (juce::Component& component)
{
    // Takes a snapshot of the component's local bounds, clipped to them, at scale factor 1.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Builds an event from the main mouse source, with full pressure, addressed to the component
// itself. Both timestamps are now, and the event counts as a drag exactly when position differs
// from downPosition (which defaults to the origin).
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                      juce::Point<float> downPosition = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, downPosition, now, clicks, position != downPosition);
}

// A press and release in the middle of a component, delivered straight to it.
inline void clickWithMouse (juce::Component& component, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    component.setVisible (true); // buttons ignore the mouse while hidden
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown (mouseEventAt (component, centre, mods, centre));
    // The release keeps the same modifiers minus the mouse buttons, because a real release reports
    // no button held.
    component.mouseUp (mouseEventAt (component, centre, mods.withoutMouseButtons(), centre));
}

// A press, a vertical drag by dy pixels (negative is up) and a release.
inline void dragWithMouse (juce::Component& component, float dx, float dy)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    const auto mods = juce::ModifierKeys::leftButtonModifier;
    component.mouseDown (mouseEventAt (component, start, mods, start));
    // Moves in four equal steps toward the target: with dx 0 and dy -40, the drags land 10, 20, 30
    // and 40 pixels above the centre.
    for (int step = 1; step <= 4; ++step)
        component.mouseDrag (mouseEventAt (component, start + juce::Point<float> (dx, dy) * (float) step / 4.0f, mods, start));
    // The release carries no modifiers and ends at the full offset.
    component.mouseUp (mouseEventAt (component, start + juce::Point<float> (dx, dy), {}, start));
}

inline bool isBlank (const juce::Image& image)
{
    // A null or empty image counts as blank; otherwise the image is blank when every pixel equals
    // the one at (0, 0).
    if (! image.isValid() || image.getWidth() == 0 || image.getHeight() == 0)
        return true;

    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != first)
                return false;
    return true;
}

// Restores scale 1 at the end of a test that changed it.
struct ScopedUiScale
{
    explicit ScopedUiScale (float scale) { setUiScale (scale); }
    ~ScopedUiScale() { setUiScale (1.0f); }
};
