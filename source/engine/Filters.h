#pragma once

#include "Pi.h"

#include <cmath>

// The engine's filter arithmetic in one place: the coefficients of its
// one-pole filters and band-passes, and the one-pole step itself. Every
// one-pole has the form state <- (input - state) * coefficient + state; a
// coefficient 1 - exp(-x) is computed as -expm1(-x), which keeps its
// precision when x is small (low corners at high sample rates).
namespace quelor::filters
{
// One one-pole step: the new state.
inline double onePole (double input, double state, double coefficient) noexcept
{
    return (input - state) * coefficient + state;
}

// The coefficient of a one-pole that follows its input with this time
// constant: 1 - exp(-1/(seconds * sampleRate)).
inline double timeConstant (double seconds, double sampleRate) noexcept
{
    return -std::expm1 (-1.0 / (seconds * sampleRate));
}

// The coefficient of a one-pole low-pass with this corner:
// 1 - exp(-2 pi hertz / sampleRate).
inline double corner (double hertz, double sampleRate) noexcept
{
    return -std::expm1 (-(twoPi * hertz) / sampleRate);
}

// The per-sample multiplier of a free exponential decay with this time
// constant: exp(-1/(seconds * sampleRate)).
inline double decay (double seconds, double sampleRate) noexcept
{
    return std::exp (-1.0 / (seconds * sampleRate));
}

// A two-pole band-pass with unity gain at its centre,
// b0 (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2), as the detectors and the transient
// tone run it in transposed direct form II.
struct BandPassCoefficients
{
    double b0, a1, a2;
};

inline BandPassCoefficients bandPass (double centreHertz, double q, double sampleRate) noexcept
{
    const double w = twoPi * centreHertz / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    return { alpha / (1.0 + alpha), std::cos (w) * (-2.0) / (1.0 + alpha), (1.0 - alpha) / (1.0 + alpha) };
}
}
