#pragma once

#include "CycleDetector.h"

namespace quelor
{
// What the engine's two detectors hand it for one sample: the sum of their
// synthesised samples (upper band + lower band) and of their envelopes
// (lower + upper), the level the transient tone and the gain reference use.
struct DetectorPairStep
{
    double sum;
    double level;
};

// The engine's two cycle detectors advanced together by one sample of the same
// input, giving exactly what high.process(x) and low.process(x) give, to the
// last bit, with the two detectors in the two lanes of one vector register
// wherever their paths agree. The detectors' arithmetic is a long chain of
// dependent operations per sample; doing both at once halves the instructions
// and lets the chain of one hide behind the other. Samples on which either
// detector sees a crossing (a few in a thousand) take the scalar path for
// their second half.
DetectorPairStep processDetectorPair (CycleDetector& high, CycleDetector& low, double x) noexcept;
}
