/*
 * Runs the editor shell: ScreenFit lays out the header, main and footer, size changes become the
 * shared UI scale, and the window is fitted to its display's work area. A 66 ms timer polls both
 * the Shift key and whether the editor is showing. Only changes are passed on, to the Shift
 * listeners and to Params.setEditorShowing. Calls posted to the message thread hold a
 * WeakReference, so they do nothing once the editor is deleted.
 */
#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

#include "core/QuiravelmontAudioProcessor.h"
#include "ui/controls/ControlLabel.h"
#include "ui/controls/Theme.h"
#include "ui/editor/ScreenFit.h"

namespace
{
    // Keys go only to a control the user chose: a click on a part of the editor that takes no keys
    // leaves the focus where it was, instead of handing it to the first control that would take it.
    class ChosenFocusOnly final : public juce::KeyboardFocusTraverser
    {
    public:
        // With no default component, gaining focus on a container does not move the focus to any
        // child.
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    };
}

// This runs before header, main and footer are built, because themeReady is declared before them.
QuiravelmontAudioProcessorEditor::ThemeReady::ThemeReady() { initialiseTheme(); }

QuiravelmontAudioProcessorEditor::QuiravelmontAudioProcessorEditor (QuiravelmontAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      params (owner.getParams()),
      header (params),
      main (params),
      footer (params)
{
    addAndMakeVisible (header);
    addAndMakeVisible (main);
    addAndMakeVisible (footer);
    // The window around the editor must not hand the focus to a control inside it either.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setSize (baseWidth, baseHeight);
    // Polls Shift and the showing state about fifteen times a second.
    startTimer (66);

    // The fit is posted rather than run here, because during construction the editor is not yet in
    // its window, so its screen bounds would not tell which display it is on.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<QuiravelmontAudioProcessorEditor> (this)] {
        if (auto* editor = weak.get())
            editor->fitToScreen();
    });
}

QuiravelmontAudioProcessorEditor::~QuiravelmontAudioProcessorEditor()
{
    // Listeners are dropped before the timer stops. Params is then told the editor is gone,
    // whatever lastShowing held.
    shiftListeners.clear();
    stopTimer();
    params.setEditorShowing (false);
    params.updateSourcePreviews();
}

//==============================================================================
void QuiravelmontAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFF000000)); }

void QuiravelmontAudioProcessorEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    // uiScale is the shared scale. setUiScale runs only when the size moved it by the tolerance,
    // and then labels with a remembered font get that font reapplied so their text follows the new
    // scale.
    if (const auto s = ScreenFit::scaleToApply (w, h, uiScale))
    {
        scale = *s;
        setUiScale (*s);
        for (auto* label : allControlLabels)
            if (label->getRememberedFont() != nullptr)
                label->reapplyRememberedFont();
    }
    else
    {
        // The scale is not clamped here, so for an editor smaller than 0.1 of the base size,
        // getScale can be below the shared scale.
        scale = ScreenFit::scaleForSize (w, h);
    }

    // The header and footer keep their metric heights while the editor is tall enough; the body
    // takes the rest.
    const auto shell = ScreenFit::layOutShell (w, h, headerHeight, footerHeight);
    header.setBounds (shell.header);
    footer.setBounds (shell.footer);
    main.setBounds (shell.main);
}

void QuiravelmontAudioProcessorEditor::visibilityChanged()
{
    // The check runs after this callback returns. The timer repeats it in any case.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<QuiravelmontAudioProcessorEditor> (this)] {
        if (auto* editor = weak.get())
            editor->updateShowingState();
    });
}

// Rechecks Shift as soon as the editor gains focus, not only at the next tick.
void QuiravelmontAudioProcessorEditor::focusGained (FocusChangeType) { updateShiftState(); }

std::unique_ptr<juce::ComponentTraverser> QuiravelmontAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<ChosenFocusOnly>();
}

void QuiravelmontAudioProcessorEditor::timerCallback()
{
    updateShiftState();
    updateShowingState();
}

//==============================================================================
void QuiravelmontAudioProcessorEditor::fitToScreen()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // The display under the editor is used, else the primary display. With neither, the size is
    // kept.
    const auto* display = displays.getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;

    // userArea is the display area minus system bars such as a taskbar.
    const auto area = display->userArea;
    if (const auto size = ScreenFit::fittedSize (area.getWidth(), area.getHeight(), getWidth(), getHeight(),
                                                 ScreenFit::isProcessDpiUnaware()))
        setSize (size->x, size->y);
}

void QuiravelmontAudioProcessorEditor::updateShiftState()
{
    const auto down = juce::ModifierKeys::currentModifiers.isShiftDown();
    // Listeners hear only changes, at most once per poll or focus gain.
    if (down != shiftDown)
    {
        shiftDown = down;
        callShiftListeners();
    }
}

void QuiravelmontAudioProcessorEditor::updateShowingState()
{
    const auto showing = isShowing();
    // Params hears only transitions. Each transition to showing runs a fit, so a window reopened
    // on another display is fitted again.
    if (showing == lastShowing)
        return;

    lastShowing = showing;
    params.setEditorShowing (showing);
    if (showing)
        fitToScreen();
}

//==============================================================================
void QuiravelmontAudioProcessorEditor::addShiftListener (ShiftListener* listener)
{
    // Null and already-registered listeners are ignored.
    if (listener != nullptr && std::find (shiftListeners.begin(), shiftListeners.end(), listener) == shiftListeners.end())
        shiftListeners.push_back (listener);
}

void QuiravelmontAudioProcessorEditor::removeShiftListener (ShiftListener* listener)
{
    // Removing a listener that is not registered does nothing.
    shiftListeners.erase (std::remove (shiftListeners.begin(), shiftListeners.end(), listener), shiftListeners.end());
}

void QuiravelmontAudioProcessorEditor::callShiftListeners()
{
    // Listeners may add or remove themselves (or others) from their callback: walk a copy and call
    // only the ones that are still registered.
    const auto snapshot = shiftListeners;
    for (auto* listener : snapshot)
        if (std::find (shiftListeners.begin(), shiftListeners.end(), listener) != shiftListeners.end())
            listener->shiftChanged (shiftDown);
}

QuiravelmontAudioProcessorEditor*
    QuiravelmontAudioProcessorEditor::getEditorFromSafePointer (const juce::Component::SafePointer<juce::Component>& pointer)
{
    // The result is null when the pointer is null, its component was deleted, or it is not this
    // editor.
    return dynamic_cast<QuiravelmontAudioProcessorEditor*> (pointer.getComponent());
}
