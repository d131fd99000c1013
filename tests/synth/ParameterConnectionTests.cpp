/*
 * Checks that every engine parameter, set through the processor's parameter state, lands where the
 * engine reads it, and that a destroyed Synth leaves no callback behind. A table of Connection
 * rows pairs each parameter base name and scope with a probe, which reads the landed value from a
 * voice or the Synth, and an expected function, which turns the value the parameter delivers into
 * the engine's unit. The first test expands each base into one id per index, sets three normalised
 * values, compares probe against expected in each reached voice, checks that the other index stays
 * put, and then requires each non-tool processor parameter to have a row. The second test counts
 * callbacks before, during and after the life of a second Synth built on a processor's parameters.
 */
#include "core/CallbackParameter.h"
#include "synth/SynthTestRig.h"

#include <functional>
#include <set>

namespace
{
    // The value a parameter hands its callbacks: the item index of a choice, 0/1 of a switch, the
    // converted value of a number.
    template <typename Parameter> bool deliveredAs (juce::RangedAudioParameter* parameter, float& value)
    {
        // A dynamic_cast to one exact template instantiation yields null for any other, so each
        // call tests a single type; convert applied to get gives the value in the unit the
        // callbacks receive.
        if (auto* p = dynamic_cast<Parameter*> (parameter))
        {
            value = (float)p->convert (p->get ());
            return true;
        }
        return false;
    }

    float delivered (juce::RangedAudioParameter* parameter)
    {
        // Choices deliver their item index and switches 0 or 1, so both are read directly rather
        // than through convert.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            return (float)choice->getIndex ();
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
            return toggle->get () ? 1.0f : 0.0f;
        float value = 0.0f;
        // The eight instantiations cover both template flags of CallbackParameterFloat and
        // CallbackParameterInt; the chain stops at the first match, and value is only written by
        // the match.
        if (deliveredAs<CallbackParameterFloat<0, 0>> (parameter, value)
            || deliveredAs<CallbackParameterFloat<0, 1>> (parameter, value)
            || deliveredAs<CallbackParameterFloat<1, 0>> (parameter, value)
            || deliveredAs<CallbackParameterFloat<1, 1>> (parameter, value)
            || deliveredAs<CallbackParameterInt<0, 0>> (parameter, value)
            || deliveredAs<CallbackParameterInt<0, 1>> (parameter, value)
            || deliveredAs<CallbackParameterInt<1, 0>> (parameter, value)
            || deliveredAs<CallbackParameterInt<1, 1>> (parameter, value))
            return value;
        // Any other parameter type records a test failure but keeps the test running, with 0 as
        // the delivered value.
        ADD_FAILURE () << "unknown parameter type: " << parameter->getParameterID ();
        return 0.0f;
    }

    // The scope fixes how many indices a row expands into and which suffixes name them, through
    // suffixes below.
    enum class Scope
    {
        global,
        source,
        filter,
        modulator
    };

    // Where a parameter's value lands: in every voice (the probe reads voice `voice` for the
    // parameter's index), or in the Synth itself (voice is then unused).
    struct Connection
    {
        // Parameter id without its index suffix.
        const char* base;
        Scope scope;
        // False for rows that land in the Synth: the probe is then called once instead of once per
        // voice.
        bool inVoices;
        // Reads the landed value; index selects which source, filter or modulator of the voice is
        // read.
        std::function<float (Synth&, VoiceModule& voice, size_t index)> probe;
        // Defaults to identity, for parameters whose delivered value is stored unchanged.
        std::function<float (float delivered)> expected = [] (float v) { return v; };
    };

    using P = std::function<float (Synth&, VoiceModule&, size_t)>;

    // Each helper wraps a reader of one engine object into the common probe signature; source,
    // filter, lfo and env pick the object by index, while voice and synth ignore it.
    P source (std::function<float (VoiceSource&)> read)
    {
        return [read] (Synth&, VoiceModule& v, size_t i) { return read (v.sources[i]); };
    }
    P voice (std::function<float (VoiceModule&)> read)
    {
        return [read] (Synth&, VoiceModule& v, size_t) { return read (v); };
    }
    P filter (std::function<float (VoiceFilter&)> read)
    {
        return [read] (Synth&, VoiceModule& v, size_t i) { return read (v.filters[i]); };
    }
    P lfo (std::function<float (ModLFO&)> read)
    {
        return [read] (Synth&, VoiceModule& v, size_t i) { return read (v.modulators.lfo[i]); };
    }
    P env (std::function<float (ModEnv&)> read)
    {
        return [read] (Synth&, VoiceModule& v, size_t i) { return read (v.modulators.env[i]); };
    }
    P synth (std::function<float (Synth&)> read)
    {
        return [read] (Synth& s, VoiceModule&, size_t) { return read (s); };
    }

