/*
 * Filters a voice's stereo signal in place, either through a biquad or through a nonlinear ladder
 * that runs two half steps per sample, with the cutoff held as a note number. Modulation sets a
 * target note, and glide moves the cutoff toward it by a limited step each sample, recomputing
 * coefficients only when the note has moved. The filter type is read from an atomic by takeType at
 * the start of each pass, so a change from another thread takes effect at a block boundary.
 * processGroup batches the settled ladder stretches of up to four voices into SSE lanes whose
 * results match the scalar loop bit for bit. FilterRouting runs two filters in series or in
 * parallel over send channels and adds the sends to a mix.
 */
#include "synth/VoiceFilter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <xmmintrin.h>

namespace
{
    // True when the gap exceeds 1e-5 of the larger magnitude, or 1e-5 absolute below magnitude 1.
    // For example, 60 and 60.0005 give a threshold of 6e-4, so they count as equal. A NaN on
    // either side makes the comparison false.
    bool differsRelative (float a, float b) noexcept
    {
        return std::abs (a - b) > 1.0e-5f * std::max ({ 1.0f, std::abs (a), std::abs (b) });
    }
}

VoiceFilter::VoiceFilter (int index, const ModulatorParams* modulationParams)
    : filterIndex (index)
    , modulation (modulationParams)
{
    // Uses whatever sampleRate holds at construction; setSampleRate repeats this for the real
    // rate.
    setLadderTune ();
}

float VoiceFilter::hzForNote (float note) noexcept
{
    // Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz, and note 57 gives 220 Hz.
    return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
}

float VoiceFilter::biquadQ (float qValue) noexcept
{
    // A cubic map: 0 gives 0.01, 0.5 gives about 3.13, and 1 gives 25.0. The floor keeps the later
    // division by Q positive for negative inputs.
    return std::max (qValue * qValue * qValue * 24.99f + 0.01f, 0.000001f);
}

void VoiceFilter::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = (float)newSampleRate;
    // The ladder tune must follow the rate before any coefficients are rebuilt.
    setLadderTune ();
    // Limits the glide to 5000 notes per second at any rate; at 48 kHz that is about 0.104 notes
    // per sample.
    cutoffMaxStep = 1.0f / (sampleRate * 0.0002f);
    takeType ();
    // Rebuilds for the new rate even when takeType found no type change.
    updateCoefficients ();
}

void VoiceFilter::setLadderTune () noexcept
{
    // At 48 kHz, 12.5 / 48000 is about 2.6e-4, so ladderTune is about 0.0161 and ladderLogTune
    // about 4.13. The lower clamp keeps the logarithm finite.
    ladderTune = std::sqrt (juce::jlimit (0.0001f, 1.0f, 12.5f / sampleRate));
    // The logarithm depends on the sample rate alone: a gliding cutoff need not take it every sample.
    ladderLogTune = -std::log (ladderTune);
}

void VoiceFilter::takeType () noexcept
{
    // The type may be written by another thread. activeType is the copy that this block's
    // processing uses.
    const auto newType = type.load (std::memory_order_relaxed);
    if (newType == activeType)
        return;

    // Both paths keep their state, so the one that becomes active resumes where it was left.
    activeType = newType;
    ladder = isLadder (newType);
    updateCoefficients ();
}

void VoiceFilter::applyModulation (const float* modSources, const ModulatorParams::CompiledRoutesDense* table) noexcept
{
    if (!isEnabled ())
        return;

    takeType ();

    // Each filter owns two consecutive targets, cutoff and then Q, so filter 1's cutoff target is
    // firstCutoffTarget + 2.
    const auto cutoffTargetIndex = (std::uint8_t) (firstCutoffTarget + 2 * filterIndex);
    const auto cutoff = ModulatorParams::applyModulation (
        table, cutoffTargetIndex, cutoffBase.load (std::memory_order_relaxed), modSources);
    // The note conversion runs only when the modulated cutoff has moved. Its result becomes the
    // glide target, not the coefficient note, so the change is reached through glide.
    if (std::abs (cutoff - lastCutoffInput) > 1.0e-4f)
    {
        lastCutoffInput = cutoff;
        cutoffTarget = noteForCutoff (cutoff);
    }

    const auto qValue = ModulatorParams::applyModulation (
        table, (std::uint8_t) (cutoffTargetIndex + 1), qBase.load (std::memory_order_relaxed), modSources);
    // Unlike the cutoff, Q has no glide: a change rebuilds the coefficients at once.
    if (std::abs (qValue - lastQInput) > 1.0e-4f)
    {
        lastQInput = q = qValue;
        updateCoefficients ();
    }
}

