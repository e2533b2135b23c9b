/*
 * Measures the average power at each frequency of a recording's mid, side and left signals.
 * Overlapping windowed blocks are transformed one after another, their squared magnitudes are
 * summed per bin, and a final scaling turns the sums into averages. The transform works in place,
 * so the block buffers are refilled for each step.
 */
#include "Spectrum.h"

#include <complex>

namespace
{
// In-place iterative radix-2 FFT; size must be a power of two.
void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    // Puts the data in bit-reversed order, as the passes below expect. j counts in reversed
    // binary: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j stops a pair from
    // being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto step = std::polar (1.0, -6.283185307179586 / static_cast<double> (length));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}
}

Spectra measureSpectra (const juce::AudioBuffer<float>& stereo, double sampleRate, int fftOrder)
{
    const int size = 1 << fftOrder;
    const int hop = size / 2;
    const int bins = size / 2 + 1;
    Spectra result;
    result.binWidth = sampleRate / size;
    result.mid.assign (static_cast<size_t> (bins), 0.0);
    result.side.assign (static_cast<size_t> (bins), 0.0);
    result.left.assign (static_cast<size_t> (bins), 0.0);

    std::vector<double> window (static_cast<size_t> (size));
    for (int i = 0; i < size; ++i)
        window[static_cast<size_t> (i)] = 0.5 - 0.5 * std::cos (6.283185307179586 * i / size);

    const int channels = stereo.getNumChannels();
    std::vector<std::complex<double>> mid (static_cast<size_t> (size)), side (mid), left (mid);
    int frames = 0;
    // Only whole blocks count: leftover samples at the end are ignored, and a recording shorter
    // than one block gives none.
    for (int start = 0; start + size <= stereo.getNumSamples(); start += hop, ++frames)
    {
        for (int i = 0; i < size; ++i)
        {
            const double l = stereo.getSample (0, start + i);
            // A mono recording uses its one channel twice, which makes side zero.
            const double r = stereo.getSample (channels > 1 ? 1 : 0, start + i);
            const double w = window[static_cast<size_t> (i)];
            mid[static_cast<size_t> (i)] = 0.5 * (l + r) * w;
            side[static_cast<size_t> (i)] = 0.5 * (l - r) * w;
            left[static_cast<size_t> (i)] = l * w;
        }
        fft (mid);
        fft (side);
        fft (left);
        for (size_t k = 0; k < static_cast<size_t> (bins); ++k)
        {
            result.mid[k] += std::norm (mid[k]);
            result.side[k] += std::norm (side[k]);
            result.left[k] += std::norm (left[k]);
        }
    }

    // Scaled so that a full-scale sine reads 0 dB in its bin: |X| of a sine of
    // amplitude a under the window is a times half the window's sum.
    double windowSum = 0.0;
    for (const double w : window)
        windowSum += w;
    // Squaring that magnitude and multiplying by 4 / (windowSum * windowSum) leaves a * a, so a =
    // 0.5 reads about -6 dB. With no blocks the spectra stay zero instead of dividing by zero.
    const double scale = frames > 0 ? 4.0 / (windowSum * windowSum * frames) : 0.0;
    for (auto* spectrum : { &result.mid, &result.side, &result.left })
        for (auto& power : *spectrum)
            power *= scale;
    return result;
}
