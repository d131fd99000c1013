/*
 * Checks the output stages one at a time and then inside the processor, using exact values worked
 * from their formulas. Saturator tests cover the curve derived from a drive amount, the static
 * two-knee shaper, bit-exact bypass at zero drive, the high-pass on the wet path and denormal
 * flushing. GainRamp tests drive `applySlewedGain` block by block and check its per-sample slew
 * limit. SmoothedDelay tests cover line sizing, the spread-to-time mapping, fractional reads, the
 * 2 Hz glide, and a spread set before or between `prepare` calls. The processor tests go through
 * `prepareToPlay` and `processBlock` in mono and stereo, and one test sets parameters from another
 * thread while blocks run.
 */
#include "core/QuiravelmontAudioProcessor.h"
#include "core/Saturator.h"
#include "core/SlewedGain.h"
#include "core/SmoothedDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
    // Seeded, so each call with the same seed gives the same buffer. `nextFloat` is in [0, 1), so
    // samples lie in [-1, 1).
    juce::AudioBuffer<float> noise (int numChannels, int numSamples, int seed = 1)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        return buffer;
    }

    juce::AudioBuffer<float> constant (int numChannels, int numSamples, float value)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
        return buffer;
    }

    // Used to count output samples that fall into the denormal range.
    bool isSubnormal (float x) { return std::fpclassify (x) == FP_SUBNORMAL; }
}

//==============================================================================
TEST (Saturator, DriveSetsTheCurve)
{
    // `value` goes to `setDrive`; the rest are the expected curve fields. `dry` and `wet` match
    // the single-precision cos and sin of value·π/2: 0.25 gives 0.9238795 and 0.3826834. At 1 the
    // float cosine leaves -4.371139e-8 rather than zero. The rows for -0.3 and 1.7 repeat those
    // for 0 and 1, so the drive is clamped to [0, 1]. `makeup` follows 1 + 4·value², for example 1
    // + 4·0.0625 = 1.25.
    struct Case { float value, dry, wet, drive, knee1, knee2, asymmetry, makeup; };
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f },
        { -0.3f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f },
        { 0.25f, 0.9238795f, 0.3826834f, 0.6375f, 0.43125f, 1.09375f, 0.125f, 1.25f },
        { 0.5f, 0.7071068f, 0.7071068f, 0.75f, 0.525f, 1.675f, 0.2f, 2.0f },
        { 1.0f, -4.371139e-8f, 1.0f, 1.2f, 0.9f, 4.0f, 0.35f, 5.0f },
        { 1.7f, -4.371139e-8f, 1.0f, 1.2f, 0.9f, 4.0f, 0.35f, 5.0f },
    };

    for (const auto& c : cases)
    {
        Saturator saturator;
        saturator.setDrive (c.value);
        const auto curve = saturator.getCurve();
        EXPECT_FLOAT_EQ (curve.dry, c.dry) << c.value;
        EXPECT_FLOAT_EQ (curve.wet, c.wet) << c.value;
        EXPECT_FLOAT_EQ (curve.drive, c.drive) << c.value;
        EXPECT_FLOAT_EQ (curve.knee1, c.knee1) << c.value;
        EXPECT_FLOAT_EQ (curve.knee2, c.knee2) << c.value;
        EXPECT_FLOAT_EQ (curve.asymmetry, c.asymmetry) << c.value;
        EXPECT_FLOAT_EQ (curve.makeup, c.makeup) << c.value;
        // Exact comparison: the stored amount must be the clamped input itself.
        EXPECT_EQ (saturator.getAmount(), std::clamp (c.value, 0.0f, 1.0f));
    }
}

