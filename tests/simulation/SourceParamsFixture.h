#pragma once

#include "core/ParameterSet.h"
#include "simulation/SourceParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// A parameter set without a processor and the model of source I on it, with a millisecond clock the
// test moves by hand. The timer never fires by itself here (no message loop runs), so tests call
// `timerCallback` directly.
struct SourceParamsFixture : ::testing::Test
{
    SourceParamsFixture ()
    {
        ParameterSet::createParameters (handles, parameters);
        source = std::make_unique<SourceParams> (handles.sources[0], 0);
        source->setMillisecondClock ([this] { return clock; });
    }

    ~SourceParamsFixture () override { source.reset (); }

    SourceParameterHandles& sourceHandles () { return handles.sources[0]; }

    juce::RangedAudioParameter& parameter (const std::string& idBase)
    {
        for (auto& p : parameters)
            if (p->getParameterID ().toStdString () == idBase + "I")
                return *p;
        ADD_FAILURE () << "no parameter " << idBase;
        return *parameters.front ();
    }

    // Sets a parameter to `raw` in its own units (index for choices, 0/1 for switches), as the host does.
    void set (const std::string& idBase, float raw)
    {
        auto& p = parameter (idBase);
        p.setValueNotifyingHost (p.convertTo0to1 (raw));
    }

    int publications () const { return source->displayFrame.getUpdateCounter (); }

    const DisplayFrame::Values& frontValues () const
    {
        return source->displayFrame.valuesOf (source->displayFrame.getFrontIndex ());
    }
    const DisplayFrame::Flags& frontFlags () const
    {
        return source->displayFrame.flagsOf (source->displayFrame.getFrontIndex ());
    }

    // A two-frame wave table filled point by point.
    template <typename Real, typename Imag> static Utilities::WFTablesPtr makeWave (Real real, Imag imag)
    {
        Utilities::WFTables wave (2);
        for (int k = 0; k < waveSize; ++k)
        {
            wave.frames[0][(size_t)k] = real (k);
            wave.frames[1][(size_t)k] = imag (k);
        }
        return Utilities::makeWFTables (wave);
    }

    ParameterHandles handles;
    ParameterSet::ParameterList parameters;
    uint32_t clock = 1000;
    std::unique_ptr<SourceParams> source;
};
