// The instrument-wide MIDI layer of Synth: what it does with each event before, beside and instead of
// its MPE instrument (`mpeNotes`). Everything here runs on the rendering thread inside the render call.

#include "synth/Synth.h"
#include "synth/VoiceModule.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int sustainController = 64;
    constexpr int modWheelController = 1;
    constexpr int timbreController = 74;
    constexpr int rpnMsbController = 101;
    constexpr int rpnLsbController = 100;
    constexpr int dataEntryMsbController = 6;
    constexpr int dataEntryLsbController = 38;

    // A stream of identical controller values must cost nothing.
    bool changedEnough (float oldValue, float newValue) noexcept
    {
        const auto scale = std::max ({ 1.0f, std::abs (oldValue), std::abs (newValue) });
        return std::abs (newValue - oldValue) > 1.0e-5f * scale;
    }

    int channelOf (const juce::MidiMessage& message) noexcept
    {
        const auto status = (int)message.getRawData ()[0];
        return status < 0xF0 ? (status & 0x0F) + 1 : 0;
    }
}

Synth::ChannelFlags Synth::classifyChannel (int midiChannel) const noexcept
{
    if (midiChannel < 1 || midiChannel > 16)
        return {};
    return { mpeNotes.isMemberChannel (midiChannel), mpeNotes.isMasterChannel (midiChannel) };
}

void Synth::handleMidiEvent (const juce::MidiMessage& message)
{
    resetKeyStateIfRequested ();

    if (message.getRawDataSize () < 1)
        return;

    const auto channel = channelOf (message);
    const auto flags = classifyChannel (channel);

    if (redirectToMonoNote (message, flags))
        return;

    if (message.isPitchWheel () && flags.isGlobal ())
    {
        // Applied here to every voice; the instrument would add it a second time as the zone's
        // master bend.
        applyGlobalPitchWheel (message.getPitchWheelValue ());
        return;
    }

    if ((message.isAllNotesOff () || message.isResetAllControllers ()) && flags.master)
        releaseAllKeys ();

    if (message.isChannelPressure () && flags.isGlobal ())
        applyChannelPressure (message.getChannelPressureValue ());

    if (message.isNoteOn ())
    {
        if (isMono ())
        {
            juce::MPESynthesiser::handleMidiEvent (message);
            monoNoteOn (message.getNoteNumber (), message.getVelocity (), channel);
            return;
        }
        sustain.keyPressed (channel, message.getNoteNumber ());
    }
    else if (message.isNoteOff ())
    {
        if (isMono ())
        {
            juce::MPESynthesiser::handleMidiEvent (message);
            monoNoteOff (message.getNoteNumber ());
            return;
        }
        if (sustain.keyReleased (channel, message.getNoteNumber ()))
            return;
    }

    juce::MPESynthesiser::handleMidiEvent (message);
}

// An MPE controller gives each note its own channel; in mono mode the expression of whichever finger
// moves goes to the one note that sounds.
bool Synth::redirectToMonoNote (const juce::MidiMessage& message, ChannelFlags flags)
{
    if (!isMono () || !flags.member || mono.sounding < 0)
        return false;

    const auto soundingChannel = mono.channelOf (mono.sounding);
    if (soundingChannel == 0 || soundingChannel == channelOf (message))
        return false;

    const bool isExpression = message.isPitchWheel () || message.isChannelPressure ()
        || (message.isController () && message.getControllerNumber () == timbreController);
    if (!isExpression)
        return false;

    auto copy = message;
    copy.setChannel (soundingChannel);
    juce::MPESynthesiser::handleMidiEvent (copy);
    return true;
}

void Synth::applyGlobalPitchWheel (int value14Bit)
{
    const auto range = pitchBendRange > 0.0f ? pitchBendRange : 2.0f;
    const auto value = (float)(value14Bit - 8192) / 8192.0f * range;
    if (!changedEnough (pitchWheel, value))
        return;

    pitchWheel = value;
    forEachVoice (
        [value] (VoiceModule& voice)
        {
            for (auto& source : voice.sources)
            {
                source.pitchWheel = value;
                source.updatePitch ();
            }
        });
}

void Synth::applyChannelPressure (int value)
{
    const auto pressure = (float)value / 127.0f;
    if (!changedEnough (channelPressure, pressure))
        return;

    channelPressure = pressure;
    forEachVoice ([pressure] (VoiceModule& voice) { voice.modulators.setChannelPressure (pressure); });
}

