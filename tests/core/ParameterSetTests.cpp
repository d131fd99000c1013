/*
 * Checks the plug-in's parameters against the hand-written Expected table, and checks the order
 * and values that the parameter callbacks deliver. kindOf identifies a parameter's concrete class
 * by trying dynamic_cast against each callback class. DeliveryRecorder installs a recording
 * callback on each parameter it listens to and logs each delivery as an identifier and a value.
 * StandaloneSet builds the parameter list and handles without a processor, while other tests use a
 * full QuiravelmontAudioProcessor to save and load state. The tests cover the host list, handle
 * slots, value texts and converted values, typed text, refresh order after a state load, a single
 * source push, the modulator refresh and the OptionLists lists.
 */
#include "ParameterSetExpected.h"

#include "core/OptionLists.h"
#include "core/ParameterSet.h"
#include "core/QuiravelmontAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
    using Expected::Kind;

    // Reports whether `p` is a `Parameter` or derives from it.
    template <typename Parameter>
    bool is (juce::AudioProcessorParameter* p)
    {
        return dynamic_cast<Parameter*> (p) != nullptr;
    }

    // Tries the callback classes in turn and returns the first match, checking the framework
    // integer last. An unrecognised class gives nullopt, so the comparison with row.kind fails
    // instead of crashing.
    std::optional<Kind> kindOf (juce::AudioProcessorParameter* p)
    {
        if (is<CallbackParameterFloat<0, 0>> (p)) return Kind::float00;
        if (is<CallbackParameterFloat<0, 1>> (p)) return Kind::float01;
        if (is<CallbackParameterFloat<1, 0>> (p)) return Kind::float10;
        if (is<CallbackParameterFloat<1, 1>> (p)) return Kind::float11;
        if (is<CallbackParameterInt<0, 0>> (p)) return Kind::int00;
        if (is<CallbackParameterInt<1, 1>> (p)) return Kind::int11;
        if (is<CallbackParameterChoice<0>> (p)) return Kind::choice0;
        if (is<CallbackParameterChoice<1>> (p)) return Kind::choice1;
        if (is<CallbackParameterBool<0>> (p)) return Kind::bool0;
        if (is<CallbackParameterBool<1>> (p)) return Kind::bool1;
        if (is<juce::AudioParameterInt> (p)) return Kind::plainInt;
        return std::nullopt;
    }

    // Records every delivery of the parameters it listens to, as (identifier, delivered value).
    // Single callbacks are replaced; list callbacks are added and removed again on destruction.
    class DeliveryRecorder
    {
    public:
        // One callback invocation. The value is converted to double whatever type the parameter
        // class delivers.
        struct Delivery
        {
            std::string id;
            double value;
        };

        // Runs the removal function returned by each addCallback, so list callbacks that capture
        // this recorder are gone before it is destroyed.
        ~DeliveryRecorder()
        {
            for (auto& unsubscribe : unsubscribes)
                unsubscribe();
        }

        // The || chain stops at the first class that matches; each class is paired with its list
        // flag. It returns false when the parameter is none of these classes, as with the plain
        // integer editRevision, which listenToEverything skips.
        bool listenTo (juce::RangedAudioParameter* p)
        {
            return attach<CallbackParameterFloat<0, 0>, 0> (p) || attach<CallbackParameterFloat<0, 1>, 0> (p)
                || attach<CallbackParameterFloat<1, 0>, 1> (p) || attach<CallbackParameterFloat<1, 1>, 1> (p)
                || attach<CallbackParameterInt<0, 0>, 0> (p) || attach<CallbackParameterInt<1, 1>, 1> (p)
                || attach<CallbackParameterChoice<0>, 0> (p) || attach<CallbackParameterChoice<1>, 1> (p)
                || attach<CallbackParameterBool<0>, 0> (p) || attach<CallbackParameterBool<1>, 1> (p);
        }

        // Identifiers in delivery order, with repeats kept, so tests can compare whole sequences.
        std::vector<std::string> ids() const
        {
            std::vector<std::string> result;
            for (const auto& d : deliveries)
                result.push_back (d.id);
            return result;
        }

        // Public, so tests can read delivered values directly.
        std::vector<Delivery> deliveries;

    private:
        // useList selects at compile time between adding to a callback list and replacing the
        // single callback.
        template <typename Parameter, int useList>
        bool attach (juce::RangedAudioParameter* p)
        {
            auto* typed = dynamic_cast<Parameter*> (p);
            if (typed == nullptr)
                return false;

            // The identifier is copied when attaching. The generic lambda accepts whatever value
            // type the class passes and records it as a double.
            auto record = [this, id = p->getParameterID().toStdString()] (auto value) {
                deliveries.push_back ({ id, (double) value });
            };
            // With if constexpr, only the branch valid for this class is compiled. addCallback
            // returns a removal function, which the destructor calls.
            if constexpr (useList == 1)
                unsubscribes.push_back (typed->addCallback (record));
            else
                typed->setCallback (record);
            return true;
        }

        std::vector<std::function<void()>> unsubscribes;
    };

    // The parameter set on its own, without a processor around it.
    struct StandaloneSet
    {
        // Creates the main parameters first and then the modulator parameters, appending both to
        // one list. The result has 190 entries, one fewer than the processor exposes.
        StandaloneSet()
        {
            ParameterSet::createParameters (handles, parameters);
            ParameterSet::createModulatorParameters (handles.modulators, parameters);
        }

        // Linear search by identifier that returns nullptr when absent. Callers assert on that
        // before using the pointer.
        juce::RangedAudioParameter* find (const std::string& id) const
        {
            for (auto& p : parameters)
                if (p->getParameterID().toStdString() == id)
                    return p.get();
            return nullptr;
        }

        ParameterHandles handles;
        ParameterSet::ParameterList parameters;
    };

    // Copies the choice texts to std::string so they can be compared directly with
    // Expected::Items.
    std::vector<std::string> itemsOf (const juce::AudioParameterChoice& choice)
    {
        std::vector<std::string> items;
        for (const auto& item : choice.choices)
            items.push_back (item.toStdString());
        return items;
    }
}

