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
    const auto suffix = sourceSuffix (source);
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

    postLoad (params.getExternalSamplePath (source));
    attachToSampleState ();

    addAndMakeVisible (nameLabel);
    nameLabel.setup ("None", &lcdSmallFont, accent.withAlpha ((juce::uint8)255), juce::Justification::centred);
}

CursorWaveComponent::~CursorWaveComponent ()
{
    rootTree ().removeListener (this);
    sampleTree = {};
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
        params.clearExternalSample (sourceIndex);
    loadSelectedWave ();
}

void CursorWaveComponent::recordFile (const juce::File& file)
{
    // The slot holds the file already: the change of the record made here needs no second decode.
    const juce::ScopedValueSetter<bool> recording (recordingOwnLoad, true);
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
void CursorWaveComponent::postLoad (const juce::String& path)
{
    juce::MessageManager::callAsync (
        [panel = juce::Component::SafePointer<CursorWaveComponent> (this), path]
        {
            if (panel != nullptr)
                panel->runLoad (path);
        });
}

void CursorWaveComponent::runLoad (const juce::String& path)
{
    if (path.isNotEmpty ())
        dropZone.loadFile (juce::File (path));
    else
        loadSelectedWave ();
}

void CursorWaveComponent::attachToSampleState ()
{
    // Listeners and trees belong to the message thread; a host restores its state on a thread of
    // its own, so the work waits for the message thread there.
    if (!juce::MessageManager::getInstance ()->isThisTheMessageThread ())
    {
        juce::MessageManager::callAsync (
            [panel = juce::Component::SafePointer<CursorWaveComponent> (this)]
            {
                if (panel != nullptr)
                    panel->attachToSampleState ();
            });
        return;
    }

    rootTree ().addListener (this);
    bindSampleRecord (true);
}

void CursorWaveComponent::bindSampleRecord (bool loadIt)
{
    sampleTree = {};
    const auto samples = rootTree ().getChildWithName (Params::samplesId);
    if (!samples.isValid ())
        return;

    sampleTree = samples.getChildWithName (Params::sampleIds[sourceIndex]);
    if (sampleTree.isValid () && loadIt)
        postLoad (sampleTree.getProperty (Params::pathId).toString ());
}

bool CursorWaveComponent::isSampleRecord (const juce::ValueTree& tree) const
{
    return sampleTree.isValid () && tree == sampleTree;
}

// The panel listens to the root alone, which hears the changes of every tree below it too.
void CursorWaveComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != Params::pathId)
        return;

    // A host restores its state on a thread of its own, while a rebind may be setting the watched
    // record on the message thread: the record that changed is compared there.
    if (!juce::MessageManager::existsAndIsCurrentThread ())
    {
        juce::MessageManager::callAsync (
            [panel = juce::Component::SafePointer<CursorWaveComponent> (this), changed = tree]
            {
                if (panel != nullptr)
                    panel->recordPathChanged (changed);
            });
        return;
    }

    if (!recordingOwnLoad)
        recordPathChanged (tree);
}

void CursorWaveComponent::recordPathChanged (const juce::ValueTree& tree)
{
    if (isSampleRecord (tree))
        postLoad (tree.getProperty (Params::pathId).toString ());
}

void CursorWaveComponent::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // A record made after the state was loaded (the first file dropped into a state that had none)
    // is watched from then on, so undoing it loads what was there before. Its path arrives as a
    // property change of its own.
    const bool samplesAdded = parent == rootTree () && child.hasType (Params::samplesId);
    const bool recordAdded = child.hasType (Params::sampleIds[sourceIndex]) && parent.hasType (Params::samplesId)
        && parent.getParent () == rootTree ();
    if (!samplesAdded && !recordAdded)
        return;

    if (juce::MessageManager::getInstance ()->isThisTheMessageThread ())
        bindSampleRecord (false);
    else
        juce::MessageManager::callAsync (
            [panel = juce::Component::SafePointer<CursorWaveComponent> (this)]
            {
                if (panel != nullptr)
                    panel->bindSampleRecord (false);
            });
}

void CursorWaveComponent::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree == rootTree ())
        attachToSampleState ();
}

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
