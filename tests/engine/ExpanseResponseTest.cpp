// What the expanse stage and the low-side narrowing do to steady sines,
// measured at the engine's output (gain and phase, sign included) against the
// response worked out here from docs/dsp.md: the two kernels' formulas, the
// weights of the widening and the lift, and the one-pole side filters.
#include "support/EngineRun.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace quelor;

namespace
{
using Complex = std::complex<double>;
constexpr double pi = signals::pi;

int designHalfLength (double fs)
{
    return std::max (8, static_cast<int> (std::lround (0.001 * fs)));
}

double hann (int k, int g)
{
    return 0.5 * std::cos (k * pi / g) + 0.5;
}

// The 90 degree shifter for 1500 Hz to min(0.47 fs, 19 kHz), taps 1..G.
std::vector<double> designHilbert (double fs)
{
    const int g = designHalfLength (fs);
    const double high = std::min (0.47 * fs, 19000.0) * 2.0 * pi / fs;
    const double low = 1500.0 * 2.0 * pi / fs;
    std::vector<double> h (static_cast<size_t> (g + 1), 0.0);
    for (int k = 1; k <= g; ++k)
        h[static_cast<size_t> (k)] = (std::cos (k * high) - std::cos (k * low)) * hann (k, g) / (k * pi);
    return h;
}

// The high-pass ramp from min(0.22 fs, 6 kHz) to min(0.46 fs, 15.5 kHz), with
// its centre tap set for zero gain at 0 Hz.
std::vector<double> designHighPass (double fs)
{
    const int g = designHalfLength (fs);
    const double a = std::min (0.22 * fs, 6000.0) * 2.0 * pi / fs;
    const double b = std::min (0.46 * fs, 15500.0) * 2.0 * pi / fs;
    std::vector<double> h (static_cast<size_t> (g + 1), 0.0);
    for (int k = 1; k <= g; ++k)
    {
        h[static_cast<size_t> (k)] = (std::cos (k * b) - std::cos (k * a)) * hann (k, g) / (k * pi * k * (b - a));
        h[0] -= 2.0 * h[static_cast<size_t> (k)];
    }
    return h;
}

// The shifted mid per unit of mid: older minus newer through the kernel.
Complex hilbertResponse (double frequency, double fs)
{
    const auto h = designHilbert (fs);
    const double w = 2.0 * pi * frequency / fs;
    double s = 0.0;
    for (size_t k = 1; k < h.size(); ++k)
        s += h[k] * std::sin (static_cast<double> (k) * w);
    return Complex (0.0, -2.0 * s);
}

double highPassResponse (double frequency, double fs)
{
    const auto h = designHighPass (fs);
    const double w = 2.0 * pi * frequency / fs;
    double sum = h[0];
    for (size_t k = 1; k < h.size(); ++k)
        sum += 2.0 * h[k] * std::cos (static_cast<double> (k) * w);
    return sum;
}

// A one-pole low-pass s <- (x - s) k + s with k = 1 - exp(-2 pi corner / fs).
Complex onePoleLowPass (double corner, double frequency, double fs)
{
    const double k = 1.0 - std::exp (-2.0 * pi * corner / fs);
    return k / (1.0 - (1.0 - k) * std::polar (1.0, -2.0 * pi * frequency / fs));
}

enum class Kind
{
    mono, // the same sine in both channels: mid only
    side // the sine in the left channel and its negative in the right: side only
};

struct Case
{
    double fs;
    Kind kind;
    double frequency;
    double amount;
    double expanse;
};

std::string describe (const Case& c)
{
    return std::to_string (static_cast<int> (c.fs)) + " Hz, " + (c.kind == Kind::mono ? "mono " : "side ") + std::to_string (c.frequency) + " Hz, amount " + std::to_string (c.amount) + ", expanse " + std::to_string (c.expanse);
}

// The output's mid and side per unit of the input's mid (mono) or side (side).
struct Gains
{
    Complex mid, side;
};

Gains expectedGains (const Case& c)
{
    const double a = c.amount, ae = c.amount * c.expanse;
    const double lift = 1.0 + 0.122 * ae * highPassResponse (c.frequency, c.fs);
    if (c.kind == Kind::mono)
        return { lift, 0.51 * ae * hilbertResponse (c.frequency, c.fs) };

    // The side loses 0.7 A^2 of its 100 Hz low-pass before the delay line, is
    // lifted like any content after it, and gains 0.49 A AE of its part above
    // the 1500 Hz one-pole.
    const Complex narrowed = 1.0 - 0.7 * a * a * onePoleLowPass (100.0, c.frequency, c.fs);
    const Complex upper = 1.0 - onePoleLowPass (1500.0, c.frequency, c.fs);
    return { 0.0, narrowed * lift + 0.49 * a * ae * upper };
}

Gains measuredGains (const Case& c)
{
    // 0.3 s to settle (faded in over 10 ms, so that the onset triggers as
    // little as possible), then 0.1 s measured: a whole number of cycles of
    // every frequency below, which are multiples of 10 Hz.
    const auto settle = static_cast<size_t> (0.3 * c.fs), measured = static_cast<size_t> (0.1 * c.fs);
    auto x = signals::sine (c.frequency, 0.5, c.fs, static_cast<int> (settle + measured));
    const auto fade = static_cast<size_t> (0.01 * c.fs);
    for (size_t n = 0; n < fade; ++n)
        x[n] *= 0.5 - 0.5 * std::cos (pi * static_cast<double> (n) / static_cast<double> (fade));
    std::vector<double> other (x);
    if (c.kind == Kind::side)
        for (auto& v : other)
            v = -v;

    const auto out = runEngine (c.fs, x, other, c.amount, c.expanse);
    const Complex in = signals::phasorAt (x, settle, settle + measured, c.frequency, c.fs);
    return { signals::phasorAt (out.mid(), settle, settle + measured, c.frequency, c.fs) / in,
             signals::phasorAt (out.side(), settle, settle + measured, c.frequency, c.fs) / in };
}
}