    // The expected delay comes from a standalone SmoothedDelay prepared with fixed arguments, so
    // the row compares the Synth's delay target with what that class itself computes for the
    // delivered spread instead of restating its formula.
    float spreadDelay (float spread)
    {
        SmoothedDelay reference;
        reference.prepare (48000.0, 45.0f);
        reference.setSpread (spread);
        return reference.getTargetDelay ();
    }

    // Same approach as spreadDelay: a standalone Saturator gives the amount expected for a
    // delivered drive value.
    float driveAmount (float drive)
    {
        Saturator reference;
        reference.prepare (48000.0, 2);
        reference.setDrive (drive);
        return reference.getAmount ();
    }

    // The table is built once in a function-local static and shared by every pass of the test; a
    // base may appear twice, as filterRoute_ and compressThreshold_ do, to check two effects of
    // one parameter.
    const std::vector<Connection>& connections ()
    {
        using S = Scope;
        // Worked conversions: activeVoices_ item 2 expects Synth::voiceCounts[2]; transpose_ 12
        // expects 12 / 96 + 0.5 = 0.625; compressThreshold_ -20 gives -0.75 * -20 = 15 and a
        // makeup of 10^(15/20) ≈ 5.623, while products at or below -100 give 0; waveStep_ 25
        // expects (25 - 1) / 24 = 1; the sync items divide by 23; mainGain_ is the length of the
        // left and right targets and mainPan_ their angle over pi/2, so full left gives 0;
        // filterRoute_ 0 expects both sources to send to filter B.
        static const std::vector<Connection> table {
            // Global.
            { "activeVoices_", S::global, false, synth ([] (Synth& s) { return (float)s.getVoiceCount (); }),
                [] (float v) { return (float)Synth::voiceCounts[(size_t)v]; } },
            { "portamento_", S::global, true, voice ([] (VoiceModule& v) { return v.portamento.load (); }) },
            { "mainGain_", S::global, false,
                synth ([] (Synth& s) { return std::hypot (s.getGainTargetL (), s.getGainTargetR ()); }) },
            { "mainPan_", S::global, false,
                synth ([] (Synth& s) { return std::atan2 (s.getGainTargetR (), s.getGainTargetL ()) / 1.5707964f; }) },
            { "stereoSpread_", S::global, false, synth ([] (Synth& s) { return s.getDelay ().getTargetDelay (); }),
                spreadDelay },
            { "distortion_", S::global, false, synth ([] (Synth& s) { return s.getSaturator ().getAmount (); }),
                driveAmount },
            { "filterRoute_", S::global, true, voice ([] (VoiceModule& v) { return (float)v.filterRoute.load (); }) },
            { "filterRoute_", S::global, true,
                voice ([] (VoiceModule& v) { return (float)(v.sources[0].sendBActive && v.sources[1].sendBActive); }),
                [] (float v) { return v == 0.0f ? 1.0f : 0.0f; } },
            { "entangleMode_", S::global, true, voice ([] (VoiceModule& v) { return (float)v.entangler.getMode (); }) },
            { "entangleContinuous_", S::global, true,
                voice ([] (VoiceModule& v) { return (float)v.entangler.isContinuous (); }) },
            { "entangleAngle_", S::global, true, voice ([] (VoiceModule& v) { return v.entangler.getAngleBase (); }) },
            { "entangleAB_", S::global, true, voice ([] (VoiceModule& v) { return v.entangler.getABBase (); }) },
            { "entangleBA_", S::global, true, voice ([] (VoiceModule& v) { return v.entangler.getBABase (); }) },

            // Per source.
            { "enabledSource_", S::source, true, source ([] (VoiceSource& s) { return (float)s.enabled; }) },
            { "transpose_", S::source, true, source ([] (VoiceSource& s) { return (float)s.pitchBase; }),
                [] (float v) { return v / 96.0f + 0.5f; } },
            { "fineTuning_", S::source, true, source ([] (VoiceSource& s) { return (float)s.fineTune; }) },
            { "valueMode_", S::source, true, source ([] (VoiceSource& s) { return (float)s.valueMode; }) },
            { "combinedMode_", S::source, true, source ([] (VoiceSource& s) { return (float)s.combinedMode; }) },
            { "absValues_", S::source, true, source ([] (VoiceSource& s) { return (float)s.absValues; }) },
            { "bandlimit_", S::source, true, source ([] (VoiceSource& s) { return (float)s.bandlimit; }) },
            { "useImaginary_", S::source, true, source ([] (VoiceSource& s) { return (float)s.useImaginary; }) },
            { "stereoPlanes_", S::source, true, source ([] (VoiceSource& s) { return (float)s.stereoPlanes; }) },
            { "collapseMode_", S::source, true, source ([] (VoiceSource& s) { return (float)s.collapseMode; }) },
            { "collapseShape_", S::source, true, source ([] (VoiceSource& s) { return (float)s.collapseShape; }) },
            { "simSpeed_", S::source, true, source ([] (VoiceSource& s) { return (float)s.speedBase; }) },
            { "linkSpeed_", S::source, true, source ([] (VoiceSource& s) { return (float)s.linkSpeed; }) },
            { "simReverse_", S::source, true, source ([] (VoiceSource& s) { return (float)s.simReverse; }) },
            { "simFramerate_", S::source, true, source ([] (VoiceSource& s) { return (float)s.resolution; }) },
            { "kineticStrength_", S::source, true, source ([] (VoiceSource& s) { return (float)s.kineticBase; }) },
            { "potentialStrength_", S::source, true, source ([] (VoiceSource& s) { return (float)s.potentialBase; }) },
            { "ampMode_", S::source, true, source ([] (VoiceSource& s) { return (float)s.clipMode; }) },
            { "compressThreshold_", S::source, true,
                source ([] (VoiceSource& s) { return (float)s.compressThreshold; }) },
            { "compressThreshold_", S::source, true, source ([] (VoiceSource& s) { return (float)s.compressMakeup; }),
                [] (float v) { return -0.75f * v > -100.0f ? std::pow (10.0f, -0.75f * v / 20.0f) : 0.0f; } },
            { "preGain_", S::source, true, source ([] (VoiceSource& s) { return (float)s.preGainBase; }) },
            { "postGain_", S::source, true, source ([] (VoiceSource& s) { return (float)s.postGain; }) },
            { "waveSmooth_", S::source, true, source ([] (VoiceSource& s) { return (float)s.smoothBase; }) },
            { "waveStretch_", S::source, true, source ([] (VoiceSource& s) { return (float)s.stretchBase; }) },
            { "waveWarp_", S::source, true, source ([] (VoiceSource& s) { return (float)s.warpBase; }) },
            { "fmDepth_", S::source, true, source ([] (VoiceSource& s) { return (float)s.fmDepthBase; }) },
            { "fmRatio_", S::source, true, source ([] (VoiceSource& s) { return (float)s.fmRatioBase; }) },
            { "peakWidth_", S::source, true, source ([] (VoiceSource& s) { return (float)s.widthBase; }) },
            { "waveStep_", S::source, true, source ([] (VoiceSource& s) { return (float)s.stepsBase; }),
                [] (float v) { return (v - 1.0f) / 24.0f; } },
            { "edgeFade_", S::source, true, source ([] (VoiceSource& s) { return (float)s.edgeFade; }),
                [] (float v) { return std::trunc (v); } },
            { "edgeMode_", S::source, true, source ([] (VoiceSource& s) { return (float)s.edgeMode; }) },
            { "flipEdges_", S::source, true, source ([] (VoiceSource& s) { return (float)s.flipEdges; }) },
            { "dirtyEdges_", S::source, true, source ([] (VoiceSource& s) { return (float)s.noisyEdges; }) },
            { "legatoReinit_", S::source, true, source ([] (VoiceSource& s) { return (float)s.legatoReinit; }) },
            { "autoReinit_", S::source, true, source ([] (VoiceSource& s) { return (float)s.autoReinit; }) },
            { "autoReinitSync_", S::source, true, source ([] (VoiceSource& s) { return (float)s.autoReinitSync; }) },
            { "autoReinitTimeMs_", S::source, true,
                source ([] (VoiceSource& s) { return (float)s.autoReinitTimeBase; }) },
            { "autoReinitTimeSync_", S::source, true,
                source ([] (VoiceSource& s) { return (float)s.autoReinitSyncBase; }),
                [] (float v) { return v / 23.0f; } },
            { "waveDamp_", S::source, true, source ([] (VoiceSource& s) { return (float)s.waveDamp; }) },
            { "gain_", S::source, true, source ([] (VoiceSource& s) { return (float)s.gainBase; }) },
            { "pan_", S::source, true, source ([] (VoiceSource& s) { return (float)s.panBase; }) },
            { "toFilterA_", S::source, true, source ([] (VoiceSource& s) { return (float)s.sendA; }) },
            { "toFilterB_", S::source, true, source ([] (VoiceSource& s) { return (float)s.sendB; }) },
            { "ampEnvA_", S::source, true, source ([] (VoiceSource& s) { return (float)s.envAttack; }) },
            { "ampEnvD_", S::source, true, source ([] (VoiceSource& s) { return (float)s.envDecay; }) },
            { "ampEnvS_", S::source, true, source ([] (VoiceSource& s) { return (float)s.envSustain; }) },
            { "ampEnvR_", S::source, true, source ([] (VoiceSource& s) { return (float)s.envRelease; }) },

            // Per filter.
            { "filterEnabled_", S::filter, true, filter ([] (VoiceFilter& f) { return (float)f.isEnabled (); }) },
            { "shapeMode_", S::filter, true, filter ([] (VoiceFilter& f) { return (float)f.getType (); }) },
            { "cutoff_", S::filter, true, filter ([] (VoiceFilter& f) { return f.getCutoffBase (); }) },
            { "q_", S::filter, true, filter ([] (VoiceFilter& f) { return f.getQBase (); }) },

            // Per modulator.
            { "lfoMode_", S::modulator, true, lfo ([] (ModLFO& l) { return (float)l.getShape (); }) },
            { "lfoSync_", S::modulator, true, lfo ([] (ModLFO& l) { return (float)l.isSynced (); }) },
            { "lfoFreqHz_", S::modulator, true, lfo ([] (ModLFO& l) { return l.getFreeBase (); }) },
            { "lfoFreqSync_", S::modulator, true, lfo ([] (ModLFO& l) { return l.getSyncBase (); }),
                [] (float v) { return v / 23.0f; } },
            { "lfoRetrig_", S::modulator, true, lfo ([] (ModLFO& l) { return (float)l.isRetriggerOn (); }) },
            { "lfoPhaseOffset_", S::modulator, true, lfo ([] (ModLFO& l) { return l.getPhaseOffset (); }) },
            { "envLegato_", S::modulator, true, env ([] (ModEnv& e) { return (float)e.isLegato (); }) },
            { "envAttack_", S::modulator, true, env ([] (ModEnv& e) { return e.getAttack (); }) },
            { "envDecay_", S::modulator, true, env ([] (ModEnv& e) { return e.getDecay (); }) },
            { "envSustain_", S::modulator, true, env ([] (ModEnv& e) { return e.getSustain (); }) },
            { "envRelease_", S::modulator, true, env ([] (ModEnv& e) { return e.getRelease (); }) },
            { "envReps_", S::modulator, true, env ([] (ModEnv& e) { return (float)e.getRepetitions (); }) },
        };
        return table;
    }

