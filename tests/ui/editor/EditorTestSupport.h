#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "core/UserMessages.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

// Points XDG_CONFIG_HOME at a fresh temporary folder while it lives, so that a processor made after
// it installs its factory presets there.
class ScopedPresetsHome
{
public:
    ScopedPresetsHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})),
          hadPrevious (std::getenv ("XDG_CONFIG_HOME") != nullptr)
    {
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedPresetsHome()
    {
        if (hadPrevious)
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("qv-editor-test-" + juce::Uuid().toString());

private:
    juce::String previous;
    bool hadPrevious;
};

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