TEST (ExpanseResponse, GainAndPhaseOfSteadySinesFollowTheDesign)
{
    const Case cases[] = {
        // The shifter's band and its edges (half gain there), the lift's ramp,
        // at the rates where the edges sit at their fixed frequencies...
        { 48000.0, Kind::mono, 1500.0, 1.0, 1.0 },
        { 48000.0, Kind::mono, 3000.0, 1.0, 1.0 },
        { 48000.0, Kind::mono, 6000.0, 1.0, 1.0 },
        { 48000.0, Kind::mono, 9000.0, 1.0, 1.0 },
        { 48000.0, Kind::mono, 15500.0, 1.0, 1.0 },
        { 48000.0, Kind::mono, 19000.0, 1.0, 1.0 },
        { 48000.0, Kind::mono, 9000.0, 0.6, 1.0 },
        { 44100.0, Kind::mono, 12000.0, 1.0, 1.0 },
        { 96000.0, Kind::mono, 1500.0, 1.0, 1.0 },
        { 192000.0, Kind::mono, 19000.0, 1.0, 1.0 },
        // ...and where they follow the rate.
        { 32000.0, Kind::mono, 14720.0, 1.0, 1.0 },
        { 32000.0, Kind::mono, 15040.0, 1.0, 1.0 },
        { 8000.0, Kind::mono, 1760.0, 1.0, 1.0 },
        { 8000.0, Kind::mono, 3680.0, 1.0, 1.0 },
        // Side: the narrowing around its corner, the side's upper band around
        // its one-pole corner, at full and partial amounts, expanse on and off.
        { 48000.0, Kind::side, 100.0, 1.0, 1.0 },
        { 48000.0, Kind::side, 100.0, 0.5, 0.0 },
        { 48000.0, Kind::side, 30.0, 0.8, 0.0 },
        { 48000.0, Kind::side, 1500.0, 1.0, 1.0 },
        { 48000.0, Kind::side, 1500.0, 0.6, 1.0 },
        { 48000.0, Kind::side, 8000.0, 0.6, 1.0 },
        { 192000.0, Kind::side, 1500.0, 1.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        const auto expected = expectedGains (c);
        const auto measured = measuredGains (c);
        EXPECT_LT (std::abs (measured.mid - expected.mid), 1e-5) << describe (c) << ": mid gain " << measured.mid << ", expected " << expected.mid;
        EXPECT_LT (std::abs (measured.side - expected.side), 1e-5) << describe (c) << ": side gain " << measured.side << ", expected " << expected.side;
    }
}