void VoiceFilter::applyModulation (const float* modSources) noexcept
{
    if (modulation == nullptr)
        return applyModulation (modSources, nullptr);

    // The returned handle stays in a local while its raw table is used for both lookups.
    const auto table = modulation->getCompiledRoutes ();
    applyModulation (modSources, table.get ());
}

void VoiceFilter::resetForNote () noexcept
{
    takeType ();
    // A new note jumps straight to the target cutoff instead of gliding from the previous note's
    // value. A non-finite target leaves the cutoff where it is.
    if (std::isfinite (cutoffTarget) && differsRelative (coeffNote, cutoffTarget))
    {
        cutoffNote = coeffNote = cutoffTarget;
        updateCoefficients ();
    }

    // Clears both paths' state, so a note never starts with the tail of the previous one.
    z1L = z2L = z1R = z2R = 0.0f;
    ladderState[0] = ladderState[1] = LadderState {};
}

//==============================================================================
void VoiceFilter::glide () noexcept
{
    // A non-finite target freezes the glide. Otherwise the cutoff approaches the target: from 60
    // to 72 at 48 kHz it takes about 115 samples of 0.104 notes each.
    if (std::isfinite (cutoffTarget) && differsRelative (cutoffTarget, cutoffNote))
    {
        const auto difference = cutoffTarget - cutoffNote;
        cutoffNote += juce::jlimit (-cutoffMaxStep, cutoffMaxStep, difference);
    }

    // During a glide this rebuilds the coefficients at every sample.
    if (differsRelative (coeffNote, cutoffNote))
    {
        coeffNote = cutoffNote;
        updateCoefficients ();
    }
}

void VoiceFilter::updateCoefficients () noexcept
{
    if (ladder)
        updateLadderCoefficients ();
    else
        updateBiquadCoefficients ();
}

void VoiceFilter::updateBiquadCoefficients () noexcept
{
    // A note of zero or below, or NaN, keeps the previous coefficients.
    if (!(coeffNote > 0.0f))
        return;

    const auto f0 = hzForNote (coeffNote);
    // Keeps the frequency just under Nyquist, so w0 stays below pi and the sine stays above zero.
    const auto fc = f0 < 0.000001f ? 0.000001f : std::min (f0, sampleRate * 0.5f * 0.999999f);
    const auto w0 = juce::MathConstants<float>::twoPi * fc / sampleRate;
    const auto cs = std::cos (w0);
    const auto sn = std::sin (w0);
    const auto alpha = sn / (2.0f * biquadQ (q));
    const auto a0 = 1.0f + alpha;

    float nb0 = 1.0f, nb1 = 0.0f, nb2 = 0.0f;
    switch (activeType)
    {
    case lowPass:
        nb0 = nb2 = (1.0f - cs) / 2.0f;
        nb1 = 1.0f - cs;
        break;
    case highPass:
        nb0 = nb2 = (1.0f + cs) / 2.0f;
        nb1 = -(1.0f + cs);
        break;
    case bandPass:
        nb0 = alpha;
        nb1 = 0.0f;
        nb2 = -alpha;
        break;
    case notch:
        nb0 = nb2 = 1.0f;
        nb1 = -2.0f * cs;
        break;
    case resonance:
        // The same band-pass as bandPass, but with b0 = sn / 2 = Q * alpha, so its peak gain rises
        // with the mapped Q.
        nb0 = sn / 2.0f;
        nb1 = 0.0f;
        nb2 = -sn / 2.0f;
        break;
    default:
        // Ladder types reach here only through a direct call; their coefficients live in g, k and
        // related fields.
        return; // not a biquad type: keep what is there
    }

    // Normalises every coefficient by a0, so the step function needs no a0 term.
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = -2.0f * cs / a0;
    a2 = (1.0f - alpha) / a0;
}