// The two shaper stages for a few drive amounts: soft above and harder, asymmetric, below zero.
TEST (Saturator, ShapesWithTwoSoftKneesAtSeveralDrives)
{
    struct Case { float drive, s, expected; };
    // Negative inputs come out larger in magnitude than positive ones (-0.42 against 0.37 at drive
    // 0.25), which is the asymmetry. At drive 1, an input of 3 gives barely more than an input of
    // 1.
    const Case cases[] = {
        { 0.25f, 0.1f, 0.08565597f },  { 0.25f, 1.0f, 0.3738864f },   { 0.25f, -1.0f, -0.4209834f },
        { 0.25f, 3.0f, 0.4980222f },   { 0.5f, 0.5f, 0.2202886f },    { 0.5f, -3.0f, -0.4558231f },
        { 1.0f, 0.1f, 0.06174745f },   { 1.0f, 1.0f, 0.1389854f },    { 1.0f, -1.0f, -0.2171553f },
        { 1.0f, 3.0f, 0.1531785f },    { 1.0f, -3.0f, -0.2539145f },  { 1.0f, 0.0f, 0.0f },
    };
    Saturator saturator;
    // `shape` is static and takes the curve as an argument, so one saturator only supplies
    // `curveFor` for every case.
    for (const auto& c : cases)
        EXPECT_NEAR (Saturator::shape (c.s, saturator.curveFor (c.drive)), c.expected, 2.0e-6f)
            << "drive " << c.drive << ", s " << c.s;

    // Without curvature nothing bends, and the hard limit holds the value at +-8.
    const Saturator::Curve straight;
    // Below the limit a default curve passes the value through unchanged.
    EXPECT_EQ (Saturator::shape (7.5f, straight), 7.5f);
    EXPECT_EQ (Saturator::shape (20.0f, straight), 8.0f);
    EXPECT_EQ (Saturator::shape (-9.0f, straight), -8.0f);
}

TEST (Saturator, DriveZeroLeavesTheSignalBitExact)
{
    Saturator saturator;
    saturator.prepare (48000.0, 2);
    saturator.setDrive (0.7f);
    // Drive goes up and back to zero, so the check covers a return to pass-through, not only a
    // saturator that was never driven.
    saturator.setDrive (0.0f);

    auto buffer = noise (2, 512);
    const auto original = buffer;
    saturator.process (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));
}

// The 40 Hz high-pass takes a constant out of the wet path: only the dry part remains.
TEST (Saturator, ConstantInputSettlesAtItsDryPart)
{
    for (const float drive : { 0.3f, 0.5f, 0.9f })
    {
        Saturator saturator;
        saturator.prepare (48000.0, 1);
        saturator.setDrive (drive);
        const auto dry = saturator.getCurve().dry;
        // One second at 48 kHz, so sample 47999 is the last one, long after the high-pass has
        // settled.
        auto buffer = constant (1, 48000, 0.6f);
        saturator.process (buffer);
        // The single-precision low-pass stops a few millionths short of the input, which leaves an
        // inaudible rest below -80 dB.
        EXPECT_NEAR (buffer.getSample (0, 47999), 0.6f * dry, 1.0e-4f) << drive;
        // Early on the output still differs from the dry share, so the wet path is not silent from
        // the start.
        EXPECT_GT (std::abs (buffer.getSample (0, 10) - 0.6f * dry), 0.01f) << "the wet path acts at first";
    }
}

// At full drive the output stays within the shaper's reach however loud the input.
TEST (Saturator, FullDriveBoundsLoudInput)
{
    Saturator saturator;
    saturator.prepare (48000.0, 2);
    saturator.setDrive (1.0f);
    const auto curve = saturator.getCurve();
    // At full drive this is 5 / ((1 - 0.7·0.35)·4) = 5 / 3.02 ≈ 1.656, the largest value the
    // shaper can give.
    const auto reach = curve.makeup / ((1.0f - 0.7f * curve.asymmetry) * curve.knee2);

    juce::AudioBuffer<float> buffer (2, 4800);
    for (int i = 0; i < 4800; ++i)
    {
        // A 220 Hz sine at amplitude 16, far past the knees. The right channel carries the negated
        // signal.
        const auto x = 16.0f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * (float) i / 48000.0f);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, -x);
    }
    saturator.process (buffer);
    // The two-argument `getMagnitude` takes the peak over all channels. The allowance for the dry
    // part is tiny here, since |dry| ≈ 4.4e-8 at full drive.
    EXPECT_LT (buffer.getMagnitude (0, 4800), reach + 16.0f * std::abs (curve.dry));
    EXPECT_GT (buffer.getMagnitude (0, 4800), 0.5f * reach);
}

