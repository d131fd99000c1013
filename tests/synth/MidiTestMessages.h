#pragma once

#include "synth/SynthTestRig.h"

#include <initializer_list>

// MIDI for the synth's MIDI-layer tests: messages all at sample 0 of one block, in order.
inline juce::MidiBuffer midiOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent (message, 0);
    return midi;
}

inline juce::MidiMessage on (int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8)velocity);
}

inline juce::MidiMessage off (int channel, int note)
{
    return juce::MidiMessage::noteOff (channel, note);
}
inline juce::MidiMessage wheel (int channel, int value)
{
    return juce::MidiMessage::pitchWheel (channel, value);
}
inline juce::MidiMessage cc (int channel, int controller, int value)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}
inline juce::MidiMessage pedal (int channel, bool down)
{
    return cc (channel, 64, down ? 127 : 0);
}

// The bend a voice's sources play with: the instrument-wide wheel plus the note's own bend.
inline float totalBend (VoiceModule& voice, int source = 0)
{
    return (float)voice.sources[(size_t)source].pitchWheel + (float)voice.sources[(size_t)source].noteBend;
}