//==============================================================================
// The whole list as the host sees it, compared field by field with the hand-written table.
TEST (ParameterSet, EveryParameterMatchesTheExpectedTableInTheHostsOrder)
{
    // A full processor is used so the list is exactly what the host receives, in its order.
    QuiravelmontAudioProcessor processor;
    const auto& actual = processor.getParameters();
    const auto expected = Expected::allParameters();
    // Both sizes are asserted before the loop, so indexing can never run past either list.
    ASSERT_EQ (expected.size(), 191u);
    ASSERT_EQ (actual.size(), 191);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& row = expected[i];
        // A parameter that is not ranged ends this test at its position, because its range could
        // not be read.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (actual[(int) i]);
        ASSERT_NE (p, nullptr) << "position " << i + 1;
        // Failures below are labelled with the 1-based position and the expected identifier.
        SCOPED_TRACE ("position " + std::to_string (i + 1) + ", " + row.id);

        EXPECT_EQ (p->getParameterID().toStdString(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        // 1024 is large enough that no name is truncated.
        EXPECT_EQ (p->getName (1024).toStdString(), row.name);
        EXPECT_EQ (kindOf (p), row.kind);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, (float) row.minimum);
        EXPECT_FLOAT_EQ (range.end, (float) row.maximum);
        EXPECT_FLOAT_EQ (range.interval, (float) row.step);
        // The skew must be exactly 1, so any non-linear mapping must be in the texts and
        // converters, not in the range.
        EXPECT_EQ (range.skew, 1.0f);
        // Compared in raw units. For example, mainGain_ over -70 to 10 stores the normalised value
        // (-12 + 70) / 80 = 0.725, which converts back to -12.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1e-6);
        // The text at the normalised default must match the table's default text.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 1024).toStdString(), row.defaultText);

        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        // The item lists are compared in order. A non-choice parameter fails if its table row has
        // items.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
        {
            ASSERT_NE (row.items, nullptr);
            EXPECT_EQ (itemsOf (*choice), *row.items);
        }
        else
        {
            EXPECT_EQ (row.items, nullptr);
        }
    }
}

