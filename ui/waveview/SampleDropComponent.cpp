#include "ui/waveview/SampleDropComponent.h"

#include "ui/controls/Theme.h"
#include "ui/waveview/LoadedSample.h"

SampleDropComponent::SampleDropComponent (SampleSlot* sampleSlot, std::function<void (const juce::File&)> loaded,
    juce::Colour accentColour, juce::Label* label)
    : slot (sampleSlot)
    , onLoaded (std::move (loaded))
    , accent (accentColour)
    , nameLabel (label)
{
}

SampleDropComponent::~SampleDropComponent ()
{
    chooser.reset ();
    onLoaded = nullptr;
}

bool SampleDropComponent::hasAcceptedExtension (const juce::String& path)
{
    return juce::File (path).hasFileExtension (acceptedExtensions);
}

bool SampleDropComponent::loadAndReport (const juce::File& file)
{
    if (slot == nullptr || !slot->loadSampleFile (file))
        return false;
    if (onLoaded != nullptr)
        onLoaded (file);
    refresh ();
    return true;
}

void SampleDropComponent::loadFile (const juce::File& file)
{
    if (file.getFullPathName ().isNotEmpty () && !file.isDirectory ())
        loadAndReport (file);
}

void SampleDropComponent::refresh ()
{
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
    const auto w = (float)std::max (getWidth () - 2, 0);
    const auto h = (float)std::max (getHeight () - 2, 0);
    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto l = std::max (0.26f * std::min (w, h), 2.0f);
    const auto t = 1.25f;
    g.setColour (accent);
    g.fillRect (1.0f, 1.0f, l, t);
    g.fillRect (1.0f, 1.0f, t, l);
    g.fillRect (w + 1.0f - l, 1.0f, l, t);
    g.fillRect (w + 1.0f - t, 1.0f, t, l);
    g.fillRect (1.0f, h + 1.0f - t, l, t);
    g.fillRect (1.0f, h + 1.0f - l, t, l);
    g.fillRect (w + 1.0f - l, h + 1.0f - t, l, t);
    g.fillRect (w + 1.0f - t, h + 1.0f - l, t, l);

    g.setFont (lcdSmallFont);
    g.drawFittedText ("Load", getLocalBounds (), juce::Justification::centred, 2);
}

void SampleDropComponent::mouseUp (const juce::MouseEvent&)
{
    const auto start = lastFolder.getFullPathName ().isNotEmpty () && lastFolder.exists ()
        ? lastFolder
        : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    chooser.reset ();
    chooser = std::make_unique<juce::FileChooser> ("Choose an audio file", start, "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg",
        true);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [zone = juce::Component::SafePointer<SampleDropComponent> (this)] (const juce::FileChooser& closed)
        {
            if (zone != nullptr)
                zone->chooserClosed (closed.getResult ());
        });
}

void SampleDropComponent::chooserClosed (const juce::File& chosen)
{
    // The framework has let go of the dialog and touches the chooser no more once its callback returns.
    chooser.reset ();

    if (chosen.getFullPathName ().isEmpty () || chosen.isDirectory ())
        return;
    lastFolder = chosen.getParentDirectory ();
    loadAndReport (chosen);
}

bool SampleDropComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (hasAcceptedExtension (path))
            return true;
    return false;
}

void SampleDropComponent::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (hasAcceptedExtension (path))
        {
            loadFile (juce::File (path));
            return;
        }
}
