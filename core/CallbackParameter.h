#pragma once

#include "core/CallbackSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// Host parameters that tell their owners of every value change, synchronously, on the thread that
// changed the value. The first flag selects one replaceable callback (0) or a list of callbacks
// called newest registration first (1); the second flag (Float and Int) passes the value through a
// converter before the callbacks.
//
// Everything else (storage, normalisation, value texts, host notification) is the framework's.

namespace CallbackParameterDetail
{
    template <typename T, int useList>
    class Callbacks
    {
    public:
        using Function = std::function<void (T)>;

        void deliver (T value) const
        {
            if constexpr (useList == 1)
                callbacks.call (value);
            else
                callback.call (value);
        }

        // List variants: registers fn and returns its unsubscribe handle.
        std::function<void()> addCallback (Function fn)
        {
            static_assert (useList == 1, "single-callback parameters use setCallback");
            jassert (fn != nullptr);
            return callbacks.add (std::move (fn));
        }

        size_t getNumCallbacks() const { return callbacks.size(); }

        // Single variants: replaces the callback. Safe against a delivery running on another thread:
        // when this returns, the previous callback is no longer running anywhere.
        void setCallback (Function fn)
        {
            static_assert (useList == 0, "list parameters use addCallback");
            callback.set (std::move (fn));
        }

        // Single variants: puts back the callback a parameter starts with. Components that installed
        // their own callback call this before they are destroyed.
        void resetCallback (Function doNothing) { setCallback (std::move (doNothing)); }

        bool hasCallback() const { return callback.isSet(); }

    private:
        SingleCallback<T> callback;
        CallbackList<T> callbacks;
    };

    template <typename T>
    inline T identity (T value) { return value; }
}

template <int useList, int useConverter>
class CallbackParameterFloat : public juce::AudioParameterFloat,
                               public CallbackParameterDetail::Callbacks<float, useList>
{
public:
    using Converter = std::function<float (float)>;
    using Callback = std::function<void (float)>;

    CallbackParameterFloat (const juce::ParameterID& parameterID,
                            const juce::String& parameterName,
                            juce::NormalisableRange<float> valueRange,
                            float defaultParameterValue,
                            const juce::AudioParameterFloatAttributes& attributes,
                            Converter converterToUse,
                            Callback callbackToUse)
        : juce::AudioParameterFloat (parameterID, parameterName, valueRange, defaultParameterValue, attributes),
          converter (std::move (converterToUse))
    {
        if constexpr (useList == 0)
            this->setCallback (std::move (callbackToUse));
        else if (callbackToUse != nullptr)
            this->addCallback (std::move (callbackToUse));
    }

    // Delivers the current value as a value change would, without changing it or telling the host.
    void notifyCurrentValue() { valueChanged (get()); }

    float convert (float newValue) const
    {
        if constexpr (useConverter == 1)
            return converter (newValue);
        else
            return newValue;
    }

    const Converter converter;

protected:
    void valueChanged (float newValue) override { this->deliver (convert (newValue)); }

private:
    // The framework's reading of a typed text, a plain number, except that a text reading as NaN
    // ("nan") leaves the value as it is: the host would otherwise set the parameter to NaN.
    float getValueForText (const juce::String& text) const override
    {
        const auto typed = text.getFloatValue();
        return convertTo0to1 (std::isnan (typed) ? get() : typed);
    }
};

template <int useList, int useConverter>
class CallbackParameterInt : public juce::AudioParameterInt,
                             public CallbackParameterDetail::Callbacks<int, useList>
{
public:
    using Converter = std::function<int (int)>;
    using Callback = std::function<void (int)>;

    CallbackParameterInt (const juce::ParameterID& parameterID,
                          const juce::String& parameterName,
                          int minValue,
                          int maxValue,
                          int defaultParameterValue,
                          const juce::AudioParameterIntAttributes& attributes,
                          Converter converterToUse,
                          Callback callbackToUse)
        : juce::AudioParameterInt (parameterID, parameterName, minValue, maxValue, defaultParameterValue, attributes),
          converter (std::move (converterToUse))
    {
        if constexpr (useList == 0)
            this->setCallback (std::move (callbackToUse));
        else if (callbackToUse != nullptr)
            this->addCallback (std::move (callbackToUse));
    }

    void notifyCurrentValue() { valueChanged (get()); }

    int convert (int newValue) const
    {
        if constexpr (useConverter == 1)
            return converter (newValue);
        else
            return newValue;
    }

    const Converter converter;

protected:
    void valueChanged (int newValue) override { this->deliver (convert (newValue)); }
};

template <int useList>
class CallbackParameterChoice : public juce::AudioParameterChoice,
                                public CallbackParameterDetail::Callbacks<int, useList>
{
public:
    CallbackParameterChoice (const juce::ParameterID& parameterID,
                             const juce::String& parameterName,
                             const juce::StringArray& choiceNames,
                             int defaultItemIndex,
                             const juce::AudioParameterChoiceAttributes& attributes)
        : juce::AudioParameterChoice (parameterID, parameterName, choiceNames, defaultItemIndex, attributes)
    {
    }

    void notifyCurrentValue() { valueChanged (getIndex()); }

    // The single variant starts without a callback; this takes it back to that state.
    void clearCallback()
    {
        if constexpr (useList == 0)
            this->setCallback ({});
    }

protected:
    void valueChanged (int newIndex) override { this->deliver (newIndex); }
};

template <int useList>
class CallbackParameterBool : public juce::AudioParameterBool,
                              public CallbackParameterDetail::Callbacks<bool, useList>
{
public:
    using Callback = std::function<void (bool)>;

    CallbackParameterBool (const juce::ParameterID& parameterID,
                           const juce::String& parameterName,
                           bool defaultParameterValue,
                           const juce::AudioParameterBoolAttributes& attributes,
                           Callback callbackToUse)
        : juce::AudioParameterBool (parameterID, parameterName, defaultParameterValue, attributes)
    {
        if constexpr (useList == 0)
            this->setCallback (std::move (callbackToUse));
        else if (callbackToUse != nullptr)
            this->addCallback (std::move (callbackToUse));
    }

    void notifyCurrentValue() { valueChanged (get()); }

protected:
    void valueChanged (bool newValue) override { this->deliver (newValue); }
};
