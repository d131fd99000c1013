/*
 * Turns a click or a file drop into a load of one audio file into the sample slot, and reports the
 * outcome. A click opens an asynchronous chooser that starts in the folder of the last chosen
 * file, and its result reaches chooserClosed through a safe pointer. A chosen or dropped file goes
 * through loadChosenFile, which warns with a reason on failure, while loadFile stays silent. A
 * successful load always ends the same way in loadAndReport: onLoaded first, then the label
 * update. The component paints only accent-coloured corner brackets and the word Load.
 */
#include "ui/waveview/SampleDropComponent.h"

#include "ui/controls/Theme.h"
#include "ui/waveview/LoadedSample.h"

namespace
{
    // A chooser or a drop can hand over an empty path or a folder: there is nothing to load then.
    bool namesAFile (const juce::File& file) { return file.getFullPathName ().isNotEmpty () && !file.isDirectory (); }
}

SampleDropComponent::SampleDropComponent (SampleSlot* sampleSlot, std::function<void (const juce::File&)> loaded,
    juce::Colour accentColour, juce::Label* label, UserMessages& messages)
    : slot (sampleSlot)
    , onLoaded (std::move (loaded))
    , accent (accentColour)
    , nameLabel (label)
    , userMessages (messages)
{
}

SampleDropComponent::~SampleDropComponent ()
{
    // Any open chooser and the load callback are released first; a chooser result that still
    // arrives then finds the safe pointer in its callback null.
    chooser.reset ();
    onLoaded = nullptr;
}

bool SampleDropComponent::hasAcceptedExtension (const juce::String& path)
{
    // Only the name is looked at and the file need not exist, so a drag is judged on its
    // extensions alone.
    return juce::File (path).hasFileExtension (acceptedExtensions);
}

SampleLoad SampleDropComponent::loadAndReport (const juce::File& file)
{
    // Without a slot the default SampleLoad is returned and nothing is reported.
    if (slot == nullptr)
        return {};
    const auto load = slot->loadSampleFile (file);
    // On failure neither onLoaded nor the label is touched, so the previously shown name stays.
    if (!load)
        return load;
    // The callback runs before the label update; refresh reads the name back from the slot rather
    // than from the file.
    if (onLoaded != nullptr)
        onLoaded (file);
    refresh ();
    return load;
}

void SampleDropComponent::loadFile (const juce::File& file)
{
    // An empty path or a folder is ignored without a load attempt.
    if (namesAFile (file))
        loadAndReport (file);
}

void SampleDropComponent::loadChosenFile (const juce::File& file)
{
    // Without a slot nothing is attempted, so there is also no warning.
    if (!namesAFile (file) || slot == nullptr)
        return;
    // The warning text is the full path, a blank line, then the reason from refusalReason.
    if (const auto load = loadAndReport (file); !load)
        userMessages.showWarning (refusalTitle, file.getFullPathName () + "\n\n" + refusalReason (load));
}

juce::String SampleDropComponent::refusalReason (const SampleLoad& load) const
{
    // Whole mebibytes, truncated: 1,572,864 bytes >> 20 gives 1, shown as "1 MB".
    const auto megabytes = [] (juce::int64 bytes) { return juce::String (bytes >> 20) + " MB"; };
    switch (load.outcome)
    {
        // Success has no reason; it falls through to the empty string at the end.
        case SampleLoad::loaded: break;
        case SampleLoad::notAFile: return "There is no file at this place.";
        case SampleLoad::unreadable: return "The file cannot be opened for reading.";
        case SampleLoad::empty: return "The file is empty: it holds no audio.";
        case SampleLoad::notAudio:
        {
            // slot is not null here, because the only caller, loadChosenFile, returns early
            // without one.
            const auto formats = slot->formatNames ();
            // All names but the last, comma-separated: with names A, B and C this is "A, B", and
            // the sentence reads "A, B and C". With a single name this is empty, and that name is
            // used alone.
            const auto allButLast = formats.joinIntoString (", ", 0, formats.size () - 1);
            return "It is not an audio file this program reads. It reads "
                 + (allButLast.isEmpty () ? formats.joinIntoString ({}) : allButLast + " and " + formats.strings.getLast ())
                 + " files.";
        }
        case SampleLoad::truncated: return "The file is damaged: its header announces more audio than the file holds.";
        case SampleLoad::undecodable: return "The file is damaged: its audio could not be decoded.";
        case SampleLoad::tooLong:
        {
            // The negated test also catches a NaN rate, which would give a NaN duration; the limit
            // is then stated in frames.
            if (!(load.sampleRate > 0.0))
                return "It is longer than the " + juce::String (SampleSlot::maxFrames) + " frames this program takes.";
            // Frames divided by rate divided by 60: for instance 2,646,000 frames at 44100 Hz is
            // 60 s, shown with one decimal as 1.0 minutes.
            const auto minutes = (double)SampleSlot::maxFrames / load.sampleRate / 60.0;
            return "It is longer than this program takes: at its sample rate of " + juce::String (load.sampleRate, 0)
                 + " Hz a sample may last " + juce::String (minutes, 1) + " minutes at the most.";
        }
        case SampleLoad::tooManyChannels:
            return "It has " + juce::String (load.channels) + " channels; this program takes "
                 + juce::String (SampleSlot::maxChannels) + " at the most.";
        case SampleLoad::fileTooLarge:
            return "The file is larger than the " + megabytes (SampleSlot::maxFileBytes) + " this program reads.";
        case SampleLoad::decodedTooLarge:
            return "Decoded, its " + juce::String (load.channels) + " channels would take more than the "
                 + megabytes (SampleSlot::maxDecodedBytes) + " this program keeps for a sample.";
        case SampleLoad::outOfMemory: return "There is not enough memory to decode it.";
    }
    return {};
}

