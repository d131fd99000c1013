/*
 * Drives the per-voice modulators. Setup calls pass the sample rate to both LFOs and envelopes,
 * and the tempo to both LFOs. Note events restart or release them, and each control step writes
 * their outputs and the held controller values into the voice's source array.
 */
#include "synth/VoiceModulators.h"

#include <algorithm>
#include <cmath>

VoiceModulators::VoiceModulators (const ModulatorParams* modulation)
    : lfo { ModLFO (0, modulation), ModLFO (1, modulation) }
{
}

void VoiceModulators::setSampleRate (double sampleRate)
{
    for (auto& l : lfo)
        l.setSampleRate (sampleRate);
    for (auto& e : env)
        e.setSampleRate (sampleRate);
}

void VoiceModulators::setTempo (double bpm) noexcept
{
    for (auto& l : lfo)
        l.setTempo (bpm);
}

void VoiceModulators::noteOn (int startNote, int velocityValue7Bit, float* modSources) noexcept
{
    for (int m = 0; m < 2; ++m)
    {
        modSources[spray1 + m] = drawSpray (m);
        if (lfo[m].isRetriggerOn ())
            lfo[m].retrigger ();
        env[m].noteOn ();
    }
    // Key and Vel map 0..127 linearly onto -1..1: note 64 gives 64 / 127 * 2 - 1 ≈ 0.008, and
    // velocity 127 gives 1.
    modSources[key] = keyValue (startNote);
    modSources[velocity] = velocityValue (velocityValue7Bit);
}

void VoiceModulators::noteOff () noexcept
{
    for (auto& e : env)
        e.noteOff ();
}

void VoiceModulators::updateNotePressure (float value) noexcept
{
    // The tolerance scales with the larger magnitude, floored at 1: going from 0.5 to 0.500004
    // moves by 4e-6, less than 1e-5, so the old value stays.
    if (std::abs (value - notePressure) > 1.0e-5f * std::max ({ 1.0f, std::abs (value), std::abs (notePressure) }))
        notePressure = value;
}

void VoiceModulators::getValues (float* modSources) noexcept
{
    modSources[lfo1] = lfo[0].getNextValue ();
    modSources[lfo2] = lfo[1].getNextValue ();
    modSources[env1] = env[0].getNextValue ();
    modSources[env2] = env[1].getNextValue ();
    modSources[aftertouch] = channelPressure;
    modSources[modWheelSource] = modWheel;
    modSources[mpeSlide] = timbre;
    modSources[mpePressure] = notePressure;
}
