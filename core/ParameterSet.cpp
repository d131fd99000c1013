#include "core/ParameterSet.h"

namespace ParameterSet
{
    juce::String sourceSuffix (int sourceIndex) { return sourceIndex == 0 ? "I" : "II"; }
    juce::String filterSuffix (int filterIndex) { return filterIndex == 0 ? "A" : "B"; }

    namespace
    {
        juce::String switchText (bool on, int) { return on ? "On" : "Off"; }
    }

    void createParameters (ParameterHandles& handles, ParameterList& parameters)
    {
        for (int s = 0; s < 2; ++s)
        {
            const auto suffix = sourceSuffix (s);
            auto enabled = std::make_unique<CallbackParameterBool<1>> (
                juce::ParameterID { "enabledSource_" + suffix, 1 }, "Enable " + suffix, s == 0,
                juce::AudioParameterBoolAttributes().withStringFromValueFunction (switchText), nullptr);
            handles.sources[(size_t) s].enabledSource_ = enabled.get();
            parameters.push_back (std::move (enabled));
        }
    }

    void refreshParameterCallbacks (const ParameterHandles& handles)
    {
        for (const auto& source : handles.sources)
            source.enabledSource_->notifyCurrentValue();
    }
}
