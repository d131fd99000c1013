#pragma once

#include <memory>

// The project's complex FFT: a thin front for FFTW (single precision) that takes split real and
// imaginary arrays, so that the per-point loops around it vectorise. Forward is unnormalised with
// e^(-2 pi i jk/N); inverse carries the 1/N, so a forward and an inverse transform return the input.
//
// FFTW plans are made once per size for the whole process, under a lock, when the first object of that
// size is constructed: build these objects away from the audio thread (constructor or prepare time).
// The transforms never allocate, lock or wait. Each object owns two 64-byte-aligned interleaved work
// buffers on which the shared plans run out of place (FFTW's new-array interface): an in-place plan of
// this size runs buffered and mallocs scratch space at every execution. One object serves one thread
// at a time while any number of objects transform at once. The split arrays are interleaved into the
// input buffer rather than handed to FFTW's split-array transforms, which find no vectorised codelets
// for a single 512-point transform and run at about half the speed even with the copies counted.
// Plans are estimated, never measured: a measured plan is chosen by timing, so two runs of the same
// project could round differently.
class Fft
{
public:
    explicit Fft (int size = 512);
    ~Fft ();

    Fft (const Fft&) = delete;
    Fft& operator= (const Fft&) = delete;

    int size () const noexcept { return n; }

    // Transforms `size()` points from the input arrays into the output arrays; an output array may be
    // the same as its input array (in place).
    void forward (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept;
    void inverse (const float* inReal, const float* inImag, float* outReal, float* outImag) noexcept;

    void forward (float* real, float* imag) noexcept { forward (real, imag, real, imag); }
    void inverse (float* real, float* imag) noexcept { inverse (real, imag, real, imag); }

    // A forward transform, a change of the spectrum and an inverse transform, without the two copies
    // that the split-array pair above makes in between: `forwardToSpectrum` leaves the `size()` bins in
    // the object's spectrum buffer, interleaved (re, im), and returns it; `inverseFromSpectrum`
    // transforms that buffer back into split arrays, carrying the 1/N. The same values as `forward`
    // and `inverse` with the change made to the split arrays.
    float* forwardToSpectrum (const float* inReal, const float* inImag) noexcept;
    void inverseFromSpectrum (float* outReal, float* outImag) noexcept;
    float* spectrum () noexcept { return result.get (); }

    // Transforms of a real signal, at about half the cost of a complex one. `forwardReal` writes the
    // `size()/2 + 1` bins of `size()` real values into the object's spectrum buffer, interleaved (re,
    // im), and returns it; `inverseReal` turns that buffer (as left or changed by the caller, and taken
    // to be the first half of a Hermitian spectrum) back into `size()` real values, carrying the 1/N.
    // The inverse uses up the buffer's contents.
    float* forwardReal (const float* in) noexcept;
    void inverseReal (float* out) noexcept;

private:
    struct Plans;
    struct AlignedDelete
    {
        void operator() (float* p) const noexcept;
    };

    void load (const float* real, const float* imag) noexcept;

    int n;
    const Plans* plans;
    std::unique_ptr<float[], AlignedDelete> work; // 2n floats, (re, im) pairs: the transform's input
    std::unique_ptr<float[], AlignedDelete> result; // 2n floats: its output
};