// The slots must point at the parameters of their own name: the cursor tools, the source model and
// the synthesizer reach every parameter through them.
TEST (ParameterSet, HandleSlotsHoldTheirOwnParameters)
{
    // Without a processor the list holds 190 entries.
    StandaloneSet set;
    ASSERT_EQ (set.parameters.size(), 190u);
    const auto& h = set.handles;

    // Each pair matches a handle slot with the identifier it must hold. sources[0] is "I",
    // filters[1] is "B", and lfos[1] and envelopes[1] belong to modulator 2.
    const std::pair<juce::RangedAudioParameter*, const char*> samples[] = {
        { h.activeVoices_, "activeVoices_" },         { h.entangleBA_, "entangleBA_" },
        { h.sources[0].editInitOnly_, "editInitOnly_I" }, { h.sources[1].extDrawX_, "extDrawX_II" },
        { h.sources[1].extDrawY_, "extDrawY_II" },    { h.sources[0].iPhaseWave_, "iPhaseWave_I" },
        { h.sources[1].enabledSource_, "enabledSource_II" }, { h.sources[0].ampEnvR_, "ampEnvR_I" },
        { h.filters[1].q_, "q_B" },                    { h.filters[0].filterEnabled_, "filterEnabled_A" },
        { h.modulators.lfos[1].retrig, "lfoRetrig_2" }, { h.modulators.lfos[0].sync, "lfoSync_1" },
        { h.modulators.envelopes[1].reps, "envReps_2" }, { h.modulators.envelopes[0].attack, "envAttack_1" },
    };
    // Compares pointers, so the slot must be the very object in the list, not merely one with an
    // equal value.
    for (const auto& [parameter, id] : samples)
        EXPECT_EQ (parameter, set.find (id)) << id;

    // The strengths in the order of the potential kinds, each slot on its own parameter.
    const char* strengthIds[] = { "potBarrierStrength_II", "potTrapStrength_II",  "potLatticeFreq_II",
                                  "potWellDepth_II",       "potLensStrength_II",  "potGratingDepth_II",
                                  "potPlateHeight_II",     "potSlopeStrength_II", "potPrismStrength_II",
                                  "potAxiconStrength_II",  "potCubicStrength_II", "potChirpRate_II" };
    // The slots follow the order of Expected::potentials. For example, index 2 (Lattice) must be
    // potLatticeFreq_II.
    const auto strengths = h.sources[1].potentialStrengths();
    for (size_t k = 0; k < strengths.size(); ++k)
        EXPECT_EQ (strengths[k], set.find (strengthIds[k])) << strengthIds[k];
}

// Until an owner installs its own, a single callback does nothing and a single choice has none, so
// every parameter can change before the engine, the source models or the tools exist.
TEST (ParameterSet, FreshParametersAcceptChangesWithoutOwners)
{
    StandaloneSet set;
    for (auto& p : set.parameters)
    {
        // Drives every parameter to both ends of its range. The test passes only if no change
        // fails while no engine, model or tool has installed a callback.
        p->setValueNotifyingHost (1.0f);
        p->setValueNotifyingHost (0.0f);
    }
    // Before any owner exists, these single callbacks are empty and the potentialMode_ list is
    // empty. extDrawX_ already has a callback from creation.
    EXPECT_FALSE (set.handles.sources[0].particleMode_->hasCallback());
    EXPECT_FALSE (set.handles.sources[1].waveFile_->hasCallback());
    EXPECT_TRUE (set.handles.sources[0].extDrawX_->hasCallback());
    EXPECT_EQ (set.handles.sources[0].potentialMode_->getNumCallbacks(), 0u);
    // Both refreshes must also run through every parameter without owners.
    ParameterSet::refreshParameterCallbacks (set.handles);
    ParameterSet::refreshModulatorParameterCallbacks (set.handles.modulators);
}

