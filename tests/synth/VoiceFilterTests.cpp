#include "core/ParameterSet.h"
#include "synth/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    using Samples = std::vector<float>;

    constexpr double pi = 3.14159265358979323846;

    struct FilterSetup
    {
        int type = VoiceFilter::lowPass;
        float cutoff = 0.5f;
        float q = 0.5f;
        double sampleRate = 44100.0;
    };

    // A fresh voice's filter: enabled, set, one control step taken and the note start that snaps the
    // cutoff to its target.
    void startFilter (VoiceFilter& f, const FilterSetup& s)
    {
        f.setSampleRate (s.sampleRate);
        f.setEnabled (true);
        f.setType (s.type);
        f.setCutoffBase (s.cutoff);
        f.setQBase (s.q);
        const float sources[12] {};
        f.applyModulation (sources, nullptr);
        f.resetForNote ();
    }

    Samples filtered (const FilterSetup& s, Samples input)
    {
        VoiceFilter f (0);
        startFilter (f, s);
        Samples right = input;
        f.process (input.data (), right.data (), (int)input.size ());
        return input;
    }

    Samples sine (double hz, double sampleRate, int length, float amplitude)
    {
        Samples x ((size_t)length);
        for (size_t i = 0; i < x.size (); ++i)
            x[i] = amplitude * (float)std::sin (2.0 * pi * hz * (double)i / sampleRate);
        return x;
    }

    std::complex<double> dftAt (const Samples& x, double hz, double sampleRate, size_t from = 0)
    {
        std::complex<double> sum;
        for (size_t i = from; i < x.size (); ++i)
            sum += (double)x[i] * std::polar (1.0, -2.0 * pi * hz * (double)i / sampleRate);
        return sum;
    }

    // Gain of a steady sine in dB, measured over the second half of one second.
    double sineGainDb (const FilterSetup& s, double hz, float amplitude = 0.01f)
    {
        const auto length = (int)s.sampleRate;
        const auto y = filtered (s, sine (hz, s.sampleRate, length, amplitude));
        const auto from = (size_t)length / 2;
        const auto magnitude = 2.0 * std::abs (dftAt (y, hz, s.sampleRate, from)) / (double)(y.size () - from);
        return 20.0 * std::log10 (magnitude / amplitude);
    }

    // The cookbook's transfer function, in double precision, from the cutoff note and the Q value.
    double cookbookMagnitude (int type, double note, double qValue, double sampleRate, double hz)
    {
        const auto f0 = std::min (440.0 * std::pow (2.0, (note - 69.0) / 12.0), sampleRate * 0.5 * 0.999999);
        const auto w0 = 2.0 * pi * f0 / sampleRate;
        const auto Q = std::max (qValue * qValue * qValue * 24.99 + 0.01, 1e-6);
        const auto alpha = std::sin (w0) / (2.0 * Q);
        const auto cs = std::cos (w0);
        double b[3] {};
        switch (type)
        {
        case VoiceFilter::lowPass:
            b[0] = b[2] = (1 - cs) / 2;
            b[1] = 1 - cs;
            break;
        case VoiceFilter::highPass:
            b[0] = b[2] = (1 + cs) / 2;
            b[1] = -(1 + cs);
            break;
        case VoiceFilter::bandPass:
            b[0] = alpha;
            b[2] = -alpha;
            break;
        case VoiceFilter::notch:
            b[0] = b[2] = 1;
            b[1] = -2 * cs;
            break;
        default:
            b[0] = std::sin (w0) / 2;
            b[2] = -std::sin (w0) / 2;
            break;
        }
        const double a[3] { 1 + alpha, -2 * cs, 1 - alpha };
        const auto z1 = std::polar (1.0, -2.0 * pi * hz / sampleRate);
        const auto z2 = z1 * z1;
        return std::abs ((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2));
    }

    float cutoffHz (float cutoff)
    {
        return VoiceFilter::hzForNote (VoiceFilter::noteForCutoff (cutoff));
    }
}