void VoiceFilter::updateLadderCoefficients () noexcept
{
    // Maps the note onto 0..0.99: note 60 gives about 0.484, and the clamp is reached near note
    // 131.
    const auto t = juce::jlimit (0.0f, 0.99f, (coeffNote * 0.90193f + 7.29f) / 127.0f);
    const auto qq = ladderResonance (q);

    // The polynomial stands for exp (L / 32); it is part of this filter's tuning.
    const auto L = ladderLogTune * t;
    // p raised to the 32nd power gives exp(L), so w = ladderTune^(1 - t). At 48 kHz and t = 0.484,
    // w is about 0.119, rising toward 1 as t approaches 1.
    const auto p = ((0.0000059490530f * L + 0.00048274797f) * L + 0.031261317f) * L + 0.99999636f;
    const auto p2 = p * p, p4 = p2 * p2, p8 = p4 * p4, p16 = p8 * p8;
    const auto w = p16 * p16 * ladderTune;

    const auto dw = (1.0f - qq) * w * w;
    const auto d = dw * dw + w * w;
    // g and k are polynomials in the warped frequency d and in g. oneMinusG is cached for the
    // step, and k scales with the resonance qq.
    g = ((0.3f * d - 0.74375f) * d + 1.25f) * d;
    oneMinusG = 1.0f - g;
    k = (((-0.164f - 0.069f * g) * g + 0.108f) * g + 1.4f) * qq;
    k2 = k * k;
}

//==============================================================================
namespace
{
    // Four lanes of the ladder: two voices' stereo pairs, each lane rounding every product and sum as
    // the scalar code does (no fused operations in the baseline instruction set), so each lane's
    // samples are the bits that the scalar loop gives.
    struct Lanes
    {
        __m128 v = _mm_setzero_ps ();
    };

    inline Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    inline Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    inline Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    inline Lanes operator* (float a, Lanes b) noexcept { return { _mm_mul_ps (_mm_set1_ps (a), b.v) }; }
    inline Lanes operator* (Lanes a, float b) noexcept { return { _mm_mul_ps (a.v, _mm_set1_ps (b)) }; }
    inline Lanes operator- (float a, Lanes b) noexcept { return { _mm_sub_ps (_mm_set1_ps (a), b.v) }; }

    // The scalar counterpart of the lane clamp below, so ladderStep compiles for both float and
    // Lanes.
    inline float clampUnit (float v) noexcept
    {
        return juce::jlimit (-1.0f, 1.0f, v);
    }

    // The operand order passes a NaN through, as jlimit does.
    inline Lanes clampUnit (Lanes v) noexcept
    {
        return { _mm_max_ps (_mm_set1_ps (-1.0f), _mm_min_ps (_mm_set1_ps (1.0f), v.v)) };
    }

    // The ladder's coefficients for a stretch of samples at one cutoff.
    template <typename T> struct LadderCoefficientsOf
    {
        // gIn is the filter's input gain, applied before the feedback is subtracted.
        T g, oneMinusG, k, gIn;
    };
    using LadderCoefficients = LadderCoefficientsOf<float>;

    template <typename T> inline T softClip (T v) noexcept
    {
        const auto c = clampUnit (v);
        // A cubic saturation of the clamped value: ±1 maps to ±2/3, with a slope of zero there.
        return c - c * c * c * (1.0f / 3.0f);
    }