//==============================================================================
// Value texts and what the callbacks receive, at the ends of each range, the default and a middle
// value. A delivered value of NaN means the callbacks receive the raw value itself.
TEST (ParameterSet, ValueTextsAndConvertersAtTheirEdges)
{
    // One check: the raw value to set, the text it must show, and the value callbacks must
    // receive.
    struct Case
    {
        const char* id;
        double raw;
        const char* text;
        double delivered = NAN;
    };
    // -70 dB as a linear gain: 10^(-70 / 20) = 10^-3.5, about 0.000316.
    const double minus70dB = std::pow (10.0, -3.5);
    const Case cases[] = {
        { "activeVoices_", 0, "Mono" },
        { "activeVoices_", 6, "16" },
        { "portamento_", 0, "0.0 ms", 0 },
        { "portamento_", 0.5, "625.0 ms", 0.625 },
        { "portamento_", 0.58, "975.6 ms", 0.97556 },
        { "portamento_", 0.585, "1.0 s", 1.001008 },
        { "portamento_", 1, "5.0 s", 5 },
        { "mainGain_", -70, "-70.0 dB", minus70dB },
        { "mainGain_", -12, "-12.0 dB", 0.251189 },
        { "mainGain_", 0, "0.0 dB", 1 },
        { "mainGain_", 10, "10.0 dB", 3.162278 },
        { "mainPan_", 0, "100.0 L" },
        { "mainPan_", 0.25, "50.0 L" },
        { "mainPan_", 0.5, "0.0 C" },
        { "mainPan_", 1, "100.0 R" },
        { "stereoSpread_", 1, "100.0%" },
        { "distortion_", 0.5, "50.0%" },
        { "filterRoute_", 1, "S" },
        { "entangleMode_", 2, "Cross" },
        { "entangleContinuous_", 0, "Off" },
        { "entangleAngle_", 0, "0.0\u00b0" },
        { "entangleAngle_", 0.125, "1.0\u00b0" },
        { "entangleAngle_", 0.5, "180.0\u00b0" },
        { "entangleAngle_", 1, "360.0\u00b0" },
        { "entangleAB_", 0, "-100.0%" },
        { "entangleAB_", 0.25, "-12.5%" },
        { "entangleAB_", 0.5, "0.0%" },
        { "entangleBA_", 0.75, "12.5%" },
        { "entangleBA_", 1, "100.0%" },
        { "cutoff_A", 0, "20.0 Hz" },
        { "cutoff_A", 0.5, "632.5 Hz" },
        { "cutoff_B", 1, "20000.0 Hz" },
        { "q_A", 0, "0.0" },
        { "q_A", 0.3148, "0.8" },
        { "q_B", 1, "25.0" },
        { "shapeMode_B", 10, "Bell" },

        { "editInitOnly_I", 1, "Init" },
        { "editInitOnly_I", 0, "All" },
        { "velocityParticle_I", -1, "-100%" },
        { "velocityParticle_I", 0, "0%" },
        { "velocityParticle_I", 0.3, "30%" },
        { "velocityParticle_II", 1, "100%" },
        { "widthParticle_I", 0.1, "0%", 0.003 },
        { "widthParticle_I", 0.41, "5%", 0.05043 },
        { "widthParticle_I", 1, "30%", 0.3 },
        { "iPhaseParticle_I", 90, "90\u00b0" },
        { "iPhaseParticle_I", 360, "360\u00b0" },
        { "potentialMode_I", 11, "Chirped Grating (CG)" },
        { "potBarrierStrength_I", 0.5, "50%" },
        { "potBarrierStrength_I", 1, "100%" },
        { "potLatticeFreq_II", 0, "0.0 Hz" },
        { "potLatticeFreq_II", 0.25, "2.0 Hz" },
        { "potLatticeFreq_II", 1, "31.4 Hz" },
        { "potChirpRate_I", 0.2, "20 %" },
        { "potChirpRate_I", 1, "100 %" },
        { "iPhaseDraw_I", 0.25, "90\u00b0" },
        { "iPhaseDraw_I", 1, "360\u00b0" },
        { "extDrawX_I", 0, "0.0" },
        { "extDrawY_I", 0.26, "0.3" },
        { "extDrawY_I", 1, "1.0" },
        { "waveFile_I", 0, "Choir" },
        { "waveFile_I", 17, "Sine" },
        { "waveFile_II", 23, "Wavy Ramp" },
        { "widthWave_I", 0.1, "10%" },

        { "transpose_I", -48, "-48 st" },
        { "transpose_I", 0, "+0 st" },
        { "transpose_I", 12, "+12 st" },
        { "transpose_II", 48, "+48 st" },
        { "fineTuning_I", -1, "-1.00" },
        { "fineTuning_I", 0, "0.00" },
        { "fineTuning_I", 0.5, "0.50" },
        { "combinedMode_I", 3, "r\u2071" },
        { "combinedMode_I", 4, "logi r " },
        { "kineticStrength_I", 0, "0%", 0 },
        { "kineticStrength_I", 0.5, "100%", 1 },
        { "kineticStrength_I", 0.75, "338%", 3.375 }, // 337.5 goes to the even neighbour
        { "kineticStrength_I", 1, "800%", 8 },
        { "potentialStrength_II", 0.2, "6%", 0.064 },
        { "compressThreshold_I", -70, "-70.0 dB" },
        { "compressThreshold_I", 0, "0.0 dB" },
        { "preGain_I", 0, "-70.0 dB" },
        { "preGain_I", 0.7, "0.0 dB" },
        { "preGain_I", 1, "30.0 dB" },
        { "postGain_I", -70, "-70.0 dB", minus70dB },
        { "postGain_I", 0, "0.0 dB", 1 },
        { "postGain_II", 10, "10.0 dB", 3.162278 },
        { "waveSmooth_I", 1, "100.0%" },
        { "waveStretch_I", 0, "-100.0%" },
        { "waveStretch_I", 0.5, "0.0%" },
        { "waveStretch_I", 1, "100.0%" },
        { "waveWarp_I", 0, "0.0%" },
        { "waveWarp_I", 1, "200.0%" },
        { "fmRatio_I", 0, "1.0 : 1" },
        { "fmRatio_I", 0.5, "1.9 : 1" },
        { "fmRatio_I", 1, "8.0 : 1" },
        { "peakWidth_I", 1, "200.0%" },
        { "waveStep_I", 0, "No step(s)", 25 },
        { "waveStep_I", 1, "24 step(s)", 24 },
        { "waveStep_I", 12, "13 step(s)", 13 },
        { "waveStep_I", 24, "1 step(s)", 1 },
        { "edgeFade_I", 0, "0.0%", 0 },
        { "edgeFade_I", 0.2, "2.0%", 10.24 },
        { "edgeFade_I", 0.5, "12.5%", 64 },
        { "edgeFade_I", 1, "50.0%", 256 },
        { "autoReinitTimeMs_I", 0, "20000.0 Ms" },
        { "autoReinitTimeMs_I", 0.5, "2517.5 Ms" },
        { "autoReinitTimeMs_I", 0.6, "1298.7 Ms" },
        { "autoReinitTimeMs_I", 1, "20.0 Ms" },
        { "autoReinitTimeSync_I", 0, "16b" },
        { "autoReinitTimeSync_I", 22, "128n" },
        { "gain_I", 0, "-70.0 dB" },
        { "gain_I", 0.725, "-12.0 dB" },
        { "gain_I", 1, "10.0 dB" },
        { "pan_II", 0.75, "50.0 R" },
        { "toFilterA_I", 0, "0.0 dB", 1 },
        { "toFilterB_I", -70, "-70.0 dB", minus70dB },
        { "ampEnvA_I", 0, "0.0 ms", 0 },
        { "ampEnvA_I", 0.063, "5.0 ms", 0.005000940 },
        { "ampEnvA_I", 1, "20000.0 ms", 20 },
        { "ampEnvD_I", 0.23, "243.3 ms", 0.24334 },
        { "ampEnvS_I", 0.9, "90.0%" },
        { "ampEnvR_II", 0.13, "43.9 ms", 0.04394 },

        { "lfoMode_1", 8, "Perlin" },
        { "lfoFreqHz_1", 0, "0.00 Hz" },
        { "lfoFreqHz_1", 0.08, "0.13 Hz" },
        { "lfoFreqHz_1", 0.5, "5.00 Hz" },
        { "lfoFreqHz_2", 1, "20.00 Hz" },
        { "lfoPhaseOffset_1", 0.5, "50.0%" },
        { "envAttack_1", 0.4, "1280.0 ms", 1.28 },
        { "envAttack_1", 1, "20000.0 ms", 20 },
        { "envDecay_2", 0.5, "2500.0 ms", 2.5 },
        { "envSustain_1", 1, "100.0%" },
        { "envRelease_1", 0.6, "4320.0 ms", 4.32 },
        { "envReps_1", 0, "0" },
        { "envReps_1", 16, "16" },
        { "envReps_2", 17, "inf", 17 },
    };

    // One set serves every case. Each case sets its own value, so earlier cases do not change what
    // a later case expects.
    StandaloneSet set;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " at " + std::to_string (c.raw));
        auto* p = set.find (c.id);
        ASSERT_NE (p, nullptr);

        // A fresh recorder per case means exactly one delivery is expected. Its list callbacks are
        // removed at the end of each iteration.
        DeliveryRecorder recorder;
        ASSERT_TRUE (recorder.listenTo (p));
        // The raw value goes through the parameter's own range. For example, mainGain_ at -12
        // becomes 0.725.
        p->setValueNotifyingHost (p->convertTo0to1 ((float) c.raw));

        EXPECT_EQ (p->getCurrentValueAsText().toStdString(), c.text);
        // Exactly one delivery is required, even when the value equals the current one, as with
        // portamento_ at its default 0.
        ASSERT_EQ (recorder.deliveries.size(), 1u);
        // NaN in the table means the raw value itself must arrive unchanged.
        const auto expected = std::isnan (c.delivered) ? c.raw : c.delivered;
        // The tolerance is relative, plus a tiny absolute part so expectations of 0 still work.
        // For example, 3.162278 allows about 3.2e-5.
        EXPECT_NEAR (recorder.deliveries[0].value, expected, std::abs (expected) * 1e-5 + 1e-9);
    }
}