// A tail decaying in silence must reach zero rather than crawl through denormals, also when the
// caller has not switched denormals off.
TEST (Saturator, LeavesNoDenormalsInItsFeedbackPath)
{
    // Denormals must still be enabled in this process, or the test could not show that the
    // saturator flushes them itself.
    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());

    Saturator saturator;
    saturator.prepare (44100.0, 2);
    saturator.setDrive (0.8f);

    // The noise burst fills the internal filter state, which then decays during 400 silent blocks
    // (about 4.6 s at 44.1 kHz).
    auto burst = noise (2, 512);
    saturator.process (burst);

    int subnormals = 0;
    bool silentAtEnd = false;
    for (int block = 0; block < 400; ++block)
    {
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        saturator.process (silence);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                subnormals += isSubnormal (silence.getSample (c, i)) ? 1 : 0;
        // Overwritten on every block, so only the last block decides the result.
        silentAtEnd = silence.getMagnitude (0, 512) == 0.0f;
    }
    EXPECT_EQ (subnormals, 0);
    EXPECT_TRUE (silentAtEnd);
}

//==============================================================================
// A full-scale change takes 10 ms: the ramp moves by at most 1 / (0.01 * rate) per sample.
TEST (SlewedGain, RampsReachTheirTargetsInTheStatedTime)
{
    // Worked from the 10 ms limit. At 48 kHz the step is 1/480, so 1→0 takes 480 samples: 8 blocks
    // of 64 (7.5 rounded up) or 1 block of 480. Rising from 0.2512 to 3.1623 spans 2.911 at 1.0667
    // per 512-sample block, so 3 blocks. At 44.1 kHz, 0.5 needs 220.5 samples, so 3 blocks of 100.
    struct Case { double rate; int blockSize; float from, to; int blocksToReach; };
    const Case cases[] = {
        { 48000.0, 64, 1.0f, 0.0f, 8 },          // 480 samples
        { 48000.0, 480, 1.0f, 0.0f, 1 },
        { 48000.0, 512, 0.2512f, 3.1623f, 3 },   // -12 dB to +10 dB: 1.0667 per block
        { 44100.0, 100, 0.0f, 0.5f, 3 },         // 220.5 samples
    };

    for (const auto& c : cases)
    {
        GainRamp ramp;
        ramp.prepare (c.rate);
        ramp.current = c.from;
        const auto maxStep = 1.0f / (0.01f * (float) c.rate);

        int blocks = 0;
        // The loop ends only on exact equality, so the ramp must land on the target exactly. The
        // 100-block cap turns a ramp that never lands into a failed count instead of a hang.
        while (ramp.current != c.to && blocks < 100)
        {
            auto buffer = constant (1, c.blockSize, 1.0f);
            const auto start = ramp.current;
            applySlewedGain (ramp, buffer, 0, c.blockSize, c.to);
            ++blocks;

            // The 1.0001 factor absorbs float rounding in the accumulated step.
            EXPECT_LE (std::abs (ramp.current - start), (float) c.blockSize * maxStep * 1.0001f);
            // The buffer holds ones, so each output sample is the gain itself. The first sample
            // uses the gain from before this block's first step.
            EXPECT_EQ (buffer.getSample (0, 0), start);
            for (int i = 1; i < c.blockSize; ++i)
                ASSERT_LE (std::abs (buffer.getSample (0, i) - buffer.getSample (0, i - 1)), maxStep * 1.001f);
        }
        EXPECT_EQ (blocks, c.blocksToReach) << c.rate << " " << c.blockSize << " " << c.from << " -> " << c.to;
    }
}

