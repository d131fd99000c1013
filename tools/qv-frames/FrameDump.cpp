#include "FrameDump.h"

#include "core/ModulatorParams.h"
#include "core/ParameterSet.h"
#include "simulation/SourceParams.h"
#include "simulation/VoiceSource.h"
#include "simulation/VoiceSourceSettings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
    struct BadCase
    {
        juce::String message;
    };

    const juce::var& require (const juce::var& object, const char* key)
    {
        if (!object.isObject () || !object.getDynamicObject ()->hasProperty (key))
            throw BadCase { juce::String ("missing key \"") + key + "\"" };
        return object.getDynamicObject ()->getProperty (key);
    }

    double number (const juce::var& v, const juce::String& what)
    {
        if (!(v.isInt () || v.isInt64 () || v.isDouble () || v.isBool ()))
            throw BadCase { what + " is not a number" };
        const auto x = (double)v;
        if (!std::isfinite (x))
            throw BadCase { what + " is not a finite number" };
        return x;
    }

    WaveFrame waveArray (const juce::var& object, const char* key)
    {
        const auto& v = require (object, key);
        const auto* array = v.getArray ();
        if (array == nullptr || array->size () != waveSize)
            throw BadCase { juce::String ("\"") + key + "\" must be an array of 512 numbers" };
        WaveFrame frame;
        for (int i = 0; i < waveSize; ++i)
            frame[(size_t)i] = (float)number ((*array)[i], juce::String (key) + "[" + juce::String (i) + "]");
        return frame;
    }

    struct Recorder
    {
        WaveFrame re, im, frame;
        std::string out;
        bool firstFrame = true;

        static void observe (void* context, const VoiceSource& source, int slice)
        {
            auto& self = *static_cast<Recorder*> (context);
            if (slice == 6)
            {
                self.re = source.real;
                self.im = source.imag;
            }
            else if (slice == 18)
            {
                std::copy (source.nextFrameL (), source.nextFrameL () + waveSize, self.frame.data ());
            }
            else if (slice == 19)
            {
                self.writeFrame ();
            }
        }

        void writeArray (const char* key, const WaveFrame& values)
        {
            out += "\"";
            out += key;
            out += "\": [";
            char text[32];
            for (int i = 0; i < waveSize; ++i)
            {
                const auto x = values[(size_t)i];
                if (std::isfinite (x))
                    std::snprintf (text, sizeof (text), "%s%.9g", i == 0 ? "" : ", ", (double)x);
                else
                    std::snprintf (text, sizeof (text), "%snull", i == 0 ? "" : ", ");
                out += text;
            }
            out += "]";
        }

        void writeFrame ()
        {
            out += firstFrame ? "\n  {" : ",\n  {";
            firstFrame = false;
            writeArray ("re", re);
            out += ", ";
            writeArray ("im", im);
            out += ", ";
            writeArray ("frame", frame);
            out += "}";
        }
    };

    juce::RangedAudioParameter* findParameter (ParameterSet::ParameterList& parameters, const juce::String& id)
    {
        for (auto& p : parameters)
            if (p->getParameterID () == id)
                return p.get ();
        return nullptr;
    }
} // namespace

namespace FrameDump
{
    Result run (const juce::String& caseJson)
    {
        Result result;
        try
        {
            juce::var root;
            const auto parsed = juce::JSON::parse (caseJson, root);
            if (parsed.failed ())
                throw BadCase { "unreadable JSON: "
                    + parsed.getErrorMessage ().upToFirstOccurrenceOf ("\n", false, false) };
            if (!root.isObject ())
                throw BadCase { "the case must be a JSON object" };

            const auto& params = require (root, "params");
            if (!params.isObject ())
                throw BadCase { "\"params\" must be an object" };
            const auto initialRe = waveArray (root, "initial_re");
            const auto initialIm = waveArray (root, "initial_im");
            const auto* potentials = require (root, "potentials").getArray ();
            if (potentials == nullptr)
                throw BadCase { "\"potentials\" must be an array" };
            if (potentials->size () > Utilities::PTables::maxPotentials)
                throw BadCase { "at most 24 potentials" };
            const auto frameCount = number (require (root, "n_frames"), "n_frames");
            const auto sampleRate = number (require (root, "sample_rate"), "sample_rate");
            const auto note = number (require (root, "note"), "note");
            if (frameCount < 0 || frameCount != std::floor (frameCount) || frameCount > 100000)
                throw BadCase { "n_frames must be a whole number 0..100000" };
            if (!(sampleRate > 0.0))
                throw BadCase { "sample_rate must be positive" };

            Utilities::PTables list;
            for (int m = 0; m < potentials->size (); ++m)
            {
                const auto* entry = (*potentials)[m].getArray ();
                if (entry == nullptr || entry->size () != 2)
                    throw BadCase { "each potential must be [position, type]" };
                const auto position = number ((*entry)[0], "potential position");
                const auto type = number ((*entry)[1], "potential type");
                if (position < 0 || position >= waveSize || type < 0 || type > 11)
                    throw BadCase { "potential position must be 0..511 and type 0..11" };
                list.positions[(size_t)m] = (int32_t)position;
                list.types[(size_t)m] = (int32_t)type;
            }

            ParameterHandles handles;
            ParameterSet::ParameterList parameters;
            ParameterSet::createParameters (handles, parameters);

            for (const auto& property : params.getDynamicObject ()->getProperties ())
            {
                const auto id = property.name.toString ();
                auto* parameter = findParameter (parameters, id);
                if (parameter == nullptr)
                    throw BadCase { "unknown parameter ID \"" + id + "\"" };
                const auto value = (float)number (property.value, "parameter " + id);
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            }

            SourceParams model (handles.sources[0], 0);
            ModulatorParams modulation;
            modulation.rebuildModulationTable ();
            model.pushAllParameters ();

            Utilities::WFTables wave (2);
            wave.frames[0] = initialRe;
            wave.frames[1] = initialIm;
            model.initialWave.store (Utilities::makeWFTables (wave));
            model.potentialList.store (Utilities::makePTables (list));
            model.potentialCount.store ((int32_t)potentials->size ());
            model.rebuildPotentialField ();

            auto engine = std::make_unique<VoiceSource> (model, modulation, 0);
            applySourceParameterValues (handles.sources[0], *engine);
            engine->setSampleRate (sampleRate);
            engine->setTempo (120.0f);

            Recorder recorder;
            recorder.out = "{\"frames\": [";
            if (frameCount > 0)
                engine->setSliceObserver (&Recorder::observe, &recorder);

            const std::array<float, ModulatorParams::numSources> sources {};
            engine->applyModulation (sources.data (), true);
            engine->noteOn ((int)note, true);

            for (int f = 1; f < (int)frameCount; ++f)
                for (int slice = 0; slice < VoiceSource::numSlices; ++slice)
                    engine->advanceSliceClock (engine->sliceCountdown);
            engine->setSliceObserver (nullptr, nullptr);

            recorder.out += "\n]}\n";
            result.ok = true;
            result.json = std::move (recorder.out);
        }
        catch (const BadCase& bad)
        {
            result.error = bad.message;
        }
        return result;
    }
} // namespace FrameDump