    // Global parameters get one empty suffix, so their id equals the base and the index loop runs
    // once; every other scope has two indices, 0 and 1.
    std::vector<juce::String> suffixes (Scope scope)
    {
        switch (scope)
        {
        case Scope::source:
            return { "I", "II" };
        case Scope::filter:
            return { "A", "B" };
        case Scope::modulator:
            return { "1", "2" };
        case Scope::global:
            break;
        }
        return { "" };
    }

    // Parameters of the editing and drawing tools, and the edit counter: no engine callback.
    bool isToolParameter (const juce::String& id)
    {
        // Matching is by prefix, so every indexed variant of these bases is excluded too.
        static const juce::StringArray toolBases { "autoSaveEdits_", "editInitOnly_", "eraseMode_", "extDraw_",
            "extDrawX_", "extDrawY_", "iPhaseDraw_", "iPhaseParticle_", "iPhaseWave_", "particleMode_",
            "potentialMode_", "velocityParticle_", "waveFile_", "widthParticle_", "widthWave_" };
        // Ids starting with "pot" are tools except potentialStrength_, which is an engine
        // parameter with its own table row.
        if (id == "editRevision" || (id.startsWith ("pot") && !id.startsWith ("potentialStrength_")))
            return true;
        for (const auto& base : toolBases)
            if (id.startsWith (base))
                return true;
        return false;
    }
}

