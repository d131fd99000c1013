#include "synth/Synth.h"

#include "core/Params.h"

Synth::Synth (Params& paramsToUse) : params (paramsToUse)
{
}

Synth::~Synth() = default;

void Synth::prepare (double sampleRate, int, int)
{
    setCurrentPlaybackSampleRate (sampleRate);
}

void Synth::stopAllNotes()
{
    turnOffAllVoices (false);
}

void Synth::setTempo (float bpm)
{
    if (std::abs (bpm - tempo) > 0.01f)
        tempo = bpm;
}

void Synth::handOverPendingEdits()
{
    juce::ignoreUnused (params);
}

void Synth::clearTakenVoices()
{
}