//==============================================================================
// The impulse response of every biquad type, at cutoffs and Q values across their ranges, against
// the cookbook's transfer function; plus the defining gain of each type at its centre frequency.
TEST (VoiceFilter, BiquadResponsesFollowTheCookbook)
{
    for (int type = VoiceFilter::lowPass; type <= VoiceFilter::resonance; ++type)
        for (const auto cutoff : { 0.35f, 0.6f, 0.85f })
            for (const auto q : { 0.1f, 0.5f, 0.9f })
            {
                const FilterSetup s { type, cutoff, q, 44100.0 };
                Samples impulse (32768, 0.0f);
                impulse[0] = 1.0f;
                const auto h = filtered (s, impulse);
                const auto fc = (double)cutoffHz (cutoff);

                for (const auto ratio : { 0.25, 0.5, 0.9, 1.0, 1.1, 2.0, 4.0 })
                {
                    const auto hz = fc * ratio;
                    if (hz >= s.sampleRate / 2)
                        continue;
                    const auto expected
                        = cookbookMagnitude (type, VoiceFilter::noteForCutoff (cutoff), q, s.sampleRate, hz);
                    const auto measured = std::abs (dftAt (h, hz, s.sampleRate));
                    EXPECT_NEAR (measured, expected, 0.01 * expected + 0.001)
                        << "type " << type << " cutoff " << cutoff << " q " << q << " at " << hz << " Hz";
                }

                const auto atCentre = std::abs (dftAt (h, fc, s.sampleRate));
                const auto Q = (double)VoiceFilter::biquadQ (q);
                const auto tolerance = 0.01 * std::max (1.0, Q);
                if (type == VoiceFilter::lowPass || type == VoiceFilter::highPass || type == VoiceFilter::resonance)
                    EXPECT_NEAR (atCentre, Q, tolerance) << "type " << type << " cutoff " << cutoff << " q " << q;
                else if (type == VoiceFilter::bandPass)
                    EXPECT_NEAR (atCentre, 1.0, 0.01) << "cutoff " << cutoff << " q " << q;
                else
                    EXPECT_LT (atCentre, 0.01) << "cutoff " << cutoff << " q " << q;
            }
}

// The top of the cutoff range lies above the Nyquist frequency at low sample rates: the biquads
// clamp it and stay finite.
TEST (VoiceFilter, BiquadsStayFiniteAtTheTopOfTheRange)
{
    for (const auto sampleRate : { 8000.0, 32000.0, 384000.0 })
        for (int type = VoiceFilter::lowPass; type <= VoiceFilter::resonance; ++type)
            for (const auto q : { 0.0f, 1.0f })
            {
                const auto y = filtered ({ type, 1.0f, q, sampleRate }, sine (1000.0, sampleRate, 4000, 1.0f));
                for (const auto v : y)
                    ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 100.0f) << type << " " << sampleRate << " " << q;
            }
}