TEST (SlewedGain, NearTargetsApplyTheCurrentGainAndClearBuffersStayClear)
{
    GainRamp ramp;
    ramp.prepare (48000.0);
    ramp.current = 2.0f;

    auto buffer = constant (1, 64, 0.5f);
    // An offset of 1.5e-5 counts as already reached: the gain stays at 2, and 0.5·2 = 1 on every
    // sample.
    applySlewedGain (ramp, buffer, 0, 64, 2.0f + 1.5e-5f);
    EXPECT_EQ (ramp.current, 2.0f);
    EXPECT_EQ (buffer.getSample (0, 63), 1.0f);

    applySlewedGain (ramp, buffer, 0, 64, 2.0f + 3.0e-5f);
    EXPECT_GT (ramp.current, 2.0f) << "beyond the tolerance the ramp moves";

    juce::AudioBuffer<float> clear (1, 64);
    clear.clear();
    // A cleared buffer must keep its cleared flag, so applying gain to it writes nothing.
    applySlewedGain (ramp, clear, 0, 64, 0.0f);
    EXPECT_TRUE (clear.hasBeenCleared());
}

//==============================================================================
TEST (SmoothedDelay, PreparationSizesTheLineForTheLongestDelay)
{
    struct Case { double rate; float maxDelay; int bufferSize; };
    // The longest delay matches floor(rate·0.045) + 1: 44100·0.045 = 1984.5 → 1985. Each line is a
    // power of two above that. A zero rate still gives a 1-sample delay in a 4-sample line.
    const Case cases[] = {
        { 44100.0, 1985.0f, 2048 },
        { 48000.0, 2161.0f, 4096 },
        { 96000.0, 4321.0f, 8192 },
        { 0.0, 1.0f, 4 },
    };
    for (const auto& c : cases)
    {
        SmoothedDelay delay;
        delay.prepare (c.rate, 45.0f);
        EXPECT_EQ (delay.getMaxDelaySamples(), c.maxDelay) << c.rate;
        EXPECT_EQ (delay.getBufferSize(), c.bufferSize) << c.rate;
    }
}

TEST (SmoothedDelay, SpreadSetsTheDelayTime)
{
    struct Case { double rate; float spread, samples; };
    // The table follows rate·0.044·spread³, with a floor of one sample. At 48 kHz the full time is
    // 2112, and 0.5³·2112 = 264. At 0.05 the result, 0.26, is raised to 1. At 96 kHz,
    // 0.421875·4224 = 1782.
    const Case cases[] = {
        { 48000.0, 0.0f, 1.0f },     { 48000.0, 0.05f, 1.0f },  // never below one sample
        { 48000.0, 0.5f, 264.0f },   { 48000.0, 1.0f, 2112.0f }, // 44 ms
        { 44100.0, 1.0f, 1940.4f },  { 96000.0, 0.75f, 1782.0f },
    };
    for (const auto& c : cases)
    {
        SmoothedDelay delay;
        delay.prepare (c.rate, 45.0f);
        delay.setSpread (c.spread);
        EXPECT_NEAR (delay.getTargetDelay(), c.samples, 0.01f) << c.rate << " " << c.spread;
    }
}

// An impulse comes out after the delay; between two whole samples it is shared by interpolation.
TEST (SmoothedDelay, DelaysTheChannelByAFractionalTime)
{
    SmoothedDelay delay;
    // Spread is set before `prepare`, which starts the current delay at the target, so there is no
    // glide and the impulse lands whole at 264.
    delay.setSpread (0.5f);
    delay.prepare (48000.0, 45.0f);

    auto impulse = [] {
        juce::AudioBuffer<float> b (1, 512);
        b.clear();
        b.setSample (0, 0, 1.0f);
        return b;
    };

    auto buffer = impulse();
    delay.process (buffer.getWritePointer (0), 512);
    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR (buffer.getSample (0, i), i == 264 ? 1.0f : 0.0f, 1.0e-4f) << i;

    SmoothedDelay oneSample;
    oneSample.setSpread (0.0f);
    oneSample.prepare (48000.0, 45.0f);
    buffer = impulse();
    oneSample.process (buffer.getWritePointer (0), 512);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 1), 1.0f) << "spread 0 still delays by one sample";
    EXPECT_EQ (buffer.getSample (0, 2), 0.0f);

    SmoothedDelay fractional;
    fractional.prepare (48000.0, 45.0f);
    // The cube root undoes the cubic mapping, giving a target of 10.5 samples. The impulse is then
    // split evenly between samples 10 and 11.
    fractional.setSpread (std::cbrt (10.5f / 2112.0f));
    fractional.prepare (48000.0, 45.0f); // start at the target
    buffer = impulse();
    fractional.process (buffer.getWritePointer (0), 512);
    EXPECT_NEAR (buffer.getSample (0, 10), 0.5f, 1.0e-3f);
    EXPECT_NEAR (buffer.getSample (0, 11), 0.5f, 1.0e-3f);
}

