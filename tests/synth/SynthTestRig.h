#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "synth/VoiceModule.h"

#include <gtest/gtest.h>

#include <cmath>

// A prepared processor with its default sound applied, fed with MIDI block by block, that collects
// what it renders.
class SynthRig
{
public:
    explicit SynthRig (
        double rate = 48000.0, int block = 512, const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo ())
        : sampleRate (rate)
        , blockSize (block)
    {
        EXPECT_TRUE (processor.setChannelLayoutOfBus (false, 0, layout));
        runMessageLoop (); // the default state reaches the engine through the parameter callbacks
        for (int source = 0; source < 2; ++source)
            loadPacket (params ().source (source));
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // A Gaussian wave packet moving round the frame, as the initial wave: its intensity is one lump
    // per cycle, so the note's fundamental leads the spectrum.
    static void loadPacket (SourceParams& source, double width = 24.0, double cycles = 3.0)
    {
        Utilities::WFTables wave (2);
        const auto k = juce::MathConstants<double>::twoPi * cycles / waveSize;
        for (int x = 0; x < waveSize; ++x)
        {
            const auto d = (x - waveSize / 2) / width;
            const auto envelope = std::exp (-0.5 * d * d);
            wave.frames[0][(size_t)x] = (float)(envelope * std::cos (k * x));
            wave.frames[1][(size_t)x] = (float)(envelope * std::sin (k * x));
        }
        source.initialWave.store (Utilities::makeWFTables (wave));
    }

    Synth& synth () { return processor.getSynth (); }
    Params& params () { return processor.getParams (); }
    VoiceModule& voice (int index) { return synth ().getVoiceModule (index); }

    // Sets a parameter by its identifier to a value in its own (0..1 normalised) range.
    void set (const juce::String& id, float normalised)
    {
        auto* parameter = params ().state ().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (normalised);
    }

    // Sets a choice or integer parameter to an item index or a value of its own range.
    void choose (const juce::String& id, int item)
    {
        auto* parameter = params ().state ().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float)item));
    }

    // Renders one block of n samples with the given MIDI; the output is appended to `recorded`.
    void block (int n, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels (), std::max (n, 1));
        buffer.clear ();
        juce::MidiBuffer copy (midi);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers (), buffer.getNumChannels (), n);
        processor.processBlock (view, copy);
        append (view);
    }

    // Renders n samples in blocks of the prepared size.
    void run (int n)
    {
        while (n > 0)
        {
            const auto size = std::min (n, blockSize);
            block (size);
            n -= size;
        }
    }

    static juce::MidiBuffer noteOn (int note, int sample = 0, int channel = 1, int velocity = 100)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8)velocity), sample);
        return midi;
    }

    static juce::MidiBuffer noteOff (int note, int sample = 0, int channel = 1)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (channel, note), sample);
        return midi;
    }

    int activeVoices ()
    {
        int count = 0;
        for (int i = 0; i < Synth::numVoices; ++i)
            count += voice (i).isActive () ? 1 : 0;
        return count;
    }

    // The voice that plays the note, or -1.
    int voicePlaying (int note)
    {
        for (int i = 0; i < Synth::numVoices; ++i)
            if (voice (i).isActive () && voice (i).getCurrentlyPlayingNote ().initialNote == note)
                return i;
        return -1;
    }

    const float* channel (int c) const { return recorded.getReadPointer (c); }
    int recordedLength () const { return recordedSamples; }
    void forget () { recordedSamples = 0; }

    float peak (int from, int to) const
    {
        float result = 0.0f;
        for (int c = 0; c < recorded.getNumChannels (); ++c)
            for (int i = from; i < to; ++i)
                result = std::max (result, std::abs (recorded.getSample (c, i)));
        return result;
    }

    bool allFinite () const
    {
        for (int c = 0; c < recorded.getNumChannels (); ++c)
            for (int i = 0; i < recordedSamples; ++i)
                if (!std::isfinite (recorded.getSample (c, i)))
                    return false;
        return true;
    }

    QuiravelmontAudioProcessor processor;
    const double sampleRate;
    const int blockSize;

private:
    void append (const juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples ();
        if (recorded.getNumSamples () < recordedSamples + n)
            recorded.setSize (buffer.getNumChannels (), (recordedSamples + n) * 2, true, true);
        for (int c = 0; c < buffer.getNumChannels (); ++c)
            recorded.copyFrom (c, recordedSamples, buffer, c, 0, n);
        recordedSamples += n;
    }

    juce::AudioBuffer<float> recorded;
    int recordedSamples = 0;
};
