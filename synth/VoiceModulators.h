#pragma once

#include "core/ModulatorParams.h"
#include "synth/ModEnv.h"
#include "synth/ModLFO.h"

#include <juce_core/juce_core.h>

// The per-voice bundle of modulation sources: two LFOs, two modulation envelopes, the controller
// values and the random generators of "Spray1" and "Spray2". It fills the voice's array of twelve
// source values, indexed by the modulation source index ("LFO1" ... "M_Press").
class VoiceModulators
{
public:
    enum Source
    {
        lfo1 = 0,
        lfo2,
        env1,
        env2,
        spray1,
        spray2,
        key,
        velocity,
        aftertouch,
        modWheelSource,
        mpeSlide,
        mpePressure,
        numSources
    };
    static_assert (numSources == ModulatorParams::numSources);

    explicit VoiceModulators (const ModulatorParams* modulation = nullptr);

    // Before audio starts: the LFOs and envelopes run at the control rate sampleRate / 100.
    void setSampleRate (double sampleRate);

    // Audio thread: a new host tempo for both LFOs.
    void setTempo (double bpm) noexcept;

    // Every note start of the voice, before its first control step: new spray values, LFO
    // retrigger and envelope note-on per modulator, then "Key" (-1..1 over notes 0..127; the note the
    // voice starts at, which is a glide's origin) and "Vel" (-1..1 over 7-bit velocity). The voice
    // sets the MPE slide to 0 itself when a note starts: an initial timbre counts only once it changes.
    void noteOn (int startNote, int velocity, float* modSources) noexcept;

    // Note stop, with or without tail: both envelopes release.
    void noteOff () noexcept;

    // Control step: advances both LFOs and envelopes one step into sources 0..3 and copies the
    // controller values into 8..11. Sources 4..7 keep their note-start values.
    void getValues (float* modSources) noexcept;

    // Controller values, written on the audio thread by the synth's MIDI handling.
    void setModWheel (float value) noexcept { modWheel = value; }
    void setChannelPressure (float value) noexcept { channelPressure = value; }
    void setTimbre (float value) noexcept { timbre = value; }
    // The voice's MPE note pressure 0..1, read at every control step; kept unless it moved by more
    // than 1e-5 relative.
    void updateNotePressure (float value) noexcept;

    float getModWheel () const noexcept { return modWheel; }
    float getChannelPressure () const noexcept { return channelPressure; }
    float getTimbre () const noexcept { return timbre; }
    float getNotePressure () const noexcept { return notePressure; }

    static float keyValue (int note) noexcept { return (float)note / 127.0f * 2.0f - 1.0f; }
    static float velocityValue (int velocity) noexcept { return (float)velocity / 127.0f * 2.0f - 1.0f; }

    ModLFO lfo[2];
    ModEnv env[2];

private:
    float drawSpray (int index) noexcept { return sprayRandom[index].nextFloat () * 2.0f - 1.0f; }

    float modWheel = 0.0f;
    float channelPressure = 0.0f;
    float timbre = 0.0f;
    float notePressure = 0.0f;
    juce::Random sprayRandom[2]; // each seeded randomly, so voices draw independent values
};
