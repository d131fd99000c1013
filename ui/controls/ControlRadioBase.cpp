/*
 * Builds and owns the option buttons of a radio group and binds them to a parameter. setOptions
 * rebuilds the buttons under a radio group ID unique to each instance. attach replaces any older
 * Attachment, which rewrites each existing button's onClick to set the parameter, and it listens
 * for parameter changes and shows them on the message thread through optionIndex. Because the
 * Attachment wraps only the buttons present when it is built, attach must follow setOptions;
 * buttons made by a later setOptions only call onChange. Icons are drawn over the buttons from
 * copies recoloured per state.
 */
#include "ui/controls/ControlRadioBase.h"

#include "ui/controls/Theme.h"

namespace
{
    // Each group takes the next ID, starting at 1, since a radio group ID of 0 means no group.
    std::atomic<int> nextRadioGroupId { 1 };

    // Returns null for text that is not XML or whose root is not an svg element.
    std::unique_ptr<juce::Drawable> parseSvgIcon (const juce::String& svgText)
    {
        const auto xml = juce::parseXML (svgText);
        if (xml == nullptr || ! xml->hasTagName ("svg"))
            return nullptr;
        return juce::Drawable::createFromSVG (*xml);
    }
}

ControlRadioBase::ControlRadioBase() : radioGroupId (nextRadioGroupId.fetch_add (1)) { initialiseTheme(); }

ControlRadioBase::~ControlRadioBase()
{
    // The attachment goes first, so its listener is removed and any pending update is cancelled
    // before the buttons it refers to are deleted.
    attachment.reset();
    selectedIcons.clear();
    unselectedIcons.clear();
    buttons.clear();
}

void ControlRadioBase::detachLookFromButtons()
{
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

void ControlRadioBase::installLookOnButtons (juce::LookAndFeel& look)
{
    for (auto* button : buttons)
        if (&button->getLookAndFeel() != &look)
            button->setLookAndFeel (&look);
}

void ControlRadioBase::setOptions (const juce::StringArray& names, int selected, const juce::String& tooltipText,
                                   std::function<void (int)> onChangeCallback)
{
    tooltip = tooltipText;
    onChange = std::move (onChangeCallback);

    // Looks are detached from the old buttons before they are deleted.
    detachLookFromButtons();
    buttons.clear();

    for (int i = 0; i < names.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (names[i], tooltip));
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroupId);
        button->setTriggeredOnMouseDown (false);
        button->setWantsKeyboardFocus (false);
        if (onChange != nullptr)
            button->onClick = [this, i] {
                if (buttons[i]->getToggleState() && onChange != nullptr)
                    onChange (i);
            };
        addAndMakeVisible (button);
    }

    // selected is 1-based, so 2 turns on buttons[1].
    if (selected >= 1 && selected <= names.size())
        buttons[selected - 1]->setToggleState (true, juce::dontSendNotification);

    layoutButtons();
    repaint();
}

void ControlRadioBase::setOptionIcons (const juce::StringArray& svgTexts, juce::Colour colour)
{
    selectedIcons.clear();
    unselectedIcons.clear();

    for (int i = 0; i < buttons.size(); ++i)
    {
        // Text that does not parse as svg leaves that button's caption and puts null in both
        // arrays, keeping the arrays aligned with buttons.
        if (auto drawing = parseSvgIcon (svgTexts[i]))
        {
            auto selectedCopy = drawing->createCopy();
            auto unselectedCopy = drawing->createCopy();
            // The placeholder colour becomes the given colour in the selected copy and
            // secondaryTextColour in the unselected one.
            selectedCopy->replaceColour (iconPlaceholderColour, colour);
            unselectedCopy->replaceColour (iconPlaceholderColour, secondaryTextColour);
            selectedIcons.add (selectedCopy.release());
            unselectedIcons.add (unselectedCopy.release());
            buttons[i]->setButtonText ({});
            // The group paints the icons rather than the button, so each change of button state
            // must repaint the group.
            buttons[i]->onStateChange = [this] { repaint(); };
        }
        else
        {
            selectedIcons.add (nullptr);
            unselectedIcons.add (nullptr);
        }
    }

    hasIcons = true;
    repaint();
}

void ControlRadioBase::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    parameter = state.getParameter (parameterID);

    // The new attachment is built before the old one is destroyed; destroying the old one removes
    // its listener.
    auto next = std::make_unique<Attachment> (state, parameterID, *this);
    std::swap (attachment, next);
    next.reset();

    if (parameter != nullptr)
    {
        // Shows the current value at once instead of waiting for the attachment's asynchronous
        // update.
        const auto idx = optionIndex (*parameter, buttons.size());
        if (juce::isPositiveAndBelow (idx, buttons.size()))
            buttons[idx]->setToggleState (true, juce::dontSendNotification);
    }
}

