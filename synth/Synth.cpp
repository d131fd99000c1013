#include "synth/Synth.h"

#include "core/Params.h"

#include <cmath>

Synth::Synth (Params& paramsToUse) : params (paramsToUse)
{
}

Synth::~Synth() = default;

void Synth::prepare (double newSampleRate, int, int numOutputChannels)
{
    setCurrentPlaybackSampleRate (newSampleRate);
    prepareOutputStages (newSampleRate, numOutputChannels);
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

//==============================================================================
void Synth::prepareOutputStages (double newSampleRate, int numOutputChannels)
{
    saturator.prepare (newSampleRate, numOutputChannels);
    delay.prepare (newSampleRate, 45.0f);
    for (auto& ramp : outputGain)
        ramp.prepare (newSampleRate);
}

void Synth::setMainGain (float linearGain)
{
    mainGain.store (linearGain, std::memory_order_relaxed);
    updateMainGains();
}

void Synth::setMainPan (float pan)
{
    mainPan.store (pan, std::memory_order_relaxed);
    updateMainGains();
}

// Equal-power pan law: at the centre both channels get 0.70711 of the gain.
void Synth::updateMainGains()
{
    constexpr float halfPi = 1.5707964f;
    const auto gain = mainGain.load (std::memory_order_relaxed);
    const auto pan = mainPan.load (std::memory_order_relaxed);
    gainTargetL.store (std::cos (pan * halfPi) * gain, std::memory_order_relaxed);
    gainTargetR.store (std::sin (pan * halfPi) * gain, std::memory_order_relaxed);
}
