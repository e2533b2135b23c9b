#pragma once

#include "CycleDetector.h"
#include "DelayLine.h"
#include "TransientTone.h"

#include <vector>

namespace quelor
{
// The engine's fields, in the order docs/dsp.md describes them (fs is the sample
// rate, G is halfLength). Only the engine changes them; tests read them
// through Engine::state().
struct EngineState
{
    // The low-frequency stage: two cycle detectors, the transient tone, and
    // the peak follower and gain reference that normalise the sub.
    CycleDetector lowDetector;
    CycleDetector highDetector;
    TransientTone tone;
    double subPeak = 0.0;
    double subPeakRelease = 0.0;
    double subPeakHold = 0.0;
    double subPeakHoldLength = 0.0;
    double subReference = 0.0;
    double subReferenceRelease = 0.0;

    // The last 2G+1 frames (the delay line also gives the ring's write
    // index), and the expanse stage's kernels (taps 0..G).
    DelayLine delayLine;
    std::vector<double> hilbertKernel;
    std::vector<double> highPassKernel;

    // The engine's delay in samples, max(8, round(0.001 fs)): its latency.
    int halfLength = 0;
    double rate = 0.0; // the sample rate prepare was given

    // One-pole filter states and their coefficients.
    double sideLow1500 = 0.0;
    double sideLow100 = 0.0;
    double subLow2 = 0.0;
    double subLow1 = 0.0;
    double subDc = 0.0;
    double sideLow100Coef = 0.0;
    double sideLow1500Coef = 0.0;
    double subLowCoef = 0.0;
    double subDcCoef = 0.0;

    // The two controls as the stages use them, smoothed over 8 ms.
    double smoothedAmount = 0.0;
    double smoothedExpanse = 0.0;
    double smoothingCoef = 0.0;
};
}