    // One sample of the ladder: two half steps, then the output of the given type. Kept free of
    // members so that the state lives in registers across a loop.
    template <int type, typename T, typename State>
    inline T ladderStep (T x, State& s, const LadderCoefficientsOf<T>& c) noexcept
    {
        const auto g = c.g, oneMinusG = c.oneMinusG, k = c.k, gIn = c.gIn;

        // First half step: the previous input against the previous output.
        const auto in1 = gIn * s.prevIn - k * s.feedback;
        // A running level of the squared input, clamped to ±1. It lowers the drive factor from 1
        // at level 0 to 0.5 at level 1.
        const auto e1 = clampUnit (0.062f * in1 * in1 + 0.993f * s.level);
        const auto drive1 = (1.0f - e1 + 0.5f * e1 * e1) * in1;
        // Four one-pole stages, each adding 0.3 of the previous stage's old output. Only the third
        // stage is saturated.
        const auto y1a = g * drive1 + oneMinusG * s.y1;
        const auto y2a = g * (y1a + 0.3f * s.y1) + oneMinusG * s.y2;
        const auto y3a = g * softClip (y2a + 0.3f * s.y2) + oneMinusG * s.y3;
        const auto y4a = g * (y3a + 0.3f * s.y3) + oneMinusG * s.y4;
        const auto out1 = y4a + 0.3f * s.y4;

        // Second half step: this input against the first half step's output.
        const auto in2 = gIn * x - k * out1;
        const auto e2 = clampUnit (0.062f * in2 * in2 + 0.993f * e1);
        const auto drive2 = (1.0f - e2 + 0.5f * e2 * e2) * in2;
        const auto y1b = g * drive2 + oneMinusG * y1a;
        const auto D = y1b + 0.3f * y1a;
        const auto y2b = g * D + oneMinusG * y2a;
        const auto I = y2b + 0.3f * y2a;
        const auto y3b = g * softClip (I) + oneMinusG * y3a;
        const auto F = y3b + 0.3f * y3a;
        const auto y4b = g * F + oneMinusG * y4a;
        const auto out2 = y4b + 0.3f * y4a;

        // Decimated low-pass of the two half steps.
        const auto lp = 0.57f * (out1 + s.prevOut2) + 0.19f * (out2 + s.prevOut1) - 0.52f * s.lowpass;

        // For a type with no branch, as with the -1 from withLadderType, out stays zero while the
        // state still advances.
        T out {};
        if constexpr (type == VoiceFilter::ladderLowPass24)
            out = lp;
        else if constexpr (type == VoiceFilter::ladderHighPass12)
            out = drive1 - 4.0f * (D + F) + 6.0f * I + lp;
        else if constexpr (type == VoiceFilter::ladderBandPass12)
            out = 4.0f * (lp + I) - 8.0f * F;
        else if constexpr (type == VoiceFilter::ladderLowPass12)
            out = I;
        else if constexpr (type == VoiceFilter::ladderNotch)
            out = drive1 - 2.0f * D + I;
        else if constexpr (type == VoiceFilter::ladderBell)
            out = 2.0f * (D - I);

        // The second half step's results become the next sample's history. out2 also feeds back
        // through k.
        s.prevIn = x;
        s.level = e2;
        s.y1 = y1b;
        s.y2 = y2b;
        s.y3 = y3b;
        s.y4 = y4b;
        s.feedback = out2;
        s.lowpass = lp;
        s.prevOut2 = out2;
        s.prevOut1 = out1;
        // A fixed output gain of 4 on every type.
        return out * 4.0f;
    }

    // A copy of a ladder state in locals, written back when it goes out of scope.
    template <typename State> struct LocalState : State
    {
        // Works on a copy so the loop keeps the state in registers. The destructor writes it back
        // once; copying is deleted so no second write-back can happen.
        explicit LocalState (State& kept) noexcept
            : State (kept)
            , home (kept)
        {
        }
        ~LocalState () { home = static_cast<const State&> (*this); }
        LocalState (const LocalState&) = delete;
        LocalState& operator= (const LocalState&) = delete;
        State& home;
    };

