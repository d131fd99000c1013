#pragma once

#include "core/CallbackParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Where the parameter set leaves a non-owning pointer to each parameter it creates. The framework's
// parameter state owns the parameters; these slots live as long as `Params`.

// The parameters of one source ("I" or "II").
struct SourceParameterHandles
{
    CallbackParameterBool<1>* enabledSource_ = nullptr;
};

struct ParameterHandles
{
    std::array<SourceParameterHandles, 2> sources;
};

namespace ParameterSet
{
    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    // Instance suffixes of the identifier and display-name scheme.
    juce::String sourceSuffix (int sourceIndex);
    juce::String filterSuffix (int filterIndex);

    // Appends the sound and tool parameters in the host's order and fills their handle slots.
    void createParameters (ParameterHandles& handles, ParameterList& parameters);

    // Sends the current value of every parameter of the set through its callbacks again.
    void refreshParameterCallbacks (const ParameterHandles& handles);
}
