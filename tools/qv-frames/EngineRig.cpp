/*
 * Runs a whole processor as a host would, for tools that study one source engine. The constructor
 * loads the first-start state, then puts every parameter back to its default, clears every
 * modulation route and prepares the processor, so a rig starts from the same settings every time.
 * After that, set, setInitialWave and placePotentials change the parameters or a source's model,
 * and render or playNote push samples and MIDI through processBlock. renderSource skips the
 * processor and runs one voice source's oscillator loop into scratch sends one control period
 * long.
 */
#include "EngineRig.h"

#include "synth/OscillatorLoops.h"

#include <cmath>

// Both sizes are clamped to at least 1, so render's loop always moves on: a blockSize_ of 0 gives
// one-sample blocks.
EngineRig::EngineRig (double sampleRate, int blockSize_)
    : blockSize (std::max (1, blockSize_))
    , buffer (2, std::max (1, blockSize_))
{
    // The processor would load the first-start sound from the message loop later: load it now, then
    // put every parameter back to its default.
    params ().loadInitialStateIfUnset ();
    // This runs after the initial state is loaded, so the defaults replace the loaded sound rather
    // than being replaced by it.
    for (auto* parameter : processor.getParameters ())
        parameter->setValueNotifyingHost (parameter->getDefaultValue ());
    auto& modulation = params ().modulatorParams;
    for (int s = 0; s < ModulatorParams::numSources; ++s)
        modulation.clearRoutes (s);
    modulation.rebuildModulationTable ();

    processor.prepareToPlay (sampleRate, blockSize);
    for (auto& channel : sends)
        channel.assign ((size_t)VoiceModule::controlPeriod, 0.0f);
}

bool EngineRig::set (const juce::String& id, float plainValue)
{
    auto* parameter = params ().state ().getParameter (id);
    if (parameter == nullptr)
        return false;
    // The plain value is mapped into the parameter's 0 to 1 range before the host-style set.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    return true;
}

void EngineRig::setInitialWave (int sourceIndex, const float* real, const float* imag)
{
    Utilities::WFTables wave (2);
    // real and imag must each hold at least waveSize values.
    std::copy (real, real + waveSize, wave.frames[0].data ());
    std::copy (imag, imag + waveSize, wave.frames[1].data ());
    params ().source (sourceIndex).initialWave.store (Utilities::makeWFTables (wave));
}

void EngineRig::placePotentials (int sourceIndex, const std::vector<std::pair<int, int>>& positionsAndTypes)
{
    Utilities::PTables list;
    size_t m = 0;
    for (const auto& [position, type] : positionsAndTypes)
    {
        list.positions[m] = position;
        list.types[m] = type;
        ++m;
    }
    auto& model = params ().source (sourceIndex);
    model.potentialList.store (Utilities::makePTables (list));
    model.potentialCount.store ((int32_t)m);
    // Rebuilt only after both the list and the count are stored, so the field is built from the
    // new potentials.
    model.rebuildPotentialField ();
}

void EngineRig::render (int numSamples, const juce::MidiBuffer& midi)
{
    // A copy is cleared after the first block, so the MIDI lands only at the first sample: 600
    // samples with blockSize 256 run as 256, 256 and 88, with events in the first block only.
    juce::MidiBuffer pending (midi);
    while (numSamples > 0)
    {
        const auto n = std::min (numSamples, blockSize);
        // The view reuses the buffer's channel pointers with only n samples, so no buffer is
        // allocated per block.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers (), buffer.getNumChannels (), n);
        view.clear ();
        processor.processBlock (view, pending);
        pending.clear ();
        numSamples -= n;
    }
}

void EngineRig::playNote (int note, int velocity)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8)velocity), 0);
    // Rendering a single sample is enough for processBlock to take the note-on.
    render (1, midi);
}

void EngineRig::renderSource (VoiceSource& source, int numSamples)
{
    std::array<float*, 4> channels {};
    for (size_t c = 0; c < channels.size (); ++c)
        channels[c] = sends[c].data ();
    while (numSamples > 0)
    {
        // Slices match the sends' length of one control period, and each slice zeroes only the n
        // samples it uses.
        const auto n = std::min (numSamples, VoiceModule::controlPeriod);
        for (auto& channel : sends)
            std::fill (channel.begin (), channel.begin () + n, 0.0f);
        OscillatorLoops::render (source, channels.data (), n);
        numSamples -= n;
    }
}

VoiceSource& EngineRig::source (int voice, int sourceIndex)
{
    return synth ().getVoiceModule (voice).sources[(size_t)sourceIndex];
}

void EngineRig::loadChordPacket (Params& params)
{
    Utilities::WFTables wave (2);
    const auto k = juce::MathConstants<double>::twoPi * 3.0 / waveSize;
    for (int x = 0; x < waveSize; ++x)
    {
        // A Gaussian centred on the frame's middle with a width of 24 samples; k gives three phase
        // turns across the frame.
        const auto envelope = std::exp (-0.5 * std::pow ((x - waveSize / 2) / 24.0, 2.0));
        wave.frames[0][(size_t)x] = (float)(envelope * std::cos (k * x));
        wave.frames[1][(size_t)x] = (float)(envelope * std::sin (k * x));
    }
    for (int source = 0; source < 2; ++source)
        params.source (source).initialWave.store (Utilities::makeWFTables (wave));
}

juce::MidiBuffer EngineRig::chordNotes (int notes)
{
    juce::MidiBuffer chord;
    for (int i = 0; i < notes; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * i, (juce::uint8)100), 0);
    return chord;
}
