#pragma once

#include <cmath>
#include <vector>

// The fundamental frequency of a periodic signal, from its autocorrelation: the shortest lag whose
// normalised correlation comes within 10 % of the best one in the range 20 Hz .. 5 kHz, refined by
// a parabola through its neighbours. Returns 0 for silence or a signal that repeats nowhere.
inline double measureFundamental (const float* samples, int count, double sampleRate)
{
    const int minLag = std::max (2, (int)(sampleRate / 5000.0));
    const int maxLag = std::min (count / 2, (int)(sampleRate / 20.0));
    if (maxLag <= minLag + 2)
        return 0.0;

    const int window = count - maxLag - 1;
    std::vector<double> correlation ((size_t)maxLag + 2, 0.0);
    double energy = 0.0;
    for (int i = 0; i < window; ++i)
        energy += (double)samples[i] * samples[i];
    if (energy <= 1.0e-12)
        return 0.0;

    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0, shifted = 0.0;
        for (int i = 0; i < window; ++i)
        {
            sum += (double)samples[i] * samples[i + lag];
            shifted += (double)samples[i + lag] * samples[i + lag];
        }
        correlation[(size_t)std::min (lag, maxLag + 1)] = sum / std::sqrt (energy * shifted + 1.0e-30);
    }

    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, correlation[(size_t)lag]);
    if (best < 0.5)
        return 0.0;

    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const auto c = correlation[(size_t)lag];
        if (c >= 0.9 * best && c >= correlation[(size_t)lag - 1] && c >= correlation[(size_t)lag + 1])
        {
            const auto a = correlation[(size_t)lag - 1], b = correlation[(size_t)lag + 1];
            const auto denominator = a - 2.0 * c + b;
            const auto offset = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - b) / denominator : 0.0;
            return sampleRate / ((double)lag + offset);
        }
    }
    return 0.0;
}

inline double frequencyOfNote (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}
