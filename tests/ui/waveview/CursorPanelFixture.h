/*
 * Helpers shared by the cursor panel tests. They build a processor and let its start-up message
 * run, read and set choice parameters by plain index, and set a parameter from a second thread the
 * way host automation does. ShiftHost stands in for the editor's Shift tracking: it keeps
 * listeners in a vector and calls each one on every setShift, in the order they were added.
 */
#pragma once

#include "core/QuiravelmontAudioProcessor.h"
#include "support/MessageLoop.h"
#include "ui/waveview/LoadedSample.h"
#include "ui/waveview/ShiftListenerRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace CursorPanelTesting
{
    inline std::unique_ptr<QuiravelmontAudioProcessor> makeProcessor ()
    {
        auto p = std::make_unique<QuiravelmontAudioProcessor> ();
        runMessageLoop (5); // the start-up message applies the initial state
        return p;
    }

    // Source 0 maps to "I"; every other index, not only 1, maps to "II".
    inline juce::String suffixOf (int source) { return source == 0 ? "I" : "II"; }

    // Sets a parameter as host automation does, from a thread that is not the message thread.
    inline void setFromAnotherThread (juce::RangedAudioParameter& parameter, float normalised)
    {
        std::thread host ([&] { parameter.setValueNotifyingHost (normalised); });
        host.join ();
    }

    inline void setChoice (Params& params, const juce::String& id, int index)
    {
        auto* parameter = params.state ().getParameter (id);
        // The plain index is mapped into the parameter's 0..1 range before the host is notified.
        // choiceOf reverses that mapping and rounds, so setting index 3 reads back as 3.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float)index));
    }

    inline int choiceOf (Params& params, const juce::String& id)
    {
        auto* parameter = params.state ().getParameter (id);
        return juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue ()));
    }

    // An editor stand-in that tracks a Shift key and tells its listeners in registration order.
    struct ShiftHost : juce::Component, ShiftListenerRegistry
    {
        void addShiftListener (ShiftListener* listener) override { listeners.push_back (listener); }
        void removeShiftListener (ShiftListener* listener) override
        {
            // Erase-remove drops every entry equal to the listener, so a listener added twice is
            // removed completely.
            listeners.erase (std::remove (listeners.begin (), listeners.end (), listener), listeners.end ());
        }
        bool isShiftDown () const override { return shiftDown; }

        void setShift (bool down)
        {
            shiftDown = down;
            for (auto* listener : listeners)
                listener->shiftChanged (down);
        }

        std::vector<ShiftListener*> listeners;
        bool shiftDown = false;
    };
}