    // Runs the ladder at one set of coefficients over one channel, and over two channels (each with
    // its own state) in one loop, so that their dependency chains overlap.
    template <int type, typename State>
    void ladderRun (float* samples, int count, State& kept, const LadderCoefficients& c) noexcept
    {
        LocalState<State> s (kept);
        for (int i = 0; i < count; ++i)
            samples[i] = ladderStep<type> (samples[i], s, c);
    }

    template <int type, typename State>
    void ladderRunPair (float* left, float* right, int count, State& keptL, State& keptR,
        const LadderCoefficients& c) noexcept
    {
        // The two channels' states are independent, so their steps can overlap in the pipeline.
        LocalState<State> sL (keptL), sR (keptR);
        for (int i = 0; i < count; ++i)
        {
            left[i] = ladderStep<type> (left[i], sL, c);
            right[i] = ladderStep<type> (right[i], sR, c);
        }
    }

    struct BiquadCoefficients
    {
        float b0, b1, b2, a1, a2;
    };

    // One sample of a biquad in transposed direct form II, its two state values given.
    inline float biquadStep (float x, float& z1, float& z2, const BiquadCoefficients& c) noexcept
    {
        // Transposed direct form II: y needs only z1, and both state values are updated from x and
        // y.
        const auto y = c.b0 * x + z1;
        z1 = c.b1 * x + z2 - c.a1 * y;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    // Turns the runtime type into a compile-time constant, so each ladder loop is compiled without
    // per-sample branching on the type.
    template <typename Function> void withLadderType (int type, Function&& function) noexcept
    {
        switch (type)
        {
        case VoiceFilter::ladderLowPass24:
            return function (std::integral_constant<int, VoiceFilter::ladderLowPass24> {});
        case VoiceFilter::ladderHighPass12:
            return function (std::integral_constant<int, VoiceFilter::ladderHighPass12> {});
        case VoiceFilter::ladderBandPass12:
            return function (std::integral_constant<int, VoiceFilter::ladderBandPass12> {});
        case VoiceFilter::ladderLowPass12:
            return function (std::integral_constant<int, VoiceFilter::ladderLowPass12> {});
        case VoiceFilter::ladderNotch:
            return function (std::integral_constant<int, VoiceFilter::ladderNotch> {});
        case VoiceFilter::ladderBell:
            return function (std::integral_constant<int, VoiceFilter::ladderBell> {});
        default:
            // An unknown type selects no output tap, so that chunk becomes silence.
            return function (std::integral_constant<int, -1> {});
        }
    }
} // namespace

//==============================================================================
void VoiceFilter::process (float* left, float* right, int numSamples) noexcept
{
    // A disabled filter or an empty range leaves the samples untouched.
    if (!isEnabled () || numSamples <= 0)
        return;

    // The ladder's feedback decays toward denormals, which this keeps from slowing the loops.
    const juce::ScopedNoDenormals noDenormals;
    takeType ();

    if (ladder)
        processLadderPair (left, right, numSamples);
    else
        processBiquad (left, right, numSamples);
}

void VoiceFilter::process (const juce::dsp::AudioBlock<float>& block, size_t startSample, size_t numSamples) noexcept
{
    // Needs at least two channels, and the requested range must fit within the block.
    jassert (block.getNumChannels () >= 2 && startSample + numSamples <= block.getNumSamples ());
    process (block.getChannelPointer (0) + startSample, block.getChannelPointer (1) + startSample, (int)numSamples);
}

void VoiceFilter::processBiquad (float* left, float* right, int numSamples) noexcept
{
    // While the cutoff glides, the coefficients may change at every sample; once it has settled they
    // hold for the rest of the call, and the loop keeps them and the state in registers.
    int i = 0;
    // Both channels take each gliding sample's coefficients, so they stay in step.
    for (; i < numSamples && !glideSettled (); ++i)
    {
        glide ();
        const BiquadCoefficients c { b0, b1, b2, a1, a2 };
        left[i] = biquadStep (left[i], z1L, z2L, c);
        right[i] = biquadStep (right[i], z1R, z2R, c);
    }

    // Settled from here on, so the coefficients and state move into locals and are written back
    // once at the end.
    const BiquadCoefficients c { b0, b1, b2, a1, a2 };
    auto l1 = z1L, l2 = z2L, r1 = z1R, r2 = z2R;
    for (; i < numSamples; ++i)
    {
        left[i] = biquadStep (left[i], l1, l2, c);
        right[i] = biquadStep (right[i], r1, r2, c);
    }
    z1L = l1;
    z2L = l2;
    z1R = r1;
    z2R = r2;
}

int VoiceFilter::processLadderGliding (float* samples, int numSamples, LadderState& s) noexcept
{
    int i = 0;
    // Returns how many samples were gliding. The type is dispatched per sample because the
    // coefficients change at each one.
    for (; i < numSamples && !glideSettled (); ++i)
    {
        glide ();
        const LadderCoefficients c { g, oneMinusG, k, ladderInputGain () };
        withLadderType (activeType, [&] (auto kind) { samples[i] = ladderStep<decltype (kind)::value> (samples[i], s, c); });
    }
    return i;
}

void VoiceFilter::processLadderPair (float* left, float* right, int numSamples) noexcept
{
    const auto split = glideLadderStart (left, right, numSamples);
    processLadderGroup (&split.paired, 1);
    finishLadderRest (split);
}

VoiceFilter::LadderSplit VoiceFilter::glideLadderStart (float* left, float* right, int numSamples) noexcept
{
    // While the cutoff glides, the left channel is filtered first and the glide runs on through the
    // right channel's pass. Once it has settled the coefficients hold, and the two channels' remaining
    // samples run together (the right channel from its start, the left from where it settled), the
    // longer one's last samples on their own.
    const int leftGlided = processLadderGliding (left, numSamples, ladderState[0]);
    // The right channel glides only if the left glided through the whole block. For 128 samples
    // with the left settling at 40, the right glides 0 samples, 88 run paired, and the right's
    // last 40 run alone.
    const int rightGlided = leftGlided == numSamples ? processLadderGliding (right, numSamples, ladderState[1]) : 0;
    const int paired = std::min (numSamples - leftGlided, numSamples - rightGlided);
    return { { this, left + leftGlided, right + rightGlided, paired }, left + leftGlided + paired,
        numSamples - leftGlided - paired, right + rightGlided + paired, numSamples - rightGlided - paired };
}

void VoiceFilter::finishLadderRest (const LadderSplit& split) noexcept
{
    // By now the glide has settled, so one set of coefficients serves both remainders.
    const LadderCoefficients c { g, oneMinusG, k, ladderInputGain () };
    withLadderType (activeType,
        [&] (auto kind)
        {
            constexpr int t = decltype (kind)::value;
            ladderRun<t> (split.leftRest, split.leftRestCount, ladderState[0], c);
            ladderRun<t> (split.rightRest, split.rightRestCount, ladderState[1], c);
        });
}

void VoiceFilter::processGroup (const Chunk* chunks, int numChunks) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // Every ladder chunk glides on its own first; the settled parts of one type then run together,
    // and each channel's remainder after them. Every other chunk is filtered at once.
    std::array<LadderSplit, maxGroup> splits;
    int numSplits = 0;
    std::array<Chunk, maxGroup> steady;
    int numSteady = 0;
    // Only the first maxGroup chunks are read.
    for (int i = 0; i < std::min (numChunks, maxGroup); ++i)
    {
        const auto& chunk = chunks[i];
        auto& filter = *chunk.filter;
        if (!filter.isEnabled () || chunk.numSamples <= 0)
            continue;
        filter.takeType ();
        if (!filter.ladder)
        {
            filter.processBiquad (chunk.left, chunk.right, chunk.numSamples);
            continue;
        }

        // The split is kept so its remainders can run after the paired parts, which precede them
        // in time on each channel.
        const auto& split = splits[(size_t)numSplits++] = filter.glideLadderStart (chunk.left, chunk.right, chunk.numSamples);
        if (split.paired.numSamples <= 0)
            continue;
        // The batch takes the first settled chunk's type. A chunk of another type runs alone, at
        // once.
        if (numSteady == 0 || filter.activeType == steady[0].filter->activeType)
            steady[(size_t)numSteady++] = split.paired;
        else
            processLadderGroup (&split.paired, 1);
    }

