#include "synth/OscillatorLoops.h"

#include <cmath>

namespace OscillatorLoops
{
    namespace
    {
        constexpr float frameLength = (float)waveSize;

        // The read positions of the samples not yet rendered, in order. The simulation's slices run
        // while they are gathered; the samples are rendered later, in one call per stretch, which is
        // safe as long as the frame being read stays the same: the stretch is rendered before every
        // change of frame and at the end of the block.
        struct PendingSamples
        {
            static constexpr int capacity = 256;
            float positions[capacity];
            int offset = 0; // of the first pending sample in the block
            int count = 0;
        };

        // The per-sample loop with gain, pan and sends fixed; the same operations in the same order as
        // the ramped loop, so the samples are the same.
        template <bool sendPairB, bool twoPlanes, bool shown>
        void renderSamplesAtRest (VoiceSource& s, float* const outA0, float* const outA1, float* const outB0,
            float* const outB1, const float* const positions, int count) noexcept
        {
            const float* const frameL = s.currentFrameL ();
            const float* const frameR = s.currentFrameR ();
            const float gain = s.smoothGain, pan = s.smoothPan, sendA = s.smoothSendA, sendB = s.smoothSendB;
            const float leftPan = 1.0f - pan;
            float level = s.level;

            // The envelope runs first into a local array; the frame is then read for the whole stretch
            // at once (vectorised), and the last loop stores nothing but the sends.
            constexpr int stretch = 128;
            float amplitudes[stretch], lefts[stretch], rights[stretch];
            for (int start = 0; start < count; start += stretch)
            {
                const int n = std::min (stretch, count - start);
                for (int i = 0; i < n; ++i)
                    amplitudes[i] = s.ampEnv.getNextSample () * gain;

                VectorMath::readFrame (frameL, positions + start, amplitudes, lefts, n);
                const float* const right = twoPlanes ? rights : lefts;
                if constexpr (twoPlanes)
                    VectorMath::readFrame (frameR, positions + start, amplitudes, rights, n);

                for (int i = 0; i < n; ++i)
                {
                    const float outL = lefts[i] * leftPan;
                    const float outR = right[i] * pan;
                    outA0[start + i] += outL * sendA;
                    outA1[start + i] += outR * sendA;
                    if constexpr (sendPairB)
                    {
                        outB0[start + i] += outL * sendB;
                        outB1[start + i] += outR * sendB;
                    }

                    if constexpr (shown)
                        level = 0.9f * level + 0.1f * 0.707f * (std::abs (outL) + std::abs (outR));
                }
            }

            s.level = level;
        }

        // A ramp that leaves its value where it is now does so for as long as its target and step hold.
        template <bool sendPairB> bool rampsAtRest (const VoiceSource& s) noexcept
        {
            return ramp (s.smoothGain, s.gain, s.smoothGainStep) == s.smoothGain
                && ramp (s.smoothPan, s.pan, s.smoothPanStep) == s.smoothPan
                && ramp (s.smoothSendA, s.sendA, s.smoothSendAStep) == s.smoothSendA
                && (!sendPairB || ramp (s.smoothSendB, s.sendB, s.smoothSendBStep) == s.smoothSendB);
        }

        // Renders the pending samples and empties the list. With every ramp at rest (as found at the
        // start of the render call) the samples are rendered on constants; a target moved by another
        // thread during the call is taken up at the next one.
        template <bool sendPairB, bool twoPlanes, bool shown>
        void renderPending (VoiceSource& s, float* const* sends, PendingSamples& pending, bool rampsAtRest) noexcept
        {
            const int count = pending.count;
            const float* const positions = pending.positions;
            float* const outA0 = sends[0] + pending.offset;
            float* const outA1 = sends[1] + pending.offset;
            float* const outB0 = sends[2] + pending.offset;
            float* const outB1 = sends[3] + pending.offset;
            pending.offset += count;
            pending.count = 0;

            if (rampsAtRest)
            {
                renderSamplesAtRest<sendPairB, twoPlanes, shown> (s, outA0, outA1, outB0, outB1, positions, count);
                return;
            }

            const float* frameL = s.currentFrameL ();
            const float* frameR = s.currentFrameR ();
            const float gainTarget = s.gain, panTarget = s.pan;
            const float sendATarget = s.sendA, sendBTarget = s.sendB;

            for (int i = 0; i < count; ++i)
            {
                const int idx = (int)positions[i];
                const float t = positions[i] - (float)idx;

                s.smoothGain = ramp (s.smoothGain, gainTarget, s.smoothGainStep);
                const float a = s.ampEnv.getNextSample () * s.smoothGain;

                float left = interpolate (frameL, idx, t) * a;
                if (!std::isfinite (left))
                    left = 0.0f;

                float right = left;
                if constexpr (twoPlanes)
                {
                    right = interpolate (frameR, idx, t) * a;
                    if (!std::isfinite (right))
                        right = 0.0f;
                }

                s.smoothPan = ramp (s.smoothPan, panTarget, s.smoothPanStep);
                const float outL = left * (1.0f - s.smoothPan);
                const float outR = right * s.smoothPan;

                s.smoothSendA = ramp (s.smoothSendA, sendATarget, s.smoothSendAStep);
                outA0[i] += outL * s.smoothSendA;
                outA1[i] += outR * s.smoothSendA;

                if constexpr (sendPairB)
                {
                    s.smoothSendB = ramp (s.smoothSendB, sendBTarget, s.smoothSendBStep);
                    outB0[i] += outL * s.smoothSendB;
                    outB1[i] += outR * s.smoothSendB;
                }

                if constexpr (shown)
                    s.level = 0.9f * s.level + 0.1f * 0.707f * (std::abs (outL) + std::abs (outR));
            }
        }