// A "Spread" change moves the delay time with a one-pole lag of 2 Hz instead of jumping.
TEST (SmoothedDelay, SpreadChangesGlideWithATwoHertzLag)
{
    SmoothedDelay delay;
    delay.prepare (48000.0, 45.0f);
    delay.setSpread (0.0f);
    // The second `prepare` moves the current delay onto the 1-sample target just set.
    delay.prepare (48000.0, 45.0f);
    ASSERT_EQ (delay.getCurrentDelay(), 1.0f);

    delay.setSpread (1.0f);
    std::vector<float> data (48000, 0.0f);
    delay.process (data.data(), 1);
    EXPECT_LT (delay.getCurrentDelay(), 1.6f) << "the first sample moves by a fraction of a sample";

    // A 2 Hz one-pole has a time constant of 1/(2π·2) s, which is rate/(4π) ≈ 3820 samples. With
    // the one sample already run, the delay has covered about 1 - e⁻¹ ≈ 63% of the 2111-sample
    // span.
    const auto timeConstant = (int) std::lround (48000.0 / (4.0 * juce::MathConstants<double>::pi));
    delay.process (data.data(), timeConstant - 1);
    EXPECT_NEAR ((delay.getCurrentDelay() - 1.0f) / 2111.0f, 1.0f - std::exp (-1.0f), 2.0e-3f);

    // Single-precision steps stall once they fall below half a step of the float grid, within half a
    // sample of the target.
    delay.process (data.data(), 48000);
    EXPECT_NEAR (delay.getCurrentDelay(), 2112.0f, 0.5f);
}

// "Spread" restored before the first preparation, or a later change of sample rate: the delay time
// follows the value, not the rate or line of the moment it was set.
TEST (SmoothedDelay, KeepsSpreadAcrossPreparations)
{
    SmoothedDelay delay;
    juce::AudioBuffer<float> untouched = noise (1, 64);
    const auto before = untouched;
    delay.process (untouched.getWritePointer (0), 64);
    // Without `prepare` there is no line, so the buffer passes through untouched.
    EXPECT_EQ (untouched.getSample (0, 17), before.getSample (0, 17)) << "unprepared, the delay does nothing";

    delay.setSpread (1.0f);
    EXPECT_EQ (delay.getTargetDelay(), 1.0f) << "no line yet";

    delay.prepare (48000.0, 45.0f);
    EXPECT_NEAR (delay.getTargetDelay(), 2112.0f, 0.01f);
    EXPECT_EQ (delay.getCurrentDelay(), delay.getTargetDelay());

    delay.prepare (96000.0, 45.0f);
    // The stored spread is mapped again at the new rate: 96000·0.044 = 4224.
    EXPECT_NEAR (delay.getTargetDelay(), 4224.0f, 0.01f);

    delay.setSpread (0.5f);
    delay.prepare (44100.0, 45.0f);
    // 1940.4·0.5³ = 242.55 at 44.1 kHz.
    EXPECT_NEAR (delay.getTargetDelay(), 242.55f, 0.01f);

    SmoothedDelay neverSet;
    neverSet.prepare (44100.0, 45.0f);
    // With spread never set, the target sits at the line's longest delay, 1985 samples at 44.1
    // kHz.
    EXPECT_EQ (neverSet.getTargetDelay(), 1985.0f) << "the standing target is held within the line";
}

