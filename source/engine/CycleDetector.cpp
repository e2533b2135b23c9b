/*
 * Each sample passes through filter(), which band-passes it, updates the envelope, counts samples
 * since the last crossing and arms, and then through followCycleWith(), which accepts or rejects
 * an upward crossing and shapes the output. The two halves share the state fields, so each must
 * run once per sample, in that order, after prepare(). process() and processReference() differ
 * only in the maths they pass to the second half.
 */
#include "CycleDetector.h"

#include "DetectorConstants.h"
#include "EngineMaths.h"
#include "EnvelopeFollower.h"
#include "Filters.h"

#include <algorithm>
#include <cmath>

namespace quelor
{
void CycleDetector::prepare (double fs, bool upperBand) noexcept
{
    static_cast<CycleDetectorState&> (*this) = CycleDetectorState {};

    sampleRate = fs;
    baseFrequency = upperBand ? detector::upperBandHertz : detector::lowerBandHertz;
    polarity = 1.0;
    period = fs / baseFrequency;

    const auto band = filters::bandPass (baseFrequency, detector::bandQ, fs);
    b0 = band.b0;
    a1 = band.a1;
    a2 = band.a2;

    attack = filters::timeConstant (detector::attackSeconds, fs);
    release = filters::timeConstant (detector::releaseSeconds, fs);
}

double CycleDetector::filter (double x) noexcept
{
    // Two band-pass stages in transposed direct form II.
    const double y1 = b0 * x + stage1Z1;
    stage1Z1 = stage1Z2 - a1 * y1;
    stage1Z2 = (-b0) * x - a2 * y1;

    const double y2 = b0 * y1 + stage2Z1;
    stage2Z1 = stage2Z2 - a1 * y2;
    stage2Z2 = (-b0) * y1 - a2 * y2;

    envelope = followEnvelope (envelope, y2, attack, release);

    // The cap is one second, above the 0.045 s time-out, so the count stays bounded through
    // silence and still times out.
    sinceCrossing = std::min (sampleRate, sinceCrossing + 1.0);

    const double threshold = std::max (detector::armingFraction * envelope, detector::armingFloor);
    // Stays set until the next upward crossing clears it, so one swing below the threshold arms
    // only one crossing.
    if (y2 < -threshold)
        armed = true;
    return y2;
}

template <typename Maths>
double CycleDetector::followCycleWith (double y2) noexcept
{
    if (armed && previous <= 0.0 && y2 > 0.0)
    {
        // Linear interpolation places the crossing between the two samples.
        const double frac = y2 / (y2 - previous);
        // With previous at -0.1 and y2 at 0.3, frac is 0.75: the crossing lies 0.75 samples back,
        // so that much comes off the count.
        const double interval = sinceCrossing - frac;

        if (interval >= sampleRate / detector::fastestCrossingHertz)
        {
            if (active)
            {
                polarity = -polarity;
                period = std::clamp (interval, sampleRate / detector::fastestCycleHertz, sampleRate / detector::slowestCycleHertz);
            }
            else
            {
                // A fresh start has no measured cycle yet: use the band's own.
                period = sampleRate / baseFrequency;
                polarity = 1.0;
            }
            active = true;
        }
        else
        {
            // A rejected crossing still restarts the count below, so the next interval is measured
            // from it.
            active = false;
        }

        sinceCrossing = frac;
        armed = false;
    }

    previous = y2;

    if (sinceCrossing > detector::timeOutSeconds * sampleRate || envelope < detector::silentEnvelope)
        active = false;

    if (! active)
        return 0.0;

    // Past one period the phase holds at pi, so a late crossing leaves the output near zero
    // instead of starting a second half-wave.
    const double ph = std::min (Maths::ratio (sinceCrossing, period), 1.0) * pi;
    // A 151 Hz cycle weighs (186 - 151) / 70 = 0.5; at 195 Hz the quotient is negative and
    // leastWeight applies.
    const double m = std::clamp (Maths::ratio (detector::weightZeroHertz - Maths::ratio (sampleRate, period), detector::weightSpanHertz), detector::leastWeight, 1.0);
    return Maths::sinUpToPi (ph) * polarity * envelope * m;
}

double CycleDetector::followCycle (double bandPassed) noexcept
{
    return followCycleWith<FastMaths> (bandPassed);
}

CycleStep CycleDetector::process (double x) noexcept
{
    const double sample = followCycleWith<FastMaths> (filter (x));
    return { sample, envelope };
}

CycleStep CycleDetector::processReference (double x) noexcept
{
    const double sample = followCycleWith<LibraryMaths> (filter (x));
    return { sample, envelope };
}
}