void Synth::applyModWheel (int value)
{
    const auto wheel = (float)value / 127.0f;
    if (!changedEnough (modWheel, wheel))
        return;

    modWheel = wheel;
    forEachVoice ([wheel] (VoiceModule& voice) { voice.modulators.setModWheel (wheel); });
}

void Synth::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    const auto flags = classifyChannel (midiChannel);

    switch (controllerNumber)
    {
    case sustainController:
        if (sustain.setDown (controllerValue >= 64) && !sustain.isDown ())
        {
            if (isMono ())
                monoSustainReleased ();
            else
                releaseSustainedNotes ();
        }
        break;
    case modWheelController:
        if (flags.isGlobal () && midiChannel >= 1)
            applyModWheel (controllerValue);
        break;
    default:
        break;
    }

    if (midiChannel < 1 || midiChannel > 16)
        return;

    const auto index = (size_t)midiChannel;
    switch (controllerNumber)
    {
    case rpnMsbController:
        rpnMsb[index] = controllerValue;
        break;
    case rpnLsbController:
        rpnLsb[index] = controllerValue;
        break;
    case dataEntryMsbController:
        dataEntryMsb[index] = controllerValue;
        break;
    case dataEntryLsbController:
        dataEntryLsb[index] = controllerValue;
        break;
    default:
        break;
    }
    updatePitchBendRange (midiChannel, controllerNumber, flags);
}

// RPN 0: whole semitones from data entry MSB, cents from the LSB. The controller memory starts at 0,
// so data entry without an RPN selection also sets the range.
void Synth::updatePitchBendRange (int midiChannel, int controllerNumber, ChannelFlags flags)
{
    const auto index = (size_t)midiChannel;
    const bool isDataEntry = controllerNumber == dataEntryMsbController || controllerNumber == dataEntryLsbController;
    if (isDataEntry && rpnMsb[index] == 0 && rpnLsb[index] == 0 && flags.isGlobal ())
        pitchBendRange = (float)dataEntryMsb[index] + (float)dataEntryLsb[index] * 0.01f;
}

// Each held note goes out on the channel it came on: with an MPE controller the notes play on member
// channels while the pedal comes on the master channel.
void Synth::releaseSustainedNotes ()
{
    sustain.releaseHeldNotes ([this] (int channel, int note)
        { juce::MPESynthesiser::handleMidiEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8)0)); });
}

// The instrument releases every note of the zone on these messages; the keys and held notes go with
// them, and in mono mode, where the instrument's releases stop nothing, voice 0 is released here.
void Synth::releaseAllKeys ()
{
    sustain.clearNotes ();
    if (isMono ())
    {
        mono.clear ();
        auto* voice = voiceModules.front ();
        if (voice->isActive ())
            voice->noteStopped (true);
    }
}

//==============================================================================
void Synth::monoNoteOn (int note, int velocity, int midiChannel)
{
    mono.press (note, velocity, midiChannel);

    const auto instrumentNote = mpeNotes.getNote (midiChannel, note);
    if (!instrumentNote.isValid ())
        return;

    auto* voice = voiceModules.front ();
    if (!voice->isActive ())
    {
        mono.sounding = note;
        startVoice (voice, instrumentNote);
        return;
    }

    voice->setCurrentNote (instrumentNote);
    voice->startNote (note, std::clamp (velocity, 0, 127), false);
    mono.sounding = note;
}

void Synth::monoNoteOff (int note)
{
    mono.markKeyUp (note);
    if (sustain.isDown ())
        return;

    mono.remove (note);
    if (mono.sounding != note)
        return;

    mono.popReleasedFromTop ();
    monoMoveToTop ();
}

void Synth::monoSustainReleased ()
{
    mono.removeReleased ();
    if (mono.sounding < 0 || mono.isKeyDown (mono.sounding))
        return;

    monoMoveToTop ();
}

// The voice follows the most recent held note legato, or releases when none is left.
void Synth::monoMoveToTop ()
{
    auto* voice = voiceModules.front ();
    if (mono.isEmpty ())
    {
        if (voice->isActive () && mono.sounding >= 0)
            voice->noteStopped (true);
        mono.sounding = -1;
        return;
    }

    const auto target = mono.top ();
    if (voice->isActive ())
    {
        const auto instrumentNote = mpeNotes.getNote (mono.channelOf (target), target);
        if (instrumentNote.isValid ())
            voice->setCurrentNote (instrumentNote);
        voice->startNote (target, mono.velocityFor (target), false);
    }
    mono.sounding = target;
}