    processLadderGroup (steady.data (), numSteady);
    for (int i = 0; i < numSplits; ++i)
        splits[(size_t)i].paired.filter->finishLadderRest (splits[(size_t)i]);
}

void VoiceFilter::processLadderGroup (const Chunk* chunks, int numChunks) noexcept
{
    if (numChunks <= 0)
        return;
    withLadderType (chunks[0].filter->activeType,
        [&] (auto kind)
        {
            constexpr int t = decltype (kind)::value;
            if (numChunks == 1)
            {
                auto& filter = *chunks[0].filter;
                const LadderCoefficients c { filter.g, filter.oneMinusG, filter.k, filter.ladderInputGain () };
                ladderRunPair<t> (chunks[0].left, chunks[0].right, chunks[0].numSamples, filter.ladderState[0],
                    filter.ladderState[1], c);
            }
            else if (numChunks == 2)
                processLadderGroup<t, 2> (chunks);
            else if (numChunks == 3)
                processLadderGroup<t, 3> (chunks);
            else
                processLadderGroup<t, 4> (chunks);
        });
}

// Lanes 0-3 hold chunk 0's left and right and chunk 1's left and right, lanes 4-7 chunks 2 and 3.
// All chunks run together for as many samples as the shortest has; the longer ones then go on
// among themselves. A missing fourth chunk's lanes compute on the third chunk's samples and are
// never stored.
template <int type, int numChunks>
void VoiceFilter::processLadderGroup (const Chunk* chunks) noexcept
{
    // Two chunks fill one four-lane vector: three chunks need two vectors, that is eight lanes.
    constexpr std::size_t numVectors = (numChunks + 1) / 2;
    constexpr std::size_t numLanes = 4 * numVectors;
    std::array<LadderState*, numLanes> states;
    std::array<float*, numLanes> channels;
    std::array<float, numLanes> g, oneMinusG, k, gIn;
    for (int lane = 0; lane < (int)numLanes; ++lane)
    {
        // Lanes past the last chunk reuse the last chunk's state and samples. They compute but are
        // never stored.
        auto& chunk = chunks[std::min (lane / 2, numChunks - 1)];
        auto& filter = *chunk.filter;
        states[(size_t)lane] = &filter.ladderState[lane % 2];
        channels[(size_t)lane] = lane % 2 == 0 ? chunk.left : chunk.right;
        g[(size_t)lane] = filter.g;
        oneMinusG[(size_t)lane] = filter.oneMinusG;
        k[(size_t)lane] = filter.k;
        gIn[(size_t)lane] = filter.ladderInputGain ();
    }

    struct LaneState
    {
        Lanes prevIn, level, y1, y2, y3, y4, feedback, lowpass, prevOut2, prevOut1;
    };
    // Member pointers listed in the same order as laneMembers, so the two can be paired by index
    // to move the state between the scalar and lane layouts.
    constexpr std::array members { &LadderState::prevIn, &LadderState::level, &LadderState::y1, &LadderState::y2,
        &LadderState::y3, &LadderState::y4, &LadderState::feedback, &LadderState::lowpass, &LadderState::prevOut2,
        &LadderState::prevOut1 };
    const auto laneMembers = [] (LaneState& s)
    { return std::array { &s.prevIn, &s.level, &s.y1, &s.y2, &s.y3, &s.y4, &s.feedback, &s.lowpass, &s.prevOut2, &s.prevOut1 }; };
    const auto load = [] (const float* values) { return Lanes { _mm_loadu_ps (values) }; };

    std::array<LaneState, numVectors> state;
    std::array<LadderCoefficientsOf<Lanes>, numVectors> coefficients;
    for (int w = 0; w < (int)numVectors; ++w)
    {
        const auto lane0 = (size_t)(4 * w);
        const auto fields = laneMembers (state[(size_t)w]);
        for (size_t m = 0; m < members.size (); ++m)
            fields[m]->v = _mm_setr_ps (states[lane0]->*members[m], states[lane0 + 1]->*members[m],
                states[lane0 + 2]->*members[m], states[lane0 + 3]->*members[m]);
        coefficients[(size_t)w] = { load (&g[lane0]), load (&oneMinusG[lane0]), load (&k[lane0]), load (&gIn[lane0]) };
    }

    int common = chunks[0].numSamples;
    for (int j = 1; j < numChunks; ++j)
        common = std::min (common, chunks[j].numSamples);

    for (int i = 0; i < common; ++i)
    {
        std::array<Lanes, numVectors> out;
        for (int w = 0; w < (int)numVectors; ++w)
        {
            const auto* const c = &channels[(size_t)(4 * w)];
            // Gathers one input sample from each of the four channels.
            const Lanes x { _mm_setr_ps (c[0][i], c[1][i], c[2][i], c[3][i]) };
            out[(size_t)w] = ladderStep<type> (x, state[(size_t)w], coefficients[(size_t)w]);
        }
        for (int w = 0; w < (int)numVectors; ++w)
        {
            alignas (16) float values[4];
            _mm_store_ps (values, out[(size_t)w].v);
            // Only lanes that belong to a real chunk are written back.
            for (int lane = 0; lane < 4; ++lane)
                if (4 * w + lane < 2 * numChunks)
                    channels[(size_t)(4 * w + lane)][i] = values[lane];
        }
    }

    // Scatters the lane state back into each filter's own ladder state.
    for (int w = 0; w < (int)numVectors; ++w)
    {
        const auto fields = laneMembers (state[(size_t)w]);
        for (size_t m = 0; m < members.size (); ++m)
        {
            alignas (16) float values[4];
            _mm_store_ps (values, fields[m]->v);
            for (int lane = 0; lane < 4; ++lane)
                if (4 * w + lane < 2 * numChunks)
                    states[(size_t)(4 * w + lane)]->*members[m] = values[lane];
        }
    }

    // The rest of the longer chunks.
    std::array<Chunk, maxGroup> rest;
    int numRest = 0;
    for (int j = 0; j < numChunks; ++j)
        if (chunks[j].numSamples > common)
            rest[(size_t)numRest++] = { chunks[j].filter, chunks[j].left + common, chunks[j].right + common,
                chunks[j].numSamples - common };

    // At least one chunk ends at common, so each recursion has fewer chunks and the recursion
    // stops at zero.
    processLadderGroup (rest.data (), numRest);
}

