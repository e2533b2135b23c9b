#include "ConvolutionSums.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace quelor::expanse
{
namespace
{
    // FFTW's planner keeps global state (its wisdom): one plan at a time in
    // the whole process, whichever plug-in instance makes it.
    std::mutex& plannerLock()
    {
        static std::mutex lock;
        return lock;
    }

    // Transform sets ready in the process (guarded by plannerLock). FFTW
    // keeps its planner's state in globals until fftw_cleanup; the module
    // carries its own copy of FFTW, so when the host unloads it that state
    // would be lost for good at every unload. Whenever no set is left
    // after a release, the planner's state goes too.
    int liveSets = 0;

    // From G = 88 up (87.5 kHz and above, so 88.2 kHz and every higher
    // common rate) the transforms cost less than the direct sums at every
    // vector width; at 48 kHz and below they cost about as much (the
    // benchmark's ExpanseSums and EnginePaired measure both).
    constexpr int shortestPayingHalfLength = 88;

    fftw_plan planOf (void* plan) noexcept { return static_cast<fftw_plan> (plan); }
    fftw_complex* complexOf (double* interleaved) noexcept { return reinterpret_cast<fftw_complex*> (interleaved); }

    bool onlyFactorsTwoThreeFive (int n) noexcept
    {
        for (const int f : { 2, 3, 5 })
            while (n % f == 0)
                n /= f;
        return n == 1;
    }
}

int transformLengthFor (int frames, int halfLength) noexcept
{
    int n = frames + 2 * halfLength;
    while (n % 16 != 0 || ! onlyFactorsTwoThreeFive (n))
        ++n;
    return n;
}

bool convolutionPays (int halfLength) noexcept
{
    return halfLength >= shortestPayingHalfLength;
}

ConvolutionSums::~ConvolutionSums()
{
    release();
}

void ConvolutionSums::release()
{
    const std::lock_guard<std::mutex> lock (plannerLock());
    releaseLocked();
}

void ConvolutionSums::releaseLocked() noexcept
{
    if (ready())
        --liveSets;
    if (forward != nullptr)
        fftw_destroy_plan (planOf (forward));
    if (inverse != nullptr)
        fftw_destroy_plan (planOf (inverse));
    fftw_free (signal);
    fftw_free (spectrum);
    forward = inverse = nullptr;
    signal = spectrum = nullptr;
    highPassSpectrum.clear();
    hilbertSpectrum.clear();
    halfLength = frames = length = 0;
    if (liveSets == 0)
        fftw_cleanup();
}

void ConvolutionSums::prepare (const Kernels& kernels, int pieceFrames)
{
    const double* hilbert = kernels.hilbert;
    const double* highPass = kernels.highPass;
    const int g = kernels.halfLength;
    release();
    halfLength = g;
    frames = pieceFrames;
    length = transformLengthFor (pieceFrames, g);
    const int bins = length / 2 + 1;
    {
        const std::lock_guard<std::mutex> lock (plannerLock());
        signal = fftw_alloc_real (static_cast<std::size_t> (length));
        spectrum = reinterpret_cast<double*> (fftw_alloc_complex (static_cast<std::size_t> (bins)));
        if (signal != nullptr && spectrum != nullptr)
        {
            forward = fftw_plan_dft_r2c_1d (length, signal, complexOf (spectrum), FFTW_ESTIMATE);
            inverse = fftw_plan_dft_c2r_1d (length, complexOf (spectrum), signal, FFTW_ESTIMATE);
        }
        if (forward == nullptr || inverse == nullptr)
        {
            releaseLocked(); // not ready, so not counted
            throw std::bad_alloc();
        }
        ++liveSets;
    }

    // Overlap-save: the transform holds the samples from the first centre's
    // G-th neighbour before to the last centre's G-th after, so the output
    // for centre i, sum over k of kernel(k) x(i + G + k), lands at i + 2G
    // when the kernel is stored reversed: tap k at G - k.
    const auto spectrumOf = [&] (auto tapAt)
    {
        std::fill (signal, signal + length, 0.0);
        for (int m = 0; m <= 2 * g; ++m)
            signal[m] = tapAt (g - m);
        fftw_execute (planOf (forward));
        std::vector<double> scaled (spectrum, spectrum + 2 * bins);
        for (auto& v : scaled)
            v /= static_cast<double> (length);
        return scaled;
    };
    // Symmetric: tap -k is tap k.
    highPassSpectrum = spectrumOf ([&] (int k)
                                   { return highPass[k < 0 ? -k : k]; });
    // The shifted mid takes (x(c - k) - x(c + k)) times tap k: tap k of the
    // convolution is minus the kernel's, tap -k the kernel's.
    hilbertSpectrum = spectrumOf ([&] (int k)
                                  { return k < 0 ? hilbert[-k] : -hilbert[k]; });
}

template <typename Sample>
void ConvolutionSums::convolve (const Sample* samples, int firstCentre, int count, const double* kernelSpectrum, double* out) noexcept
{
    const Sample* from = samples + (firstCentre - halfLength);
    const int taken = count + 2 * halfLength;
    for (int j = 0; j < taken; ++j)
        signal[j] = static_cast<double> (from[j]);
    std::fill (signal + taken, signal + length, 0.0);

    fftw_execute (planOf (forward));
    const int bins = length / 2 + 1;
    for (int b = 0; b < 2 * bins; b += 2)
    {
        const double re = spectrum[b], im = spectrum[b + 1];
        const double kr = kernelSpectrum[b], ki = kernelSpectrum[b + 1];
        spectrum[b] = re * kr - im * ki;
        spectrum[b + 1] = re * ki + im * kr;
    }
    fftw_execute (planOf (inverse));

    std::copy (signal + 2 * halfLength, signal + 2 * halfLength + count, out);
}

void ConvolutionSums::compute (const DelayLine& line, int firstCentre, int count, double* highLeft, double* highRight, double* shiftedMid) noexcept
{
    convolve (line.left(), firstCentre, count, highPassSpectrum.data(), highLeft);
    convolve (line.right(), firstCentre, count, highPassSpectrum.data(), highRight);
    convolve (line.mid(), firstCentre, count, hilbertSpectrum.data(), shiftedMid);
}
}
