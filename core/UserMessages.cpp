#include "core/UserMessages.h"

namespace
{
    // A plug-in is constructed on whatever thread the host likes, and a box may only be made on
    // the message thread: every box is therefore posted there. Nothing waits for it either way.
    class AsyncMessageBoxes final : public UserMessages
    {
    public:
        void showWarning (const juce::String& title, const juce::String& message) override
        {
            juce::MessageManager::callAsync ([title, message] {
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
            });
        }

        void askToConfirm (const Question& question, std::function<void (bool)> onAnswer) override
        {
            juce::MessageManager::callAsync (
                [question, associated = juce::Component::SafePointer<juce::Component> (question.associatedComponent),
                 onAnswer = std::move (onAnswer)]() mutable {
                    // The ok-cancel box reports 1 for its first button on every platform; closing it gives 0.
                    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, question.title,
                                                        question.message, question.confirmButton,
                                                        question.cancelButton, associated.getComponent(),
                                                        juce::ModalCallbackFunction::create (
                                                            [onAnswer = std::move (onAnswer)] (int result) {
                                                                if (onAnswer)
                                                                    onAnswer (result == 1);
                                                            }));
                });
        }
    };
}

UserMessages& UserMessages::messageBoxes()
{
    static AsyncMessageBoxes boxes;
    return boxes;
}