// Every engine parameter, each of its indices, three values: the delivered value reaches all sixteen
// voices (or the Synth's own field), converted as the engine needs it, and leaves the object of the
// other index alone.
TEST (ParameterConnections, EveryEngineParameterReachesItsTarget)
{
    SynthRig rig;
    auto& synth = rig.synth ();
    // Collects every id built from the table, for the coverage check at the end.
    std::set<juce::String> covered;

    for (const auto& connection : connections ())
    {
        const auto indexSuffixes = suffixes (connection.scope);
        for (size_t index = 0; index < indexSuffixes.size (); ++index)
        {
            const auto id = juce::String (connection.base) + indexSuffixes[index];
            covered.insert (id);
            // ASSERT ends the test at the first id the state does not know, since the steps below
            // would dereference it.
            auto* parameter = rig.params ().state ().getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;

            // Maps index 0 to 1 and 1 to 0; for global rows it is computed but unused, because
            // otherBefore then stays empty.
            const auto other = 1 - index;
            std::vector<float> otherBefore;
            // The other index is recorded before any value is set, so changes from all three
            // settings are caught.
            if (indexSuffixes.size () == 2)
                for (int v = 0; v < Synth::numVoices; ++v)
                    otherBefore.push_back (connection.probe (synth, rig.voice (v), other));

            // The two ends of the range plus one interior value.
            for (const float normalised : { 0.0f, 1.0f, 0.37f })
            {
                // The probe reads right after this call, so the test relies on callbacks
                // delivering the value within it.
                parameter->setValueNotifyingHost (normalised);
                // The expected value is derived from the parameter's own stored value, not from
                // the normalised input, so any snapping of choice and integer parameters is
                // already included.
                const auto expected = connection.expected (delivered (parameter));
                // Relative tolerance with a floor: 1e-5 for values up to 1 in magnitude, otherwise
                // scaled, e.g. 0.002 for an expected 200.
                const auto tolerance = 1.0e-5f * std::max (1.0f, std::abs (expected));
                // Synth-only rows are probed once; voice 0 is passed but not read.
                const int reached = connection.inVoices ? Synth::numVoices : 1;
                for (int v = 0; v < reached; ++v)
                    EXPECT_NEAR (connection.probe (synth, rig.voice (v), index), expected, tolerance)
                        << id << " = " << normalised << ", voice " << v;
            }

            // Exact equality: the other index must be bit-for-bit unchanged after all three
            // settings.
            for (size_t v = 0; v < otherBefore.size (); ++v)
                EXPECT_EQ (connection.probe (synth, rig.voice ((int)v), other), otherBefore[v])
                    << id << " touched index " << other << " of voice " << v;
        }
    }

    // Parameters without an id cannot be matched and are skipped; since covered is a set, a count
    // of 1 just means the id has a row.
    for (auto* parameter : rig.processor.getParameters ())
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            if (!isToolParameter (withId->getParameterID ()))
            {
                EXPECT_EQ (covered.count (withId->getParameterID ()), 1u)
                    << withId->getParameterID () << " has no row in the table";
            }
        }
    }
}

