#pragma once

#include "DelayLine.h"
#include "ExpanseKernels.h"

#include <vector>

// The expanse stage's three sums for a whole piece of consecutive centres by
// fast convolution, for high sample rates. Each sum is a convolution of one
// delay-line array with a kernel of 2G+1 taps, so its cost per frame by
// direct sums grows with G, that is with the rate; by FFT (one transform of
// the piece's samples and the G on either side, zero-padded; the kernel's
// spectrum made in prepare) it grows only with the logarithm of the
// transform's length.
//
// The results are those of the direct sums to within rounding (about 1e-15
// of the signal; the direct sums also round each pair of taps' samples to
// float, which this form does not), not to the bit. The engine takes this
// form only for full pieces at rates where it pays (convolutionPays), so
// which form a frame gets depends on the host's block sizes; the difference
// stays far below the output's own float resolution near full scale.
//
// The transforms are FFTW's, planned with FFTW_ESTIMATE, which chooses the
// same algorithm on every run and so repeats its results bit for bit. FFTW's
// planner is not thread-safe: every plan is made and destroyed under one
// lock, in prepare and the destructor, never on the audio thread, and the
// last set destroyed frees the planner's own memory. Executing a plan on its
// own arrays is thread-safe and neither allocates nor locks.
namespace quelor::expanse
{
class ConvolutionSums
{
public:
    ConvolutionSums() = default;
    ~ConvolutionSums();
    ConvolutionSums (const ConvolutionSums&) = delete;
    ConvolutionSums& operator= (const ConvolutionSums&) = delete;

    // Plans transforms for pieces of `frames` centres and the spectra of the
    // two kernels (used as the direct sums use them). Allocates and locks.
    void prepare (const Kernels& kernels, int frames);

    // Drops plans and arrays; ready() is then false. Locks.
    void release();

    bool ready() const noexcept { return forward != nullptr && inverse != nullptr; }
    int pieceFrames() const noexcept { return frames; }
    int transformLength() const noexcept { return length; }

    // Whether a piece of `count` centres goes through these transforms: they
    // cost the same however many of their frames it fills, and under three
    // quarters full the direct sums cost less.
    bool takes (int count) const noexcept
    {
        return ready() && count <= frames && 4 * count >= 3 * frames;
    }

    // The sums for `count` centres (up to pieceFrames()) from firstCentre on
    // (a position in the delay line's storage with halfLength records on
    // either side of each centre). Never allocates or locks.
    void compute (const DelayLine& line, int firstCentre, int count, double* highLeft, double* highRight, double* shiftedMid) noexcept;

private:
    void releaseLocked() noexcept;
    template <typename Sample>
    void convolve (const Sample* samples, int firstCentre, int count, const double* kernelSpectrum, double* out) noexcept;

    void* forward = nullptr; // fftw_plan, kept opaque so FFTW stays out of the engine's headers
    void* inverse = nullptr;
    double* signal = nullptr; // the piece's samples, then the inverse transform's result
    double* spectrum = nullptr; // interleaved complex, length / 2 + 1 bins
    std::vector<double> highPassSpectrum, hilbertSpectrum; // interleaved complex, scaled by 1 / length
    int halfLength = 0;
    int frames = 0;
    int length = 0;
};

// Whether fast convolution is cheaper than the direct sums for kernels of
// this half length (the engine's halfLength, one millisecond of samples).
bool convolutionPays (int halfLength) noexcept;

// The transform length for a piece of `frames` centres and kernels of half
// length halfLength: the shortest that holds the piece and the halfLength
// samples on either side, of the form 2^a 3^b 5^c with a >= 4 (FFTW's
// transforms of such lengths run fastest; docs/performance.md has the figures).
int transformLengthFor (int frames, int halfLength) noexcept;
}