// Typed text is read as the raw value of the parameter's own range, whatever its value text shows.
TEST (ParameterSet, TypedTextIsTheRawValue)
{
    StandaloneSet set;
    auto* gain = set.find ("mainGain_");
    auto* pan = set.find ("mainPan_");
    // "-6" is read as -6 on the -70 to 10 dB range, not as a position or percentage.
    EXPECT_NEAR (gain->convertFrom0to1 (gain->getValueForText ("-6")), -6.0f, 1e-4f);
    // "50.0 L" is the text shown at 0.25, but its number is read as raw 50 and ends at the top of
    // the 0 to 1 range, 1.0.
    EXPECT_FLOAT_EQ (pan->convertFrom0to1 (pan->getValueForText ("50.0 L")), 1.0f);
    EXPECT_FLOAT_EQ (pan->convertFrom0to1 (pan->getValueForText ("0.25")), 0.25f);
}

//==============================================================================
namespace
{
    // The order in which a refresh must deliver: the globals, source I (its tool parameters except
    // the external pen position, then its sound parameters), filter A, source II, filter B, then
    // modulator 1 and modulator 2.
    std::vector<std::string> sourcePushOrder (const std::string& suffix)
    {
        // The source block's table order, without the external pen position extDrawX_ and
        // extDrawY_.
        std::vector<std::string> ids;
        for (const auto& row : Expected::sourceRows)
            if (row.id != "extDrawX_" && row.id != "extDrawY_")
                ids.push_back (row.id + suffix);
        return ids;
    }

