#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The few messages the program shows the user: preset-file failures and the question before a
// preset is deleted. The plug-in shows them as asynchronous message boxes; tests, which have no
// display, put a recorder in their place.
class UserMessages
{
public:
    virtual ~UserMessages() = default;

    // A warning with one button; returns at once.
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;

    struct Question
    {
        juce::String title, message, confirmButton, cancelButton;
        juce::Component* associatedComponent = nullptr;
    };

    // Asks a yes-or-no question; returns at once and later calls onAnswer on the message thread
    // with true only when the user chose the confirm button.
    virtual void askToConfirm (const Question& question, std::function<void (bool confirmed)> onAnswer) = 0;

    // The framework's asynchronous warning boxes, shared by every instance.
    static UserMessages& messageBoxes();
};
