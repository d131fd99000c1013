#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "core/UserMessages.h"
#include "support/MessageLoop.h"
#include "support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

// Records the questions the user would have been asked and answers them when the test says so.
class RecordingMessages : public UserMessages
{
public:
    void showWarning (const juce::String& title, const juce::String& message) override
    {
        warnings.add (title + ": " + message);
    }

    void askToConfirm (const Question& question, std::function<void (bool)> onAnswer) override
    {
        questions.push_back (question);
        pendingAnswer = std::move (onAnswer);
    }

    void answer (bool confirmed)
    {
        auto onAnswer = std::exchange (pendingAnswer, nullptr);
        ASSERT_TRUE (onAnswer != nullptr) << "nothing was asked";
        onAnswer (confirmed);
    }

    juce::StringArray warnings;
    std::vector<Question> questions;
    std::function<void (bool)> pendingAnswer;
};

// The texts of a combo box's items, in order.
inline juce::StringArray itemTexts (const juce::ComboBox& combo)
{
    juce::StringArray texts;
    for (int i = 0; i < combo.getNumItems(); ++i)
        texts.add (combo.getItemText (i));
    return texts;
}
