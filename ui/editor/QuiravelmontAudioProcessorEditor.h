#pragma once

#include "ui/editor/Footer.h"
#include "ui/editor/Header.h"
#include "ui/editor/Main.h"
#include "ui/waveview/ShiftListenerRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class QuiravelmontAudioProcessor;
class Params;

// The editor window: header, body and footer. It turns its size into the shared UI scale, fits
// itself into the screen, tells its Shift listeners about the Shift key and tells `Params` whether
// it is showing. It owns no audio state.
class QuiravelmontAudioProcessorEditor : public juce::AudioProcessorEditor,
                                         public ShiftListenerRegistry,
                                         private juce::Timer
{
public:
    static constexpr int baseWidth = 1035;
    static constexpr int baseHeight = 770;

    explicit QuiravelmontAudioProcessorEditor (QuiravelmontAudioProcessor& owner);
    ~QuiravelmontAudioProcessorEditor() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // A listener is registered once; removal during a pass skips it, one added during a pass is
    // first told at the next change.
    void addShiftListener (ShiftListener* listener) override;
    void removeShiftListener (ShiftListener* listener) override;
    bool isShiftDown() const override { return shiftDown; }
    void callShiftListeners();

    static QuiravelmontAudioProcessorEditor* getEditorFromSafePointer (const juce::Component::SafePointer<juce::Component>& pointer);

    float getScale() const { return scale; }
    Header& getHeader() { return header; }
    Main& getMain() { return main; }
    Footer& getFooter() { return footer; }

    // Runs the fit now (the constructor posts one, and every show runs one).
    void fitToScreen();

private:
    void timerCallback() override;
    void updateShiftState();
    void updateShowingState();

    // Built first: the captions and panels read the theme's fonts while they are constructed.
    struct ThemeReady
    {
        ThemeReady();
    } themeReady;

    Params& params;
    bool lastShowing = false;
    std::vector<ShiftListener*> shiftListeners;
    bool shiftDown = false;
    Header header;
    Main main;
    Footer footer;
    float scale = 1.0f;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QuiravelmontAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE (QuiravelmontAudioProcessorEditor)
};