void SampleDropComponent::refresh ()
{
    // With no slot or no label there is nothing to show; an empty slot also leaves the label as it
    // is.
    if (slot == nullptr || nameLabel == nullptr)
        return;
    if (const auto sample = slot->getSample ())
    {
        nameLabel->setText (sample->name, juce::dontSendNotification);
        nameLabel->repaint ();
    }
}

void SampleDropComponent::paint (juce::Graphics& g)
{
    // The brackets are inset one pixel on each side, so w and h are the inner size; a component 2
    // px or smaller draws nothing.
    const auto w = (float)std::max (getWidth () - 2, 0);
    const auto h = (float)std::max (getHeight () - 2, 0);
    if (w <= 0.0f || h <= 0.0f)
        return;

    // Each bracket arm is 26% of the shorter side, at least 2 px. A 100 by 60 zone gives w 98, h
    // 58 and arms of about 15 px.
    const auto l = std::max (0.26f * std::min (w, h), 2.0f);
    const auto t = 1.25f;
    g.setColour (accent);
    // Two rectangles per corner, a horizontal and a vertical arm 1.25 px thick, each starting at
    // the one-pixel inset.
    g.fillRect (1.0f, 1.0f, l, t);
    g.fillRect (1.0f, 1.0f, t, l);
    g.fillRect (w + 1.0f - l, 1.0f, l, t);
    g.fillRect (w + 1.0f - t, 1.0f, t, l);
    g.fillRect (1.0f, h + 1.0f - t, l, t);
    g.fillRect (1.0f, h + 1.0f - l, t, l);
    g.fillRect (w + 1.0f - l, h + 1.0f - t, l, t);
    g.fillRect (w + 1.0f - t, h + 1.0f - l, t, l);

    g.setFont (lcdSmallFont);
    // In a narrow zone the word may wrap onto at most two lines.
    g.drawFittedText ("Load", getLocalBounds (), juce::Justification::centred, 2);
}

void SampleDropComponent::mouseUp (const juce::MouseEvent&)
{
    // A remembered folder that has since disappeared falls back to the home directory.
    const auto start = lastFolder.getFullPathName ().isNotEmpty () && lastFolder.exists ()
        ? lastFolder
        : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // An earlier chooser is destroyed before a new one replaces it, so only one dialog is held at
    // a time.
    chooser.reset ();
    // The wildcards name the same extensions as acceptedExtensions; the last argument asks for the
    // native dialog.
    chooser = std::make_unique<juce::FileChooser> ("Choose an audio file", start, "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg",
        true);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [zone = juce::Component::SafePointer<SampleDropComponent> (this)] (const juce::FileChooser& closed)
        {
            // The safe pointer is null if this component was deleted while the dialog was open,
            // and the result is then dropped.
            if (zone != nullptr)
                zone->chooserClosed (closed.getResult ());
        });
}

void SampleDropComponent::chooserClosed (const juce::File& chosen)
{
    // The framework has let go of the dialog and touches the chooser no more once its callback returns.
    chooser.reset ();

    // A cancelled chooser returns an empty file, and lastFolder then keeps its value.
    if (!namesAFile (chosen))
        return;
    // Only a real choice moves the start folder for the next click.
    lastFolder = chosen.getParentDirectory ();
    loadChosenFile (chosen);
}

bool SampleDropComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One acceptable name among several is enough to accept the drag.
    for (const auto& path : files)
        if (hasAcceptedExtension (path))
            return true;
    return false;
}

void SampleDropComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first file with an accepted extension is loaded; the rest of the drop is ignored.
    for (const auto& path : files)
        if (hasAcceptedExtension (path))
        {
            loadChosenFile (juce::File (path));
            return;
        }
}
