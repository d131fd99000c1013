#pragma once

#include "simulation/Fft.h"
#include "simulation/WaveTables.h"

// Frees a single-cycle frame of its DC offset and of every harmonic that would sound above half the
// sample rate at the oscillator's frequency. One per voice source; nothing is allocated after
// construction, so `setFrequency` and `process` are safe on the audio thread.
class BandLimiter
{
public:
    BandLimiter () = default;

    // Sets the highest kept harmonic for a cycle played at f0 Hz (below 1 Hz counts as 1 Hz).
    void setFrequency (float sampleRate, float f0) noexcept;

    // Writes `source` without its mean and without the harmonics above the cutoff into `destination`
    // (512 points each; they may be the same array). Before the first `setFrequency` only the mean goes.
    void process (const float* source, float* destination) noexcept;

    // Highest harmonic kept, 1..256; -1 until the first `setFrequency`.
    int getCutoffBin () const noexcept { return cutoffBin; }

private:
    Fft fft { waveSize };
    WaveFrame real;
    int cutoffBin = -1;
    float lastSampleRate = -1.0f;
};

// Writes `source` minus its mean into `destination` (they may be the same array); a mean below 1e-7 in
// magnitude is left in place.
void removeDC (const float* source, float* destination) noexcept;

// The mean of a 512-point frame, summed in eight interleaved running sums.
float frameMean (const float* frame) noexcept;
