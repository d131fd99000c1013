#include "ui/waveview/CursorWaveComponent.h"

#include "core/OptionLists.h"
#include "core/Params.h"
#include "ui/controls/Theme.h"
#include "ui/waveview/CursorModeControls.h"
#include "ui/waveview/CursorModePanelLayout.h"
#include "ui/waveview/LoadedSample.h"

using namespace CursorModeControls;

CursorWaveComponent::CursorWaveComponent (Params& owner, int source, SampleSlot& slot, UserMessages& messages)
    : params (owner)
    , sourceIndex ((juce::uint8)source)
    , dropZone (
          &slot, [this] (const juce::File& file) { recordFile (file); }, sourceAccent (source).withAlpha ((juce::uint8)255),
          &nameLabel, messages)
{
    auto& state = params.state ();
    const auto suffix = ParameterSet::sourceSuffix (source);
    const auto accent = sourceAccent (source);

    setUpSelector (waveSelector, state, "waveFile_" + suffix, "(Wave Type) Type of waveform to add into the simulation",
        OptionLists::wavetableNames, accent, true);
    setUpCaption (widthCaption, "Width:");
    setUpBox (widthBox, state, "widthWave_" + suffix, "(Width) Width of the wave to add", accent);
    setUpCaption (phaseCaption, "Imag:");
    setUpBox (phaseBox, state, "iPhaseWave_" + suffix,
        "(i-Phase) Imaginary plane phase rotation of the wave to add. Will affect direction", accent);

    waveSelector.onChange = [this] { waveTypeChanged (); };
    waveSelector.combo.onChange = [this]
    {
        if (waveSelector.onChange != nullptr)
            waveSelector.onChange ();
    };
    waveType = waveSelector.getParameter ();
    if (waveType != nullptr)
        waveType->addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> {
             &waveSelector, &widthCaption, &widthBox, &phaseCaption, &phaseBox, &dropZone })
        addAndMakeVisible (child);

    rootTree ().addListener (this);
    sampleRecordFollower.request ();

    addAndMakeVisible (nameLabel);
    nameLabel.setup ("None", &lcdSmallFont, accent.withAlpha ((juce::uint8)255), juce::Justification::centred);
}

CursorWaveComponent::~CursorWaveComponent ()
{
    rootTree ().removeListener (this);
    if (waveType != nullptr)
        waveType->removeListener (this);
    waveSelector.combo.onChange = nullptr;
    waveSelector.onChange = nullptr;
}

juce::ValueTree& CursorWaveComponent::rootTree () { return params.state ().state; }

//==============================================================================
void CursorWaveComponent::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (waveType == nullptr)
        return;
    if (gestureIsStarting)
    {
        gestureStartValue.store (waveType->getValue ());
        userChoicePending.store (true);
    }
    else if (waveType->getValue () == gestureStartValue.load ())
    {
        // A gesture that changed nothing moves no item, so no change of the selector will take it.
        userChoicePending.store (false);
    }
}

void CursorWaveComponent::waveTypeChanged ()
{
    const bool usersChoice = userChoicePending.exchange (false);
    const bool recorded = params.getExternalSamplePath (sourceIndex).isNotEmpty ();

    // A change from elsewhere (automation, a state or preset load, an undo) keeps the file that the
    // state names: the load that brought the record must not lose it, nor add an undo step after it.
    if (!usersChoice)
    {
        if (!recorded)
            loadSelectedWave ();
        return;
    }

    if (recorded)
    {
        pathInSlot = {}; // the wave loaded next is what the cleared record asks for
        params.clearExternalSample (sourceIndex);
    }
    loadSelectedWave ();
}

void CursorWaveComponent::recordFile (const juce::File& file)
{
    // The slot holds the file already: the change of the record made here needs no second decode.
    pathInSlot = file.getFullPathName ();
    params.setExternalSample (sourceIndex, file);
}

void CursorWaveComponent::loadSelectedWave ()
{
    const auto id = waveSelector.combo.getSelectedId ();
    if (id <= 0)
        return;

    const void* data = nullptr;
    size_t numBytes = 0;
    const auto name = OptionLists::wavetableNames[id - 1];
    auto* slot = dropZone.getSlot ();
    if (slot != nullptr && getEmbeddedWave (name, data, numBytes) && numBytes > 0
        && slot->loadSampleFromMemory (data, numBytes, name))
        dropZone.refresh ();
}

//==============================================================================
void CursorWaveComponent::followSampleRecord ()
{
    const auto path = params.getExternalSamplePath (sourceIndex);
    if (slotFollowsRecord && path == pathInSlot)
        return;

    slotFollowsRecord = true;
    pathInSlot = path;
    if (path.isNotEmpty ())
        dropZone.loadFile (juce::File (path));
    else
        loadSelectedWave ();
}

// The panel listens to the root alone, which hears the changes of every tree below it too. A host
// restores its state on a thread of its own, and a swap may still be completing the record when it
// is heard: the record is read only later, on the message thread, once the change has settled.
void CursorWaveComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == Params::pathId && tree.hasType (Params::sampleIds[sourceIndex]))
        sampleRecordFollower.request ();
}

void CursorWaveComponent::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // A record made after the state was loaded (the first file dropped into a state that had none)
    // is followed too, so undoing it loads what was there before.
    if (child.hasType (Params::samplesId) || child.hasType (Params::sampleIds[sourceIndex]))
        sampleRecordFollower.request ();
}

void CursorWaveComponent::valueTreeRedirected (juce::ValueTree&) { sampleRecordFollower.request (); }

//==============================================================================
void CursorWaveComponent::resized ()
{
    const auto w = getWidth ();
    const auto rows = CursorModePanelLayout::rowsFor (w, getHeight ());
    placeLeadAndTwoPairs (w, rows, 0.015f, dropZone, widthCaption, widthBox, phaseCaption, phaseBox);

    const auto selectorWidth = juce::roundToInt (80.0f * uiScale);
    const juce::Rectangle<int> selectorBounds ((w - selectorWidth) / 2,
        rows.lowerY + (rows.lowerHeight - lcdRowHeight) / 2, selectorWidth, lcdRowHeight);
    waveSelector.setBounds (selectorBounds);
    nameLabel.setBounds (selectorBounds);
}
