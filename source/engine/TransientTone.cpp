#include "TransientTone.h"

#include "EngineMaths.h"
#include "EnvelopeFollower.h"
#include "Filters.h"

#include <algorithm>
#include <cmath>

namespace quelor
{
namespace
{
    // The hold counts down in radians of the 66 Hz oscillator: 2.4 periods in
    // all, of which the first 0.55 period is the burst's rise.
    constexpr double holdLength = 15.079644737231007; // 4.8 pi
    constexpr double riseEnd = 11.623892818282235; // 3.7 pi
}

void TransientTone::prepare (double fs) noexcept
{
    static_cast<TransientToneState&> (*this) = TransientToneState {};

    // Band-pass at 215 Hz, Q 0.9, unity gain at the centre.
    const auto band = filters::bandPass (215.0, 0.9, fs);
    b0 = band.b0;
    a1 = band.a1;
    a2 = band.a2;

    attack = filters::timeConstant (0.0007, fs);
    release = filters::timeConstant (0.009, fs);
    averageCoef = filters::timeConstant (0.032, fs);
    amplitudeDecay = filters::decay (0.026, fs);
    phaseStep = twoPi * 66.0 / fs;
    inputLowCoef = filters::corner (650.0, fs);
    peakDecay = filters::decay (0.12, fs);
}

template <typename Maths>
double TransientTone::processWith (double x, double level) noexcept
{
    // Low-pass at 650 Hz, then the 215 Hz band-pass (transposed direct form II).
    inputLow = filters::onePole (x, inputLow, inputLowCoef);
    const double u = inputLow;

    const double y = u * b0 + z1;
    z1 = z2 - y * a1;
    z2 = (-b0) * u - y * a2;

    envelope = followEnvelope (envelope, y, attack, release);
    const double e = envelope;

    peak = std::max (peak * peakDecay, e);

    average = filters::onePole (e, average, averageCoef);
    const double s = average;

    // A lull (well below the recent peak, outside a hold) arms the trigger and
    // records the lowest envelope seen as the baseline for the next attack.
    if (e < 0.3 * peak && hold <= 0.0)
    {
        armed = true;
        baseline = baseline <= 0.0 ? e : std::min (baseline, e);
    }

    const double bl = baseline;
    const double h = hold;
    double reference;
    bool onBaseline;
    if (bl > 0.0 && e > 3.0 * bl + 0.0007 && e > 0.4 * s)
    {
        reference = bl;
        onBaseline = true;
    }
    else
    {
        onBaseline = false;
        reference = (h > riseEnd && lastBaseline > 0.0) ? lastBaseline : 1.8 * s;
    }

    const double excess = std::max (e - reference - 1.1 * level, 0.0);
    firedOnBaseline = false;

    if (e < 1.2 * s || e < 0.0004)
        armed = true;

    if (armed && h <= 0.0 && excess > 0.0008)
    {
        // A burst that still sounds keeps its running phase, so a retrigger
        // does not click.
        if (amplitude < 0.003)
            phase = 0.35;
        firedOnBaseline = onBaseline;
        lastBaseline = onBaseline ? bl : 0.0;
        hold = holdLength;
        baseline = 0.0;
        armed = false;
    }

    if (hold > 0.0)
        hold = hold - phaseStep;

    amplitude = amplitude * amplitudeDecay;
    if (hold > riseEnd)
        amplitude = std::max (Maths::tanh (16.0 * excess) - amplitude, 0.0) * attack + amplitude;

    phase = phaseStep + phase;
    if (phase >= twoPi)
        phase = phase - twoPi;

    if (amplitude > 1e-5)
        return Maths::toneWave (phase) * amplitude;
    return 0.0;
}

ToneStep TransientTone::process (double x, double level) noexcept
{
    const double sample = processWith<FastMaths> (x, level);
    return { sample, firedOnBaseline };
}

ToneStep TransientTone::processReference (double x, double level) noexcept
{
    const double sample = processWith<LibraryMaths> (x, level);
    return { sample, firedOnBaseline };
}
}