// The ladder types measured with a small sine (where the model is nearly linear): each has its
// shape, and with high Q the resonance peaks at the set cutoff. The ladder's tuning polynomial is made
// for 44.1 kHz; at other rates its corner drifts (at 96 kHz about half an octave up), which is part
// of this filter's sound and is not corrected here.
TEST (VoiceFilter, LadderResponsesHaveTheirShapes)
{
    const auto sampleRate = 44100.0;
    for (const auto cutoff : { 0.25f, 0.45f, 0.65f })
    {
        const auto fc = (double)cutoffHz (cutoff);
        const auto gain = [&] (int type, float q, double ratio) {
            return sineGainDb ({ type, cutoff, q, sampleRate }, fc * ratio);
        };
        const auto where = "cutoff " + std::to_string (fc);

        // Slopes above the cutoff: four poles and two poles.
        EXPECT_NEAR (
            gain (VoiceFilter::ladderLowPass24, 0.0f, 8.0) - gain (VoiceFilter::ladderLowPass24, 0.0f, 4.0), -23.0, 4.0)
            << where;
        EXPECT_NEAR (
            gain (VoiceFilter::ladderLowPass12, 0.0f, 8.0) - gain (VoiceFilter::ladderLowPass12, 0.0f, 4.0), -11.5, 3.0)
            << where;
        EXPECT_NEAR (gain (VoiceFilter::ladderLowPass24, 0.0f, 1.0 / 16.0), 6.0, 3.0) << where;
        EXPECT_NEAR (gain (VoiceFilter::ladderLowPass12, 0.0f, 1.0 / 16.0), 1.5, 3.0) << where;

        // High pass and notch mixes attenuate the lows; band pass and bell peak near the cutoff.
        EXPECT_LT (gain (VoiceFilter::ladderHighPass12, 0.0f, 1.0 / 16.0),
            gain (VoiceFilter::ladderHighPass12, 0.0f, 2.0) - 15.0)
            << where;
        EXPECT_LT (gain (VoiceFilter::ladderNotch, 0.0f, 1.0 / 16.0), gain (VoiceFilter::ladderNotch, 0.0f, 1.0) - 8.0)
            << where;
        for (const auto type : { VoiceFilter::ladderBandPass12, VoiceFilter::ladderBell })
        {
            const auto centre = gain (type, 0.0f, 1.0);
            EXPECT_GT (centre, gain (type, 0.0f, 1.0 / 16.0) + 3.0) << type << " " << where;
            EXPECT_GT (centre, gain (type, 0.0f, 8.0) + 8.0) << type << " " << where;
        }

        for (int type = VoiceFilter::ladderLowPass24; type <= VoiceFilter::ladderBell; ++type)
        {
            EXPECT_GT (gain (type, 0.9f, 1.0), gain (type, 0.0f, 1.0) + 15.0) << type << " " << where;
            int loudest = 0;
            double loudestGain = -1000.0;
            for (int step = -4; step <= 4; ++step)
                if (const auto g = gain (type, 0.9f, std::pow (2.0, step / 4.0)); g > loudestGain)
                    std::tie (loudest, loudestGain) = std::make_pair (step, g);
            EXPECT_LE (std::abs (loudest), 1) << "resonance of type " << type << " peaks " << loudest
                                              << " quarter octaves from the cutoff, " << where;
        }
    }
}

// Full-scale square waves and noise, and noise far beyond full scale, through every ladder type, at
// every sample rate from 8 kHz to 384 kHz, over the whole Q and cutoff ranges: the output stays
// finite and within a fixed multiple of the input's level.
TEST (VoiceFilter, LadderStaysFiniteAndBounded)
{
    juce::Random random (7);
    for (const auto sampleRate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        const auto length = 8000;
        Samples square ((size_t)length), noise ((size_t)length), loudNoise ((size_t)length);
        for (size_t i = 0; i < square.size (); ++i)
        {
            square[i] = std::fmod ((double)i * 110.0 / sampleRate, 1.0) < 0.5 ? 1.0f : -1.0f;
            noise[i] = random.nextFloat () * 2.0f - 1.0f;
            loudNoise[i] = 1000.0f * noise[i];
        }

        for (int type = VoiceFilter::ladderLowPass24; type <= VoiceFilter::ladderBell; ++type)
            for (const auto q : { 0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f })
                for (const auto cutoff : { 0.0f, 0.5f, 0.8f, 1.0f })
                    for (const auto* input : { &square, &noise, &loudNoise })
                    {
                        const auto level = input == &loudNoise ? 1000.0f : 1.0f;
                        float peak = 0.0f;
                        for (const auto v : filtered ({ type, cutoff, q, sampleRate }, *input))
                        {
                            ASSERT_TRUE (std::isfinite (v)) << type << " " << sampleRate << " " << q << " " << cutoff;
                            peak = std::max (peak, std::abs (v));
                        }
                        EXPECT_LT (peak, 40.0f * level) << type << " " << sampleRate << " " << q << " " << cutoff;
                    }
    }
}

