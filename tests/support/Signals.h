#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

// Small signal helpers shared by the engine tests.
namespace signals
{
constexpr double pi = 3.141592653589793;

inline std::vector<double> sine (double frequency, double amplitude, double sampleRate, int frames, double phase = 0.0)
{
    std::vector<double> x (static_cast<size_t> (frames));
    for (int n = 0; n < frames; ++n)
        x[static_cast<size_t> (n)] = amplitude * std::sin (2.0 * pi * frequency * n / sampleRate + phase);
    return x;
}

// Uniform white noise in [-amplitude, amplitude], reproducible.
inline std::vector<double> noise (double amplitude, int frames, std::uint32_t seed)
{
    std::vector<double> x (static_cast<size_t> (frames));
    std::uint32_t s = seed * 747796405u + 2891336453u;
    for (auto& v : x)
    {
        s = s * 1664525u + 1013904223u;
        v = amplitude * (static_cast<double> (s >> 8) / 8388608.0 - 1.0);
    }
    return x;
}

// The component at frequency in x[begin, end) as a phasor: amplitude and
// phase of the matching cosine, a cos(w n + phase) -> a e^(j phase), with n
// counted from 0 (a single-bin DFT, Hann-windowed to limit leakage; exact for
// a steady tone with a whole number of cycles in the range).
inline std::complex<double> phasorAt (const std::vector<double>& x, size_t begin, size_t end, double frequency, double sampleRate)
{
    const size_t n = end - begin;
    std::complex<double> sum (0.0, 0.0);
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (n));
        const double phase = 2.0 * pi * frequency * static_cast<double> (begin + i) / sampleRate;
        sum += w * x[begin + i] * std::polar (1.0, -phase);
        windowSum += w;
    }
    return 2.0 * sum / windowSum;
}

// Magnitude of the component at frequency in x[begin, end), as the amplitude
// of the matching sine.
inline double amplitudeAt (const std::vector<double>& x, size_t begin, size_t end, double frequency, double sampleRate)
{
    return std::abs (phasorAt (x, begin, end, frequency, sampleRate));
}

// Energy of x[begin, end) between two frequencies, summed over the bins of a
// Hann-windowed DFT that fall in the band. Good enough for band ratios.
inline double bandEnergy (const std::vector<double>& x, size_t begin, size_t end, double low, double high, double sampleRate)
{
    const size_t n = end - begin;
    std::vector<double> windowed (n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = x[begin + i] * (0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (n)));
    const double binWidth = sampleRate / static_cast<double> (n);
    double energy = 0.0;
    for (auto bin = static_cast<size_t> (std::ceil (low / binWidth)); static_cast<double> (bin) * binWidth <= high; ++bin)
    {
        const double step = 2.0 * pi * static_cast<double> (bin) / static_cast<double> (n);
        const std::complex<double> rotation (std::cos (step), -std::sin (step));
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (size_t i = 0; i < n; ++i)
        {
            sum += windowed[i] * phasor;
            phasor *= rotation;
        }
        energy += std::norm (sum);
    }
    return energy;
}

inline double peak (const std::vector<double>& x, size_t begin, size_t end)
{
    double p = 0.0;
    for (size_t i = begin; i < end; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}
}