    std::vector<std::string> expectedRefreshOrder()
    {
        std::vector<std::string> ids;
        for (const auto& row : Expected::globalRows)
            ids.push_back (row.id);
        for (const auto& [source, filter] : { std::pair { "I", "A" }, std::pair { "II", "B" } })
        {
            for (const auto& id : sourcePushOrder (source))
                ids.push_back (id);
            for (const auto& row : Expected::filterRows)
                ids.push_back (row.id + filter);
        }
        // Modulator 1's twelve rows come before modulator 2's.
        for (const auto* modulator : { "1", "2" })
            for (const auto& row : Expected::modulatorRows)
                ids.push_back (row.id + modulator);
        return ids;
    }

    // Listens to every processor parameter except editRevision. A failed assertion here returns
    // from this helper only, not from the calling test.
    void listenToEverything (QuiravelmontAudioProcessor& processor, DeliveryRecorder& recorder)
    {
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            if (ranged->getParameterID() != "editRevision")
            {
                ASSERT_TRUE (recorder.listenTo (ranged)) << ranged->getParameterID();
            }
        }
    }
}

TEST (ParameterSet, StateLoadDeliversEveryValueInRefreshOrder)
{
    // This processor changes nine values, then saves its state for a second processor to load.
    QuiravelmontAudioProcessor source;
    auto& state = source.getParams().apvts;
    // The values are in raw units. For example, waveStep_I at 24 must be delivered as 1, and
    // extDrawX_I changes even though the refresh skips it.
    const std::pair<const char*, float> changes[] = {
        { "activeVoices_", 0.0f },      { "mainGain_", -6.0f },      { "transpose_II", -12.0f },
        { "waveStep_I", 24.0f },       { "kineticStrength_II", 1.0f }, { "cutoff_B", 0.25f },
        { "envAttack_2", 1.0f },       { "lfoSync_1", 1.0f },        { "extDrawX_I", 0.9f },
    };
    for (const auto& [id, value] : changes)
    {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    QuiravelmontAudioProcessor loaded;
    DeliveryRecorder recorder; // removes its callbacks before the parameters go
    // Listening starts before loading, so both the framework's deliveries and the refresh are
    // recorded.
    listenToEverything (loaded, recorder);
    loaded.setStateInformation (saved.getData(), (int) saved.getSize());

    // The framework first delivers each value that the new state changes; then the refresh delivers
    // every value once more, in its own order.
    const auto expected = expectedRefreshOrder();
    auto ids = recorder.ids();
    ASSERT_GE (ids.size(), expected.size());
    // The deliveries before the refresh come first. With nine changes and 186 refresh deliveries
    // (12 + 2 × (71 + 4) + 24), there are 195 in total and refreshStart is 9.
    const auto refreshStart = ids.size() - expected.size();
    EXPECT_EQ (std::vector<std::string> (ids.begin() + (long) refreshStart, ids.end()), expected);
    // Exactly one framework delivery per changed value, including extDrawX_I, which the refresh
    // omits.
    EXPECT_EQ (refreshStart, std::size (changes));
    // Each early delivery must belong to a changed identifier; their order is not checked.
    for (size_t i = 0; i < refreshStart; ++i)
        EXPECT_TRUE (std::any_of (std::begin (changes), std::end (changes),
                                  [&] (const auto& change) { return ids[i] == change.first; }))
            << ids[i] << " did not change";

    // Searches only the refresh part and returns the first match. It returns NaN for an identifier
    // never delivered, so every comparison on it fails.
    auto deliveredFor = [&recorder, refreshStart] (const std::string& id) {
        for (auto d = recorder.deliveries.begin() + (long) refreshStart; d != recorder.deliveries.end(); ++d)
            if (d->id == id)
                return d->value;
        return (double) NAN;
    };
    EXPECT_EQ (deliveredFor ("activeVoices_"), 0.0);
    // Gain arrives as a linear factor: 10^(-6 / 20), about 0.501.
    EXPECT_NEAR (deliveredFor ("mainGain_"), std::pow (10.0, -6.0 / 20.0), 1e-5);
    EXPECT_EQ (deliveredFor ("transpose_II"), -12.0);
    // The same inverse mapping as the value text "1 step(s)" at raw 24.
    EXPECT_EQ (deliveredFor ("waveStep_I"), 1.0);
    // Raw 1 arrives as 8, the factor that the "800%" text of kineticStrength shows.
    EXPECT_NEAR (deliveredFor ("kineticStrength_II"), 8.0, 1e-5);
    EXPECT_NEAR (deliveredFor ("cutoff_B"), 0.25, 1e-6);
    // Raw 1 arrives as 20, which is 20000 ms expressed in seconds.
    EXPECT_NEAR (deliveredFor ("envAttack_2"), 20.0, 1e-5);
    EXPECT_EQ (deliveredFor ("lfoSync_1"), 1.0);
    // cutoff_A never changed, yet the refresh still delivers its default raw value of 1.
    EXPECT_NEAR (deliveredFor ("cutoff_A"), 1.0, 1e-6) << "unchanged values are delivered too";
}

TEST (ParameterSet, SourcePushDeliversItsParametersInCreationOrderWithoutThePenPosition)
{
    QuiravelmontAudioProcessor processor;
    DeliveryRecorder recorder;
    listenToEverything (processor, recorder);

    // source (1) is source II. Its push must deliver only its own parameters: no globals, filters,
    // modulators or pen position.
    processor.getParams().source (1).pushAllParameters();
    // Exact equality, so extra or repeated deliveries fail as well as a wrong order.
    EXPECT_EQ (recorder.ids(), sourcePushOrder ("II"));
}

TEST (ParameterSet, ModulatorRefreshDeliversModulatorOneFirst)
{
    StandaloneSet set;
    DeliveryRecorder recorder;
    for (auto& p : set.parameters)
        recorder.listenTo (p.get());

    // Only the modulator parameters may be delivered, modulator 1 complete before modulator 2.
    ParameterSet::refreshModulatorParameterCallbacks (set.handles.modulators);
    std::vector<std::string> expected;
    for (const auto* modulator : { "1", "2" })
        for (const auto& row : Expected::modulatorRows)
            expected.push_back (row.id + modulator);
    EXPECT_EQ (recorder.ids(), expected);
}

//==============================================================================
TEST (OptionLists, InterfaceListsAndVoiceCounts)
{
    // Converts a juce::StringArray so whole lists can be compared in one expectation.
    auto toStd = [] (const juce::StringArray& list) {
        std::vector<std::string> items;
        for (const auto& item : list)
            items.push_back (item.toStdString());
        return items;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ (toStd (OptionLists::potentialShortNames),
               (V { "SB", "HT", "L", "DW", "TL", "DG", "PP", "LS", "P", "A", "CP", "CG" }));
    // The short list and the full list must stay the same length so one potential index fits both.
    EXPECT_EQ (OptionLists::potentialShortNames.size(), OptionLists::potentialNames.size());
    EXPECT_EQ (toStd (OptionLists::sourceNames), (V { "I", "II" }));
    EXPECT_EQ (toStd (OptionLists::filterNames), (V { "A", "B" }));
    EXPECT_EQ (toStd (OptionLists::cursorModeNames), (V { "PARTICLE", "POTENTIAL", "DRAW", "WAVE" }));
    EXPECT_EQ (toStd (OptionLists::hamiltonianNames), (V { "K", "P" }));
    EXPECT_EQ (toStd (OptionLists::settingsPageNames), (V { "Amp", "Warp", "Edge" }));

    // Pairs of index and voice count. Index 0 ("Mono") is one voice, and index 4 gives the 8 shown
    // as activeVoices_'s default.
    const std::pair<int, int> voiceCounts[] = { { 0, 1 }, { 1, 2 }, { 4, 8 }, { 5, 12 }, { 6, 16 } };
    for (const auto& [index, voices] : voiceCounts)
        EXPECT_EQ (OptionLists::voiceCountForIndex (index), voices) << index;
}