        // Moves the read position over count samples, noting each one as pending, and the automatic
        // re-initialisation clock with it: the slices that follow see the re-initialisation it asks for.
        template <bool sendPairB, bool twoPlanes, bool autoReinit, bool shown>
        void advance (VoiceSource& s, float* const* sends, PendingSamples& pending, int count, float& phase,
            float increment, bool rampsAtRest) noexcept
        {
            const float autoIncrement = s.autoReinitIncrement;
            while (count > 0)
            {
                if (pending.count == PendingSamples::capacity)
                    renderPending<sendPairB, twoPlanes, shown> (s, sends, pending, rampsAtRest);

                const int n = std::min (count, PendingSamples::capacity - pending.count);
                float* const positions = pending.positions + pending.count;
                for (int i = 0; i < n; ++i)
                {
                    if constexpr (autoReinit)
                    {
                        s.autoReinitPhase += autoIncrement;
                        if (s.autoReinitPhase >= 1.0f)
                        {
                            s.autoReinitPhase -= 1.0f;
                            s.autoReinitDue = true;
                        }
                    }
                    positions[i] = phase;
                    phase += increment;
                }
                pending.count += n;
                count -= n;
            }
        }

        // Brings the read position back into the frame. A position far beyond the end (a pitch of more
        // than one frame per sample) is wrapped as a whole, and one that is not a number restarts the
        // frame, so the phase never grows without bound.
        inline void wrapPhase (float& phase) noexcept
        {
            phase -= frameLength;
            if (phase >= frameLength)
                phase = std::fmod (phase, frameLength);
            if (!(phase >= 0.0f && phase < frameLength))
                phase = 0.0f;
        }

        template <bool sendPairB, bool twoPlanes, bool autoReinit, bool shown>
        void renderBlock (
            VoiceSource& s, float* const* sends, int numSamples, float& phase, float increment, int& countdown) noexcept
        {
            int remaining = numSamples;
            const bool atRest = rampsAtRest<sendPairB> (s);
            PendingSamples pending;

            while (remaining > 0)
            {
                if (countdown < 1)
                    countdown = std::max (1, (int)s.samplesPerSlice);

                const int segment = std::min (countdown, remaining);
                int left = segment;

                while (left > 0)
                {
                    if (!(phase < frameLength))
                    {
                        renderPending<sendPairB, twoPlanes, shown> (s, sends, pending, atRest);
                        wrapPhase (phase);
                        s.takeNextFrame ();
                    }

                    int run = left;
                    if (increment > 0.0f)
                    {
                        // Where the distance to the end holds all `left` steps (compared exactly, in
                        // double), the rounded quotient cannot fall below `left` either: the division
                        // is needed only near the end of the frame.
                        const float toEnd = frameLength - phase;
                        if ((double)toEnd < (double)increment * (double)left)
                        {
                            const float samplesToWrap = std::ceil (toEnd / increment);
                            if (samplesToWrap < (float)left)
                                run = std::max (1, (int)samplesToWrap);
                        }
                    }

                    advance<sendPairB, twoPlanes, autoReinit, shown> (s, sends, pending, run, phase, increment, atRest);
                    left -= run;
                }

                remaining -= segment;
                countdown -= segment;

                if (countdown == 0)
                {
                    s.runSlice (s.sliceIndex);
                    s.sliceIndex = (s.sliceIndex + 1) % VoiceSource::numSlices;
                    countdown = std::max (1, (int)s.samplesPerSlice);
                }
            }

            renderPending<sendPairB, twoPlanes, shown> (s, sends, pending, atRest);
        }

        using BlockLoop = void (*) (VoiceSource&, float* const*, int, float&, float, int&) noexcept;

        template <int variant> constexpr BlockLoop loopFor ()
        {
            return &renderBlock<(variant & 8) != 0, (variant & 4) != 0, (variant & 2) != 0, (variant & 1) != 0>;
        }

        template <int... variants>
        constexpr std::array<BlockLoop, sizeof...(variants)> makeLoops (std::integer_sequence<int, variants...>)
        {
            return { loopFor<variants> ()... };
        }

        constexpr auto loops = makeLoops (std::make_integer_sequence<int, 16> {});
    }

    void render (VoiceSource& source, float* const* sends, int numSamples) noexcept
    {
        if (!source.enabled || !source.active || numSamples <= 0)
            return;

        source.applyPendingSettings ();

        const int variant = ((bool)source.sendBActive ? 8 : 0) | ((bool)source.twoPlanes ? 4 : 0)
            | ((bool)source.autoReinit ? 2 : 0) | ((bool)source.displayed ? 1 : 0);

        // Working copies: a pitch change made during this call (a deferred re-initialisation) takes effect
        // from the next call.
        float phase = source.phase;
        int countdown = source.sliceCountdown;
        loops[(size_t)variant](source, sends, numSamples, phase, source.phaseIncrement, countdown);
        source.phase = phase;
        source.sliceCountdown = countdown;

        source.active = source.ampEnv.isActive ();
        if (source.displayed)
            source.sourceModel ().outputLevel.store (source.active ? source.level : 0.0f, std::memory_order_relaxed);
    }
}
