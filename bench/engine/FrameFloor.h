#pragma once

#include "engine/DelayLine.h"
#include "engine/EnvelopeFollower.h"
#include "engine/Filters.h"

#include <algorithm>
#include <cmath>

// A lower bound for the engine's frame, to set its figures against: only the
// linear filters and followers that every frame must run, and the delay-line
// writes, with the engine's own coefficients, in double precision. Left out:
// the detectors' crossing logic and half-sines, the transient tone's trigger
// logic and oscillator, the gain's exponential and division, the expanse
// stage. No implementation of the full frame on this arithmetic can run
// faster than this on the same machine.
struct FrameFloor
{
    // A two-pole band-pass in transposed direct form II, as the detectors and
    // the tone run theirs.
    struct BandPass
    {
        quelor::filters::BandPassCoefficients c {};
        double z1 = 0.0, z2 = 0.0;

        void prepare (double frequency, double q, double fs) { c = quelor::filters::bandPass (frequency, q, fs); }

        double process (double x)
        {
            const double y = c.b0 * x + z1;
            z1 = z2 - c.a1 * y;
            z2 = (-c.b0) * x - c.a2 * y;
            return y;
        }
    };

    void prepare (double fs)
    {
        using namespace quelor::filters;
        *this = FrameFloor {};
        for (auto* b : { &low1, &low2 })
            b->prepare (59.0, 1.25, fs);
        for (auto* b : { &high1, &high2 })
            b->prepare (96.0, 1.25, fs);
        tone.prepare (215.0, 0.9, fs);
        smoothing = timeConstant (0.008, fs);
        side100 = corner (100.0, fs);
        side1500 = corner (1500.0, fs);
        bandAttack = timeConstant (0.002, fs);
        bandRelease = timeConstant (0.027, fs);
        toneLowCoef = corner (650.0, fs);
        toneAttack = timeConstant (0.0007, fs);
        toneRelease = timeConstant (0.009, fs);
        toneAverage = timeConstant (0.032, fs);
        tonePeakDecay = decay (0.12, fs);
        peakRelease = decay (0.008, fs);
        referenceRelease = decay (4.0, fs);
        dcCoef = corner (15.0, fs);
        lowCoef = corner (76.0, fs);
        halfLength = std::max (8, static_cast<int> (std::lround (0.001 * fs)));
        delayLine.allocate (halfLength, 256);
    }

    void process (float& left, float& right, double amount, double expanse)
    {
        using quelor::followEnvelope;
        using quelor::filters::onePole;
        a = (amount - a) * smoothing + a;
        e = (expanse - e) * smoothing + e;
        const double l = left, r = right;
        const double mid = (l + r) * 0.5, side = (l - r) * 0.5;
        sideLow100 = onePole (side, sideLow100, side100);
        sideLow1500 = onePole (side, sideLow1500, side1500);

        const double yHigh = high2.process (high1.process (mid));
        const double yLow = low2.process (low1.process (mid));
        envelopeHigh = followEnvelope (envelopeHigh, yHigh, bandAttack, bandRelease);
        envelopeLow = followEnvelope (envelopeLow, yLow, bandAttack, bandRelease);
        const double d = yHigh * envelopeHigh + yLow * envelopeLow;

        toneLow = onePole (mid, toneLow, toneLowCoef);
        toneEnvelope = followEnvelope (toneEnvelope, tone.process (toneLow), toneAttack, toneRelease);
        tonePeak = std::max (tonePeak * tonePeakDecay, toneEnvelope);
        toneMean = onePole (toneEnvelope, toneMean, toneAverage);

        peak = std::max (peak * peakRelease, std::abs (d));
        reference = std::max (reference * referenceRelease, peak);
        const double v = 35.0 * d;
        dc = onePole (v, dc, dcCoef);
        low1State = onePole (v - dc, low1State, lowCoef);
        low2State = onePole (low1State, low2State, lowCoef);

        const double f = a * (-0.7) * a * sideLow100;
        const double b = (1.5 * low2State - 0.97 * (tonePeak - toneMean)) * a;
        delayLine.reserve (1);
        delayLine.append ({ static_cast<float> ((l + b) + f), static_cast<float> ((r + b) - f), mid, side - sideLow1500 });
        const auto out = delayLine.at (delayLine.newest() - halfLength);
        left = out.left;
        right = out.right;
    }

    BandPass low1, low2, high1, high2, tone;
    double a = 0.0, e = 0.0, smoothing = 0.0;
    double sideLow100 = 0.0, sideLow1500 = 0.0, side100 = 0.0, side1500 = 0.0;
    double envelopeHigh = 0.0, envelopeLow = 0.0, bandAttack = 0.0, bandRelease = 0.0;
    double toneLow = 0.0, toneLowCoef = 0.0, toneEnvelope = 0.0, toneAttack = 0.0, toneRelease = 0.0;
    double tonePeak = 0.0, tonePeakDecay = 0.0, toneMean = 0.0, toneAverage = 0.0;
    double peak = 0.0, peakRelease = 0.0, reference = 0.0, referenceRelease = 0.0;
    double dc = 0.0, dcCoef = 0.0, low1State = 0.0, low2State = 0.0, lowCoef = 0.0;
    quelor::DelayLine delayLine;
    int halfLength = 0;
};
