#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/UserMessages.h"

#include <functional>
#include <memory>

class SampleSlot;
struct SampleLoad;

// The "Load" zone of a source's wave panel: a click opens a chooser for an audio file, and audio
// files can be dropped on it. A file that loads goes into the source's sample slot, is reported
// through onLoaded and its name is shown in the wave panel's name label; a file the user chose or
// dropped that cannot be used is refused with a message that says why.
class SampleDropComponent : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    static constexpr const char* acceptedExtensions = "wav;aif;aiff;flac;mp3;ogg";

    static constexpr const char* refusalTitle = "Could not load audio file";

    SampleDropComponent (SampleSlot* slot, std::function<void (const juce::File&)> onLoaded, juce::Colour accent,
        juce::Label* nameLabel, UserMessages& messages = UserMessages::messageBoxes ());
    ~SampleDropComponent () override;

    // Loads a file into the slot; on success reports it and shows its name. A failure is silent: this
    // is the load of a file the state names.
    void loadFile (const juce::File& file);
    // The same for a file the user chose or dropped, whose failure the user is told of.
    void loadChosenFile (const juce::File& file);
    // Shows the name of the slot's current sample (nothing changes while the slot is empty).
    void refresh ();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The file that the chooser returned (empty when cancelled); what its callback does.
    void chooserClosed (const juce::File& chosen);

    juce::File getLastFolder () const { return lastFolder; }
    juce::FileChooser* getChooser () const { return chooser.get (); }
    SampleSlot* getSlot () const { return slot; }

private:
    static bool hasAcceptedExtension (const juce::String& path);
    SampleLoad loadAndReport (const juce::File& file);
    juce::String refusalReason (const SampleLoad& load) const;

    SampleSlot* slot;
    std::function<void (const juce::File&)> onLoaded;
    juce::File lastFolder;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Colour accent;
    juce::Label* nameLabel;
    UserMessages& userMessages;

    JUCE_DECLARE_NON_COPYABLE (SampleDropComponent)
};