int ControlRadioBase::getSelectedIndex() const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState())
            return i;
    return -1;
}

void ControlRadioBase::paintOverChildren (juce::Graphics& g)
{
    if (! hasIcons)
        return;

    // The smallest of the three counts is used, because the icon arrays can be shorter than
    // buttons after a later setOptions.
    const auto n = juce::jmin (selectedIcons.size(), unselectedIcons.size(), buttons.size());
    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons[i];
        const auto* icon = button->getToggleState() ? selectedIcons[i] : unselectedIcons[i];
        if (icon == nullptr)
            continue;

        const auto bounds = button->getBounds().toFloat();
        // The icon is inset by 20% of the shorter side, so a 50 x 30 button gives a 38 x 18 area.
        // The icon can only shrink to fit, never grow.
        const auto inset = 0.2f * juce::jmin (bounds.getWidth(), bounds.getHeight());
        const juce::Rectangle<float> area (bounds.getX() + inset, bounds.getY() + inset,
                                           juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset),
                                           juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset));
        icon->drawWithin (g, area, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
}

int ControlRadioBase::optionCount (const juce::RangedAudioParameter& parameter)
{
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices.size();

    const auto& range = parameter.getNormalisableRange();
    // Other parameters count their steps, so 0..4 with an interval of 1 gives 5 options; an
    // interval of 0 gives 1.
    return range.interval > 0.0f ? (int) std::round ((range.end - range.start) / range.interval) + 1 : 1;
}

int ControlRadioBase::optionIndex (const juce::RangedAudioParameter& parameter, int numButtons)
{
    const auto v = parameter.convertFrom0to1 (parameter.getValue());
    const auto r = juce::roundToInt (v);
    if (r < 0)
        return 0;

    const auto count = optionCount (parameter);
    // The rounded value is clamped to the last option and to the last button, so a value of 7 with
    // 5 options and 3 buttons shows button 2.
    return juce::jmin (r, count < 2 ? 0 : count - 1, numButtons < 2 ? 0 : numButtons - 1);
}

//==============================================================================
ControlRadioBase::Attachment::Attachment (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& id,
                                          ControlRadioBase& groupToUse)
    : state (stateToUse), parameterID (id), group (&groupToUse)
{
    for (int i = 0; i < groupToUse.buttons.size(); ++i)
    {
        auto* button = groupToUse.buttons[i];
        // Each lambda captures its button and a copy of onChange as it was at construction.
        button->onClick = [this, i, button, onChange = groupToUse.onChange] {
            // The framework also "clicks" the button that a click turns off; only the one
            // turned on counts, or the parameter would pass through the old option first.
            if (! button->getToggleState())
                return;

            if (auto* chosen = state.getParameter (parameterID))
            {
                // The index is clamped to the parameter's options, so a button past the last
                // option writes the last option.
                const auto idx = juce::jlimit (0, optionCount (*chosen) - 1, i);
                // A click is its own undo step, never merged into the edit before it.
                if (state.undoManager != nullptr)
                    state.undoManager->beginNewTransaction();
                chosen->beginChangeGesture();
                chosen->setValueNotifyingHost (chosen->convertTo0to1 ((float) idx));
                chosen->endChangeGesture();
            }
            if (onChange != nullptr)
                onChange (i);
        };
    }

    state.addParameterListener (parameterID, this);
    // Brings the buttons to the parameter's current value once, even before any change arrives.
    triggerAsyncUpdate();
}

ControlRadioBase::Attachment::~Attachment()
{
    state.removeParameterListener (parameterID, this);
    cancelPendingUpdate();
}

void ControlRadioBase::Attachment::parameterChanged (const juce::String& changedID, float)
{
    // Parameter callbacks may come from any thread, so the update is deferred to the message
    // thread.
    if (changedID == parameterID)
        triggerAsyncUpdate();
}

void ControlRadioBase::Attachment::handleAsyncUpdate()
{
    auto* g = group.getComponent();
    auto* shown = state.getParameter (parameterID);
    // The SafePointer is null once the group has been destroyed.
    if (g == nullptr || shown == nullptr || g->buttons.isEmpty())
        return;

    const auto idx = optionIndex (*shown, g->buttons.size());
    if (juce::isPositiveAndBelow (idx, g->buttons.size()))
        g->buttons[idx]->setToggleState (true, juce::dontSendNotification);
}