// A Synth that goes leaves no callback of its own in any parameter: the list parameters lose theirs,
// the single ones are emptied, and changing a value afterwards reaches nothing.
TEST (ParameterConnections, DestroyedSynthLeavesNoCallbackBehind)
{
    QuiravelmontAudioProcessor processor;
    auto& handles = processor.getParams ().handles;
    // The counts are taken before the second Synth exists, so any difference below comes from it
    // alone.
    const auto listenersBefore = handles.filterRoute_->getNumCallbacks ();
    const auto sourceListenersBefore = handles.sources[1].waveStep_->getNumCallbacks ();

    {
        // The second Synth adds one callback to each list parameter and fills the single callback
        // slot of parameters such as activeVoices_.
        Synth second (processor.getParams ());
        EXPECT_EQ (handles.filterRoute_->getNumCallbacks (), listenersBefore + 1);
        EXPECT_TRUE (handles.activeVoices_->hasCallback ());
    }

    // List parameters return to their earlier counts once the Synth goes out of scope.
    EXPECT_EQ (handles.filterRoute_->getNumCallbacks (), listenersBefore);
    EXPECT_EQ (handles.sources[1].waveStep_->getNumCallbacks (), sourceListenersBefore);
    // The single slots are left empty after the second Synth is destroyed, not handed back to any
    // earlier holder.
    EXPECT_FALSE (handles.activeVoices_->hasCallback ());
    EXPECT_FALSE (handles.sources[0].transpose_->hasCallback ());
    EXPECT_FALSE (handles.filters[1].q_->hasCallback ());
    EXPECT_FALSE (handles.modulators.envelopes[1].reps->hasCallback ());

    // No expectation follows: setting a value with the slots empty must run without reaching the
    // destroyed Synth.
    auto* transpose = processor.getParams ().state ().getParameter ("transpose_I");
    transpose->setValueNotifyingHost (0.9f);
}