TEST (VoiceFilter, LadderGivesSilenceForSilence)
{
    for (int type = VoiceFilter::ladderLowPass24; type <= VoiceFilter::ladderBell; ++type)
        for (const auto v : filtered ({ type, 0.7f, 1.0f, 44100.0 }, Samples (1000, 0.0f)))
            ASSERT_EQ (v, 0.0f) << type;
}

//==============================================================================
// A jump of the cutoff value from 0 to 1 glides over 119.6 notes at 5000 semitones per second: in
// samples for the biquads, in sample frames for the ladder (whose two channels each glide).
TEST (VoiceFilter, CutoffGlideTakesItsTime)
{
    struct Case
    {
        int type;
        double sampleRate;
        int frames;
    };
    for (const auto c : { Case { VoiceFilter::lowPass, 44100.0, 1055 }, Case { VoiceFilter::lowPass, 48000.0, 1149 },
             Case { VoiceFilter::ladderLowPass24, 44100.0, 528 }, Case { VoiceFilter::ladderBell, 96000.0, 1148 } })
    {
        VoiceFilter f (1);
        startFilter (f, { c.type, 0.0f, 0.5f, c.sampleRate });
        EXPECT_FLOAT_EQ (f.getCutoffNote (), VoiceFilter::lowestCutoffNote);

        f.setCutoffBase (1.0f);
        const float sources[12] {};
        f.applyModulation (sources, nullptr);
        ASSERT_FLOAT_EQ (f.getCutoffTarget (), VoiceFilter::noteForCutoff (1.0f));

        float left[1] {}, right[1] {};
        const auto target = f.getCutoffTarget ();
        int frames = 0;
        while (std::abs (f.getCutoffNote () - target) > 1.0e-5f * target && frames < 10000)
        {
            f.process (left, right, 1);
            ++frames;
        }
        EXPECT_EQ (frames, c.frames) << c.type << " at " << c.sampleRate;
    }
}

// A note start on a fresh voice snaps the cutoff to the target and clears the state; without it the
// filter glides from where it was.
TEST (VoiceFilter, NoteStartSnapsCutoffAndClearsState)
{
    VoiceFilter f (0);
    startFilter (f, { VoiceFilter::lowPass, 0.2f, 0.9f, 44100.0 });
    auto ringing = sine (200.0, 44100.0, 2000, 1.0f);
    auto right = ringing;
    f.process (ringing.data (), right.data (), 2000);

    f.setCutoffBase (0.8f);
    const float sources[12] {};
    f.applyModulation (sources, nullptr);
    EXPECT_FLOAT_EQ (f.getCutoffNote (), VoiceFilter::noteForCutoff (0.2f));

    f.resetForNote ();
    EXPECT_FLOAT_EQ (f.getCutoffNote (), VoiceFilter::noteForCutoff (0.8f));
    Samples silence (100, 0.0f), silenceRight (100, 0.0f);
    f.process (silence.data (), silenceRight.data (), 100);
    for (const auto v : silence)
        EXPECT_EQ (v, 0.0f);
}

TEST (VoiceFilter, DisabledFilterPassesItsInputAndIgnoresModulation)
{
    VoiceFilter f (0);
    startFilter (f, { VoiceFilter::ladderLowPass24, 0.1f, 0.9f, 44100.0 });
    f.setEnabled (false);

    const auto input = sine (3000.0, 44100.0, 512, 0.8f);
    auto left = input, right = input;
    f.process (left.data (), right.data (), 512);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, input);

    f.setCutoffBase (0.9f);
    const float sources[12] {};
    f.applyModulation (sources, nullptr);
    EXPECT_FLOAT_EQ (f.getCutoffTarget (), VoiceFilter::noteForCutoff (0.1f));
}

