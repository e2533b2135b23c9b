#pragma once

#include "CycleDetector.h"
#include "DelayLine.h"
#include "TransientTone.h"

#include <vector>

// The plug-in's signal engine: turns each stereo frame into a processed frame,
// delayed by halfLength samples. All signal state is double precision; only the
// samples exchanged with the caller and those kept in the delay line are floats.
//
// Per frame, before the delay line: a synthesised sub one octave below the
// bass (two cycle detectors on the mid signal, normalised and band-limited,
// minus a short 66 Hz burst on attacks) is added to both channels, and the
// side below about 100 Hz is narrowed. After it: the expanse stage widens the
// top with a phase-shifted copy of the mid and lifts each channel's highs.
//
// The delay gives the expanse stage halfLength frames of look-ahead and
// look-behind around the output frame, so its phase shifter adds no latency of
// its own beyond the one millisecond the host is told about.
struct Engine
{
    // Discards all signal state and prepares for sampleRate (> 0). The smoothed
    // controls start at amount and expanse without a ramp. Allocates.
    void prepare (double sampleRate, double amount, double expanse);

    // Processes one frame in place. amount (0..1) and expanse (0 or 1) are
    // targets that the engine follows with an 8 ms one-pole. Never allocates.
    void processSample (float& left, float& right, double amount, double expanse) noexcept;

    // The same processing done the straightforward way: the kernel sums tap by
    // tap around the ring, the C library's sine and tanh. Its output matches
    // processSample to within 1e-6; tests and the benchmark compare the two.
    void processSampleReference (float& left, float& right, double amount, double expanse) noexcept;

    CycleDetector lowDetector;
    CycleDetector highDetector;
    TransientTone tone;
    double subPeak = 0.0;
    double subPeakRelease = 0.0;
    double subPeakHold = 0.0;
    double subPeakHoldLength = 0.0;
    double subReference = 0.0;
    double subReferenceRelease = 0.0;
    DelayLine delayLine;
    std::vector<double> hilbertKernel;
    std::vector<double> highPassKernel;
    int halfLength = 0;
    int writeIndex = 0;
    double sideLow1500 = 0.0;
    double sideLow100 = 0.0;
    double subLow2 = 0.0;
    double subLow1 = 0.0;
    double subDc = 0.0;
    double sideLow100Coef = 0.0;
    double sideLow1500Coef = 0.0;
    double subLowCoef = 0.0;
    double subDcCoef = 0.0;
    double smoothedAmount = 0.0;
    double smoothedExpanse = 0.0;
    double smoothingCoef = 0.0;

private:
    template <bool fast>
    void process (float& left, float& right, double amount, double expanse) noexcept;
    template <bool fast>
    void writeFrame (double inL, double inR) noexcept;
    template <bool fast>
    void readFrame (float& left, float& right) noexcept;
};
