#pragma once

#include "DelayRecord.h"

#include <vector>

// The plug-in's signal engine: turns each stereo frame into a processed frame,
// delayed by halfLength samples. All signal state is double precision; only the
// samples exchanged with the caller and those kept in the delay line are floats.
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

    std::vector<DelayRecord> delayLine;
    int halfLength = 0;
    int writeIndex = 0;
    double smoothedAmount = 0.0;
    double smoothedExpanse = 0.0;
    double smoothingCoef = 0.0;
};
