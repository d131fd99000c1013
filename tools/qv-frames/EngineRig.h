#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "simulation/VoiceSource.h"
#include "synth/VoiceModule.h"

#include <array>
#include <vector>

// A whole processor, as a host runs it, for programs that look at one source engine: the frame dump,
// the engine tests and the frame benchmarks. Every parameter holds its default value and no modulation
// route is set, so a source's settings reach its engines through the synthesizer's own parameter
// connections, and samples pass through the voices' own render loops.
class EngineRig
{
public:
    explicit EngineRig (double sampleRate = 48000.0, int blockSize = 256);

    // Sets a parameter, given by its full identifier, to a value in its own units (choice index, 0 or 1
    // for switches, the number otherwise). Returns false for an unknown identifier.
    bool set (const juce::String& id, float plainValue);

    // The source's initial wave (real and imaginary part of 512 points each) and potential list.
    void setInitialWave (int source, const float* real, const float* imag);
    void placePotentials (int source, const std::vector<std::pair<int, int>>& positionsAndTypes);

    // Renders numSamples samples through the processor in blocks of the prepared size, with the MIDI
    // given at the first sample.
    void render (int numSamples, const juce::MidiBuffer& midi = {});
    void playNote (int note, int velocity = 100);

    // Runs one engine's part of a voice's render loop over numSamples samples (slices, frame hand-offs,
    // automatic re-initialisation), with its output thrown away.
    void renderSource (VoiceSource& source, int numSamples);

    // The held chords of the benchmarks and of qv-render: both sources start from one Gaussian packet
    // (three turns of phase across the frame), and the notes lie a minor third apart from C1, at
    // velocity 100, all at the first sample.
    static void loadChordPacket (Params& params);
    static juce::MidiBuffer chordNotes (int notes);

    Params& params () { return processor.getParams (); }
    Synth& synth () { return processor.getSynth (); }
    VoiceSource& source (int voice, int sourceIndex);

    QuiravelmontAudioProcessor processor;

private:
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    std::array<std::vector<float>, 4> sends;
};
