/*
 * Runs the plug-in: builds the state model and the synthesizer, renders each audio block through
 * the synthesizer and its output stages, and saves and restores the state as XML. Each block
 * clears the output and lets the gap detector stop notes. It then passes the host tempo, hands
 * pending edits to the synth and renders. Finally it saturates, applies a slewed gain per channel
 * and delays the right channel.
 */
#include "core/QuiravelmontAudioProcessor.h"

#include "core/FactoryPresets.h"

#include "ui/editor/QuiravelmontAudioProcessorEditor.h"

QuiravelmontAudioProcessor::QuiravelmontAudioProcessor (GapDetector::Clock clock)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      params (*this),
      synth (params),
      gapDetector (clock)
{
    FactoryPresets::updateFactoryPresets (FactoryPresets::currentVersion);

    // Runs later on the message thread; the weak reference makes it do nothing if the processor
    // and its params are destroyed first.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<Params> (&params)] {
        if (auto* p = weak.get())
            p->loadInitialStateIfUnset();
    });
}

QuiravelmontAudioProcessor::~QuiravelmontAudioProcessor() = default;

void QuiravelmontAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    synth.setCurrentPlaybackSampleRate (sampleRate);
    synth.prepare (sampleRate, samplesPerBlock, getTotalNumOutputChannels());
    gapDetector.prepared();
}

void QuiravelmontAudioProcessor::releaseResources()
{
    gapDetector.released();
}

void QuiravelmontAudioProcessor::reset()
{
    synth.stopAllNotes();
}

void QuiravelmontAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // With no input bus getTotalNumInputChannels() is 0, so every output channel is cleared before
    // rendering.
    if (! buffer.hasBeenCleared())
        for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
            buffer.clear (channel, 0, buffer.getNumSamples());

    // On this thread, inside the synth's own state: no lock, nothing waits.
    if (gapDetector.blockStarts())
        synth.stopAllNotesNow();

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            if (const auto bpm = position->getBpm())
                synth.setTempo (static_cast<float> (*bpm));

    // Pending edits are handed over before rendering so this block already uses them.
    synth.handOverPendingEdits();
    synth.clearTakenVoices();
    synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());

    // Output stages: saturation on every channel; the right channel's gain and delay only when the
    // output has one.
    const auto numSamples = buffer.getNumSamples();
    synth.getSaturator().process (buffer);
    if (buffer.getNumChannels() > 0)
        applySlewedGain (synth.getOutputGain (0), buffer, 0, numSamples, synth.getGainTargetL());
    if (buffer.getNumChannels() > 1)
        applySlewedGain (synth.getOutputGain (1), buffer, 1, numSamples, synth.getGainTargetR());
    buffer.setNotClear();
    // Only the right channel is delayed; a mono output skips the delay entirely.
    if (buffer.getNumChannels() > 1)
        synth.getDelay().process (buffer.getWritePointer (1), numSamples);
}

void QuiravelmontAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Notes stop, the output is silenced and incoming MIDI is dropped, so nothing played during
    // the bypass reaches the synth.
    synth.stopAllNotesNow();
    buffer.clear();
    midi.clear();

    // What the spread delay held from before the bypass would otherwise come out after it.
    synth.getDelay().clear();
}

juce::AudioProcessorEditor* QuiravelmontAudioProcessor::createEditor()
{
    return new QuiravelmontAudioProcessorEditor (*this);
}

void QuiravelmontAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the parameter values and copies the tree under the parameter state's lock.
    auto copy = params.apvts.copyState();

    // Stamping the copy leaves the live state as it is.
    params.stampState (copy);

    // If no XML can be made, destData is left unchanged.
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void QuiravelmontAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A blob that readStateBlob rejects leaves the current state in place.
    if (auto xml = Params::readStateBlob (data, sizeInBytes))
        params.replaceState (juce::ValueTree::fromXml (*xml));
}

bool QuiravelmontAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The nothrow new yields null instead of throwing when allocation fails.
    return new (std::nothrow) QuiravelmontAudioProcessor();
}