// A type set from the parameter thread takes effect at the next processed sample, with coefficients
// the audio thread computed; switching back resumes the old path's state.
TEST (VoiceFilter, TypeChangesReachTheAudioThread)
{
    const auto input = sine (5000.0, 44100.0, 4410, 1.0f);
    VoiceFilter f (0);
    startFilter (f, { VoiceFilter::lowPass, 0.3f, 0.3f, 44100.0 });
    auto left = input, right = input;
    f.process (left.data (), right.data (), 4410);
    EXPECT_LT (std::abs (left.back ()), 0.01f);

    f.setType (VoiceFilter::highPass);
    left = input, right = input;
    f.process (left.data (), right.data (), 4410);
    EXPECT_EQ (f.getActiveType (), VoiceFilter::highPass);
    EXPECT_NEAR (std::abs (dftAt (left, 5000.0, 44100.0, 2205)) * 2.0 / 2205.0, 1.0, 0.02);
}

// Until the first parameter value arrives, the cutoff starts at the parameter's default, as a value
// in 0..1 and as a note: an enabled low pass then passes the audio band.
TEST (VoiceFilter, StartsFromTheCutoffParametersDefault)
{
    ParameterHandles handles;
    ParameterSet::ParameterList parameters;
    ParameterSet::createParameters (handles, parameters);
    const juce::RangedAudioParameter& cutoff = *handles.filters[0].cutoff_;
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (cutoff.getDefaultValue ()), VoiceFilter::defaultCutoff);

    VoiceFilter f (0);
    EXPECT_FLOAT_EQ (f.getCutoffTarget (), VoiceFilter::noteForCutoff (VoiceFilter::defaultCutoff));
    EXPECT_FLOAT_EQ (f.getCutoffNote (), f.getCutoffTarget ());

    f.setSampleRate (44100.0);
    f.setEnabled (true);
    auto left = sine (1000.0, 44100.0, 4410, 1.0f), right = left;
    f.process (left.data (), right.data (), 4410);
    EXPECT_NEAR (std::abs (dftAt (left, 1000.0, 44100.0, 2205)) * 2.0 / 2205.0, 1.0, 0.02);
}

TEST (VoiceFilter, NonFiniteModulatedValuesAreNotFollowed)
{
    VoiceFilter f (0);
    startFilter (f, { VoiceFilter::lowPass, 0.5f, 0.5f, 44100.0 });
    f.setCutoffBase (std::numeric_limits<float>::quiet_NaN ());
    f.setQBase (std::numeric_limits<float>::infinity ());
    const float sources[12] {};
    f.applyModulation (sources, nullptr);
    auto left = sine (440.0, 44100.0, 1000, 1.0f), right = left;
    f.process (left.data (), right.data (), 1000);
    EXPECT_FLOAT_EQ (f.getCutoffNote (), VoiceFilter::noteForCutoff (0.5f));
    for (const auto v : left)
        ASSERT_TRUE (std::isfinite (v));
}

// Cutoff and Q follow their targets in the compiled modulation table: "Filter Cut B" and "Filter Q B"
// for filter B.
TEST (VoiceFilter, ModulationReachesCutoffAndQ)
{
    ModulatorParams modulation;
    modulation.addRoute (9, 34, 0.5f); // "ModW" -> "Filter Cut B"
    modulation.addRoute (9, 35, -0.25f); // "ModW" -> "Filter Q B"
    modulation.addRoute (9, 32, 1.0f); // "Filter Cut A" belongs to the other filter
    modulation.rebuildModulationTable ();

    VoiceFilter f (1, &modulation);
    f.setSampleRate (44100.0);
    f.setEnabled (true);
    f.setCutoffBase (0.25f);
    f.setQBase (0.5f);
    float sources[12] {};
    sources[9] = 0.8f;
    f.applyModulation (sources);
    EXPECT_FLOAT_EQ (f.getCutoffTarget (), VoiceFilter::noteForCutoff (0.25f + 0.8f * 0.5f));
    EXPECT_FLOAT_EQ (f.getQ (), 0.5f - 0.8f * 0.25f);
}

