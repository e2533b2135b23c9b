#pragma once

#include "CycleDetector.h"

// The engine's two cycle detectors advanced together by one sample of the same
// input: high.process(x) + low.process(x), to the last bit, with the two
// detectors in the two lanes of one vector register wherever their paths
// agree. The detectors' arithmetic is a long chain of dependent operations per
// sample; doing both at once halves the instructions and lets the chain of
// one hide behind the other. Samples on which either detector sees a
// crossing (a few in a thousand) take the scalar path for their second half.
double processDetectorPair (CycleDetector& high, CycleDetector& low, double x) noexcept;