bool VoiceFilter::glideSettled () const noexcept
{
    // Settled once the cutoff has reached its target, or has no finite target, and the
    // coefficients match it.
    const auto following = std::isfinite (cutoffTarget) && differsRelative (cutoffTarget, cutoffNote);
    return !following && !differsRelative (coeffNote, cutoffNote);
}

//==============================================================================
namespace FilterRouting
{
    void filterSends (
        VoiceFilter& filterA, VoiceFilter& filterB, int route, float* const* sendChannels, int numSamples) noexcept
    {
        filterA.process (sendChannels[0], sendChannels[1], numSamples);
        // In serial, filter B filters A's output on the same pair; otherwise B filters its own
        // pair, channels 2 and 3.
        if (route == serial)
            filterB.process (sendChannels[0], sendChannels[1], numSamples);
        else
            filterB.process (sendChannels[2], sendChannels[3], numSamples);
    }

    void addSendsToMix (int route, const float* const* sendChannels, float* const* mixChannels, int numMixChannels,
        int numSamples) noexcept
    {
        // Serial mixes only the first pair, parallel mixes both. With one mix channel only the
        // left sends are added.
        const auto pairs = route == serial ? 1 : 2;
        for (int c = 0; c < std::min (numMixChannels, 2); ++c)
            for (int pair = 0; pair < pairs; ++pair)
                juce::FloatVectorOperations::add (mixChannels[c], sendChannels[2 * pair + c], numSamples);
    }
}
