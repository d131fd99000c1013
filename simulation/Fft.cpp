#include "simulation/Fft.h"

#include <fftw3.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace
{
    constexpr std::align_val_t workAlignment { 64 };

    int usableSize (int size)
    {
        jassert (size >= 1);
        return size < 1 ? 1 : size;
    }

    float* allocateWork (int size)
    {
        auto* p = static_cast<float*> (::operator new[] (sizeof (float) * 2 * (std::size_t)size, workAlignment));
        std::memset (p, 0, sizeof (float) * 2 * (std::size_t)size);
        return p;
    }
} // namespace

// One forward and one backward out-of-place plan per size. They are never destroyed: objects of every
// lifetime (static ones included) may still hold them while the process ends.
struct Fft::Plans
{
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan backwardPlan = nullptr;
    fftwf_plan realForwardPlan = nullptr;
    fftwf_plan realBackwardPlan = nullptr;
};

void Fft::AlignedDelete::operator() (float* p) const noexcept
{
    ::operator delete[] (p, workAlignment);
}

Fft::Fft (int size)
    : n (usableSize (size))
    , work (allocateWork (n))
    , result (allocateWork (n))
{
    // FFTW's planner is not thread-safe; every plan of the program is made here, under this lock.
    static std::mutex plannerLock;
    // Never destroyed, like the plans, so that no object outlives the entry it points to.
    static auto& plansBySize = *new std::map<int, Plans> ();

    const std::scoped_lock lock (plannerLock);
    auto& entry = plansBySize[n];
    if (entry.forwardPlan == nullptr)
    {
        // Planned on arrays of the same alignment as every work buffer, so that the plans may run on
        // any of them, and out of place like every execution.
        const std::unique_ptr<float[], AlignedDelete> planningIn (allocateWork (n));
        const std::unique_ptr<float[], AlignedDelete> planningOut (allocateWork (n));
        auto* in = reinterpret_cast<fftwf_complex*> (planningIn.get ());
        auto* out = reinterpret_cast<fftwf_complex*> (planningOut.get ());
        entry.forwardPlan = fftwf_plan_dft_1d (n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        entry.backwardPlan = fftwf_plan_dft_1d (n, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
        // The real pair runs from the work buffer into the result buffer and back from the result
        // buffer into the work buffer, always out of place.
        entry.realForwardPlan = fftwf_plan_dft_r2c_1d (n, planningIn.get (), out, FFTW_ESTIMATE);
        entry.realBackwardPlan = fftwf_plan_dft_c2r_1d (n, out, planningIn.get (), FFTW_ESTIMATE);
        jassert (entry.forwardPlan != nullptr && entry.backwardPlan != nullptr);
        jassert (entry.realForwardPlan != nullptr && entry.realBackwardPlan != nullptr);
    }
    plans = &entry;
}

Fft::~Fft () = default;

namespace
{
    // The work buffer never overlaps the caller's arrays; saying so lets these loops vectorise without
    // run-time overlap checks.
    void interleave (float* __restrict work, const float* __restrict real, const float* __restrict imag, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            work[2 * i] = real[i];
            work[2 * i + 1] = imag[i];
        }
    }

    void deinterleave (
        const float* __restrict work, float* __restrict real, float* __restrict imag, int n, float scale) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            real[i] = work[2 * i] * scale;
            imag[i] = work[2 * i + 1] * scale;
        }
    }
} // namespace

void Fft::load (const float* real, const float* imag) noexcept
{
    interleave (work.get (), real, imag, n);
}

void Fft::forward (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept
{
    load (inReal, inImag);
    fftwf_execute_dft (plans->forwardPlan, reinterpret_cast<fftwf_complex*> (work.get ()),
                       reinterpret_cast<fftwf_complex*> (result.get ()));
    deinterleave (result.get (), outReal, outImag, n, 1.0f);
}

void Fft::inverse (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept
{
    load (inReal, inImag);
    fftwf_execute_dft (plans->backwardPlan, reinterpret_cast<fftwf_complex*> (work.get ()),
                       reinterpret_cast<fftwf_complex*> (result.get ()));
    deinterleave (result.get (), outReal, outImag, n, 1.0f / (float)n);
}

float* Fft::forwardToSpectrum (const float* inReal, const float* inImag) noexcept
{
    load (inReal, inImag);
    fftwf_execute_dft (plans->forwardPlan, reinterpret_cast<fftwf_complex*> (work.get ()),
                       reinterpret_cast<fftwf_complex*> (result.get ()));
    return result.get ();
}

void Fft::inverseFromSpectrum (float* outReal, float* outImag) noexcept
{
    // Out of place from the spectrum into the work buffer, which the plans allow as both buffers share
    // the alignment the plans were made for.
    fftwf_execute_dft (plans->backwardPlan, reinterpret_cast<fftwf_complex*> (result.get ()),
                       reinterpret_cast<fftwf_complex*> (work.get ()));
    deinterleave (work.get (), outReal, outImag, n, 1.0f / (float)n);
}

float* Fft::forwardReal (const float* in) noexcept
{
    std::memcpy (work.get (), in, sizeof (float) * (std::size_t)n);
    fftwf_execute_dft_r2c (plans->realForwardPlan, work.get (), reinterpret_cast<fftwf_complex*> (result.get ()));
    return result.get ();
}

void Fft::inverseReal (float* out) noexcept
{
    fftwf_execute_dft_c2r (plans->realBackwardPlan, reinterpret_cast<fftwf_complex*> (result.get ()), work.get ());
    const auto scale = 1.0f / (float)n;
    const auto* values = work.get ();
    for (int i = 0; i < n; ++i)
        out[i] = values[i] * scale;
}