//==============================================================================
// Parallel: each filter on its own pair, both pairs in the mix. Serial: A then B on pair A, which
// alone reaches the mix.
TEST (VoiceFilter, RoutingParallelAndSerial)
{
    const auto input = sine (2000.0, 44100.0, 256, 0.5f);
    const auto through = [&] (std::initializer_list<FilterSetup> chain)
    {
        std::vector<VoiceFilter> filters;
        Samples left = input, right = input;
        for (const auto& s : chain)
        {
            VoiceFilter f (0);
            startFilter (f, s);
            f.process (left.data (), right.data (), 256);
        }
        return left;
    };
    const FilterSetup setupA { VoiceFilter::lowPass, 0.5f, 0.7f, 44100.0 };
    const FilterSetup setupB { VoiceFilter::ladderHighPass12, 0.6f, 0.3f, 44100.0 };

    for (const auto route : { FilterRouting::parallel, FilterRouting::serial })
    {
        VoiceFilter a (0), b (1);
        startFilter (a, setupA);
        startFilter (b, setupB);
        std::vector<Samples> send (4, input);
        float* sendChannels[4] { send[0].data (), send[1].data (), send[2].data (), send[3].data () };
        FilterRouting::filterSends (a, b, route, sendChannels, 256);

        std::vector<Samples> mix (2, Samples (256, 0.0f));
        float* mixChannels[2] { mix[0].data (), mix[1].data () };
        FilterRouting::addSendsToMix (route, sendChannels, mixChannels, 2, 256);

        if (route == FilterRouting::parallel)
        {
            EXPECT_EQ (send[0], through ({ setupA }));
            EXPECT_EQ (send[2], through ({ setupB }));
            for (size_t i = 0; i < 256; ++i)
                EXPECT_FLOAT_EQ (mix[1][i], send[1][i] + send[3][i]);
        }
        else
        {
            EXPECT_EQ (send[0], through ({ setupA, setupB }));
            EXPECT_EQ (send[2], input);
            EXPECT_EQ (mix[0], send[0]);
            EXPECT_EQ (mix[1], send[1]);
        }
    }
}

TEST (VoiceFilter, MonoMixTakesTheLeftOfEachPair)
{
    std::vector<Samples> send { Samples (8, 1.0f), Samples (8, 2.0f), Samples (8, 4.0f), Samples (8, 8.0f) };
    const float* sendChannels[4] { send[0].data (), send[1].data (), send[2].data (), send[3].data () };
    Samples mono (8, 0.5f);
    float* mixChannels[1] { mono.data () };
    FilterRouting::addSendsToMix (FilterRouting::parallel, sendChannels, mixChannels, 1, 8);
    EXPECT_EQ (mono, Samples (8, 5.5f));
}

// The voice hands its send pairs over as a block: channels 0 and 1 from the start sample on.
TEST (VoiceFilter, BlockFiltersItsFirstPairFromTheStartSample)
{
    const FilterSetup setup { VoiceFilter::highPass, 0.7f, 0.5f, 44100.0 };
    const auto input = sine (300.0, 44100.0, 64, 1.0f);
    juce::AudioBuffer<float> buffer (4, 64);
    for (int c = 0; c < 4; ++c)
        buffer.copyFrom (c, 0, input.data (), 64);

    VoiceFilter f (0);
    startFilter (f, setup);
    f.process (juce::dsp::AudioBlock<float> (buffer), 16, 48);

    const Samples tail (input.begin () + 16, input.end ());
    const auto expected = filtered (setup, tail);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), i < 16 ? input[(size_t)i] : expected[(size_t)i - 16]);
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
        EXPECT_EQ (buffer.getSample (2, i), input[(size_t)i]);
    }
}

