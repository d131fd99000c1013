#include "core/UserMessages.h"

namespace
{
    class AsyncMessageBoxes final : public UserMessages
    {
    public:
        void showWarning (const juce::String& title, const juce::String& message) override
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
        }

        void askToConfirm (const Question& question, std::function<void (bool)> onAnswer) override
        {
            // The ok-cancel box reports 1 for its first button on every platform; closing it gives 0.
            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, question.title,
                                                question.message, question.confirmButton, question.cancelButton,
                                                question.associatedComponent,
                                                juce::ModalCallbackFunction::create (
                                                    [onAnswer = std::move (onAnswer)] (int result) {
                                                        if (onAnswer)
                                                            onAnswer (result == 1);
                                                    }));
        }
    };
}

UserMessages& UserMessages::messageBoxes()
{
    static AsyncMessageBoxes boxes;
    return boxes;
}