//==============================================================================
// The processor's output stages: saturation on every channel, the right channel's gain and delay only
// with a second channel.
TEST (OutputStagesInProcessor, MonoOutputSkipsTheRightGainAndTheDelay)
{
    for (const auto& layout : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        QuiravelmontAudioProcessor p;
        ASSERT_TRUE (p.setChannelLayoutOfBus (false, 0, layout));
        auto& synth = p.getSynth();
        // Spread is set before `prepareToPlay`, so preparation must pick up the stored value.
        synth.setSpread (1.0f); // as a state restored before preparation would
        p.prepareToPlay (48000.0, 256);
        EXPECT_NEAR (synth.getDelay().getTargetDelay(), 2112.0f, 0.01f);
        const auto preparedDelay = synth.getDelay().getCurrentDelay();

        synth.setMainGain (0.5f);
        synth.setMainPan (1.0f);
        // Full right pan: the left target is gain·cos(π/2) ≈ 0 and the right is gain·sin(π/2) =
        // 0.5.
        EXPECT_NEAR (synth.getGainTargetL(), 0.0f, 1.0e-7f);
        EXPECT_NEAR (synth.getGainTargetR(), 0.5f, 1.0e-7f);
        // Lowering spread makes the stereo delay start gliding down during the block.
        synth.setSpread (0.0f);

        const auto channels = layout.size();
        juce::AudioBuffer<float> buffer (channels, 256);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        // Left gain starts at 1 and falls by 1/480 per sample, leaving 1 - 256/480 ≈ 0.467.
        EXPECT_NEAR (synth.getOutputGain (0).current, 1.0f - 256.0f / 480.0f, 1.0e-5f);
        EXPECT_FALSE (buffer.hasBeenCleared());
        if (channels == 1)
        {
            // With one channel the right gain and the delay are never stepped, so both keep their
            // prepared values.
            EXPECT_EQ (synth.getOutputGain (1).current, 1.0f);
            EXPECT_EQ (synth.getDelay().getCurrentDelay(), preparedDelay);
        }
        else
        {
            // A 0.5 drop needs 240 samples, within the 256-sample block, so the right gain has
            // arrived.
            EXPECT_NEAR (synth.getOutputGain (1).current, 0.5f, 1.0e-6f);
            EXPECT_LT (synth.getDelay().getCurrentDelay(), preparedDelay);
        }
    }
}

TEST (OutputStagesInProcessor, CentredPanGivesEqualPowerTargets)
{
    QuiravelmontAudioProcessor p;
    auto& synth = p.getSynth();
    EXPECT_EQ (synth.getGainTargetL(), 1.0f);
    EXPECT_EQ (synth.getGainTargetR(), 1.0f);
    synth.setMainPan (0.5f);
    synth.setMainGain (2.0f);
    // At centre pan, sin(π/4) = cos(π/4) ≈ 0.70711, scaled by the gain of 2.
    EXPECT_NEAR (synth.getGainTargetL(), 2.0f * 0.70711f, 1.0e-5f);
    EXPECT_NEAR (synth.getGainTargetR(), 2.0f * 0.70711f, 1.0e-5f);
}

// Parameter callbacks set drive, gains and spread on the message thread while the audio thread runs
// blocks through the stages.
TEST (OutputStagesConcurrency, ParameterCallbacksWhileTheAudioThreadProcesses)
{
    QuiravelmontAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    auto& synth = p.getSynth();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            p.processBlock (buffer, midi);
            ++blocks;
        }
    });

    float v = 0.0f;
    // Runs at least 2000 updates and keeps going until the audio thread has finished 200 blocks,
    // so the two threads overlap. `v` steps through 0, 0.1, … 1.
    for (int i = 0; i < 2000 || blocks.load() < 200; ++i)
    {
        v = (float) (i % 11) / 10.0f;
        synth.setDrive (v);
        synth.setSpread (v);
        synth.setMainGain (2.0f * v);
        synth.setMainPan (1.0f - v);
    }
    stop = true;
    audio.join();
    // After the join, the right target must reflect the last setter calls exactly: sin((1 -
    // v)·π/2)·2v.
    EXPECT_NEAR (synth.getGainTargetR(), std::sin ((1.0f - v) * 1.5707964f) * 2.0f * v, 1.0e-6f);
}