// Filters of several voices run side by side give each voice the samples, and leave it the state, that
// it gets on its own: over chunks of different lengths, cutoffs that glide at the start of a chunk,
// ladder types mixed with each other and with biquads, a disabled filter and values that are not
// finite.
TEST (VoiceFilter, FiltersRunTogetherGiveTheSamplesTheyGiveAlone)
{
    struct Voice
    {
        int type;
        float cutoff;
        float q;
        int length;
        bool enabled = true;
    };
    struct Case
    {
        const char* name;
        std::vector<Voice> voices;
    };
    const Case cases[] = {
        { "four 24 dB ladders, whole chunks",
            { { VoiceFilter::ladderLowPass24, 0.3f, 0.8f, 100 }, { VoiceFilter::ladderLowPass24, 0.5f, 0.2f, 100 },
                { VoiceFilter::ladderLowPass24, 0.7f, 0.95f, 100 }, { VoiceFilter::ladderLowPass24, 0.4f, 0.5f, 100 } } },
        { "three ladders of other lengths with a biquad",
            { { VoiceFilter::ladderLowPass24, 0.3f, 0.8f, 37 }, { VoiceFilter::lowPass, 0.5f, 0.2f, 100 },
                { VoiceFilter::ladderLowPass24, 0.6f, 0.9f, 64 }, { VoiceFilter::ladderLowPass24, 0.45f, 0.4f, 1 } } },
        { "ladder types mixed",
            { { VoiceFilter::ladderBell, 0.3f, 0.7f, 80 }, { VoiceFilter::ladderHighPass12, 0.5f, 0.6f, 100 },
                { VoiceFilter::ladderBell, 0.2f, 0.3f, 100 }, { VoiceFilter::ladderNotch, 0.8f, 0.99f, 50 } } },
        { "two voices, one disabled",
            { { VoiceFilter::ladderBandPass12, 0.4f, 0.5f, 100 }, { VoiceFilter::ladderBandPass12, 0.4f, 0.5f, 100, false },
                { VoiceFilter::ladderLowPass12, 0.6f, 0.1f, 99 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto count = c.voices.size ();
        std::vector<std::unique_ptr<VoiceFilter>> together, alone;
        for (size_t v = 0; v < count; ++v)
        {
            const auto& voice = c.voices[v];
            for (auto* filters : { &together, &alone })
            {
                auto& f = *filters->emplace_back (std::make_unique<VoiceFilter> (0));
                startFilter (f, { voice.type, voice.cutoff, voice.q, 48000.0 });
                f.setEnabled (voice.enabled);
            }
        }

        for (int round = 0; round < 6; ++round)
        {
            // From the second chunk on, every cutoff moves: each chunk then starts with a glide.
            if (round > 0)
                for (size_t v = 0; v < count; ++v)
                    for (auto* f : { together[v].get (), alone[v].get () })
                    {
                        f->setCutoffBase (c.voices[v].cutoff + 0.03f * (float)(round % 3));
                        const float sources[12] {};
                        f->applyModulation (sources, nullptr);
                    }

            std::vector<Samples> lefts, rights;
            for (size_t v = 0; v < count; ++v)
            {
                const auto length = c.voices[v].length;
                lefts.push_back (sine (440.0 * (double)(v + 1), 48000.0, length, 0.8f));
                rights.push_back (sine (330.0 * (double)(v + 1), 48000.0, length, 0.6f));
                if (round == 4 && v == 0)
                    lefts[v][0] = std::numeric_limits<float>::infinity ();
            }
            auto aloneLefts = lefts, aloneRights = rights;

            std::vector<VoiceFilter::Chunk> chunks;
            for (size_t v = 0; v < count; ++v)
                chunks.push_back ({ together[v].get (), lefts[v].data (), rights[v].data (), c.voices[v].length });
            VoiceFilter::processGroup (chunks.data (), (int)chunks.size ());
            for (size_t v = 0; v < count; ++v)
                alone[v]->process (aloneLefts[v].data (), aloneRights[v].data (), c.voices[v].length);

            for (size_t v = 0; v < count; ++v)
                for (size_t i = 0; i < lefts[v].size (); ++i)
                {
                    ASSERT_EQ (std::memcmp (&lefts[v][i], &aloneLefts[v][i], sizeof (float)), 0)
                        << "round " << round << ", voice " << v << ", left " << i;
                    ASSERT_EQ (std::memcmp (&rights[v][i], &aloneRights[v][i], sizeof (float)), 0)
                        << "round " << round << ", voice " << v << ", right " << i;
                }
        }
    }
}
