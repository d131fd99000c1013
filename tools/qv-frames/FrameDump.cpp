/*
 * Runs one JSON case through an EngineRig and returns the frames that source 0 computes, as JSON
 * text or a one-line error. run checks every field and throws BadCase on the first problem. It
 * then sets the rig's parameters, initial wave and potentials, hooks Recorder::observe into source
 * 0 of every voice, plays the note and renders in fixed chunks until enough frames are written.
 * Recorder keeps the wave after slice 6 and the left frame from slice 18, and appends one JSON
 * object at slice 19, so each output frame needs those three slices in that order. Every
 * validation failure ends in run's single catch as Result::error.
 */
#include "FrameDump.h"

#include "EngineRig.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
    // Carries an error message from any helper up to run's catch; it is the only exception type
    // caught there.
    struct BadCase
    {
        juce::String message;
    };

    // Returns a reference into the object's property set; throws when object is not a JSON object
    // or lacks key, so callers can chain further checks on the result.
    const juce::var& require (const juce::var& object, const char* key)
    {
        if (!object.isObject () || !object.getDynamicObject ()->hasProperty (key))
            throw BadCase { juce::String ("missing key \"") + key + "\"" };
        return object.getDynamicObject ()->getProperty (key);
    }

    // Booleans count as numbers (true reads 1, false 0); strings, arrays, objects and null are
    // rejected, and so are non-finite values. what names the value in the message.
    double number (const juce::var& v, const juce::String& what)
    {
        if (!(v.isInt () || v.isInt64 () || v.isDouble () || v.isBool ()))
            throw BadCase { what + " is not a number" };
        const auto x = (double)v;
        if (!std::isfinite (x))
            throw BadCase { what + " is not a finite number" };
        return x;
    }

    // Requires exactly waveSize elements, each passing number(); an element error names its index,
    // e.g. initial_re[7] is not a number. Values are narrowed to float.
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

    // Builds one output frame per pass over the slices and appends it to out. wanted caps the
    // frames written; slicesSeen counts every slice reported, even after the cap, which run uses
    // to notice a source that has stopped running.
    struct Recorder
    {
        WaveFrame re, im, frame;
        std::string out;
        int wanted = 0, written = 0, slicesSeen = 0;

        // Static so it fits a plain function-pointer-plus-context observer; context is the
        // Recorder handed to setSliceObserver.
        static void observe (void* context, const VoiceSource& source, int slice)
        {
            auto& self = *static_cast<Recorder*> (context);
            ++self.slicesSeen;
            // Once wanted frames exist, later slices are only counted, so extra slices in the last
            // render chunk leave out untouched.
            if (self.written >= self.wanted)
                return;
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
                // Slice 19 closes the frame: it emits re and im from slice 6 and frame from slice
                // 18 of the same pass.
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
                // JSON has no NaN or infinity, so such samples become null; %.9g keeps 9
                // significant digits. The 32-char buffer fits the ", " separator plus the longest
                // %.9g form.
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
            // The first frame gets no leading comma, so the array stays valid JSON; each frame
            // starts its own line.
            out += written == 0 ? "\n  {" : ",\n  {";
            ++written;
            writeArray ("re", re);
            out += ", ";
            writeArray ("im", im);
            out += ", ";
            writeArray ("frame", frame);
            out += "}";
        }
    };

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
            // Only the first line of the parser's message is kept, so Result::error stays one
            // line.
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
            // Zero frames is allowed: the render loop never runs and the answer is an empty frames
            // array. Fractions fail, e.g. 2.5 differs from its floor 2.
            if (frameCount < 0 || frameCount != std::floor (frameCount) || frameCount > 100000)
                throw BadCase { "n_frames must be a whole number 0..100000" };
            // number already rejected NaN, so this rejects exactly zero and negative rates.
            if (!(sampleRate > 0.0))
                throw BadCase { "sample_rate must be positive" };

            if (note < 0 || note > 127 || note != std::floor (note))
                throw BadCase { "note must be a whole number 0..127" };

            std::vector<std::pair<int, int>> placed;
            for (int m = 0; m < potentials->size (); ++m)
            {
                const auto* entry = (*potentials)[m].getArray ();
                if (entry == nullptr || entry->size () != 2)
                    throw BadCase { "each potential must be [position, type]" };
                const auto position = number ((*entry)[0], "potential position");
                const auto type = number ((*entry)[1], "potential type");
                // Position and type are range-checked but not tested for whole numbers; the int
                // cast below truncates, e.g. [3.7, 2] places type 2 at position 3.
                if (position < 0 || position >= waveSize || type < 0 || type > 11)
                    throw BadCase { "potential position must be 0..511 and type 0..11" };
                placed.emplace_back ((int)position, (int)type);
            }

            // Parameters are applied first, then source 0's initial wave and potentials, all
            // before the note starts.
            EngineRig rig (sampleRate);
            for (const auto& property : params.getDynamicObject ()->getProperties ())
            {
                const auto id = property.name.toString ();
                // A false return from rig.set means the ID is unknown; the value goes in as a
                // float in the parameter's own units.
                if (!rig.set (id, (float)number (property.value, "parameter " + id)))
                    throw BadCase { "unknown parameter ID \"" + id + "\"" };
            }
            rig.setInitialWave (0, initialRe.data (), initialIm.data ());
            rig.placePotentials (0, placed);

            Recorder recorder;
            recorder.wanted = (int)frameCount;
            recorder.out = "{\"frames\": [";
            // The observer sits on source 0 of every voice, so slices are reported whichever voice
            // the note is given to.
            for (int v = 0; v < Synth::numVoices; ++v)
                rig.source (v, 0).setSliceObserver (&Recorder::observe, &recorder);

            // The note starts an idle engine, which computes frame 0 at once; the render loop then runs
            // one slice every so many samples. A source that does not sound (switched off) runs no
            // slices at all, which ends the dump with an error.
            rig.playNote ((int)note);
            // Chunk size is ceil(sampleRate / 1000) samples times numSlices, plus one: at 48000 Hz
            // that is 48·numSlices + 1, and at 44100 Hz ceil gives 45 per slice.
            const auto samplesPerFrame = (int)std::ceil (sampleRate / 1000.0) * VoiceSource::numSlices + 1;
            while (recorder.written < recorder.wanted)
            {
                const auto before = recorder.slicesSeen;
                rig.render (samplesPerFrame);
                // A chunk that ran no slice means the source will not advance, so the loop stops
                // with an error instead of spinning forever.
                if (recorder.slicesSeen == before)
                    throw BadCase { "source I runs no slices (is it switched off?)" };
            }
            // Detaching leaves no source holding a pointer to the local recorder once run returns.
            for (int v = 0; v < Synth::numVoices; ++v)
                rig.source (v, 0).setSliceObserver (nullptr, nullptr);

            recorder.out += "\n]}\n";
            result.ok = true;
            result.json = std::move (recorder.out);
        }
        catch (const BadCase& bad)
        {
            // Any BadCase leaves ok false and json empty.
            result.error = bad.message;
        }
        return result;
    }
} // namespace FrameDump
