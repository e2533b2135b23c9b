#pragma once

// The cycle detectors' numbers, written once for both forms of the detector:
// the scalar one (CycleDetector.cpp) and the paired one that runs the two
// detectors in the lanes of one vector (DetectorPair.cpp).
namespace quelor::detector
{
// The two bands: two identical band-pass stages each, unity gain at the centre.
inline constexpr double lowerBandHertz = 59.0;
inline constexpr double upperBandHertz = 96.0;
inline constexpr double bandQ = 1.25;

// The band's envelope follows with these time constants.
inline constexpr double attackSeconds = 0.002;
inline constexpr double releaseSeconds = 0.027;

// A crossing only counts after the band has swung below minus this fraction
// of the envelope (and at least below minus the floor), so that noise around
// zero cannot produce one.
inline constexpr double armingFraction = 0.035;
inline constexpr double armingFloor = 2.5e-5;

// Crossings closer together than one cycle of this frequency stop the
// output; the measured cycle is held between these two frequencies.
inline constexpr double fastestCrossingHertz = 215.0;
inline constexpr double fastestCycleHertz = 195.0;
inline constexpr double slowestCycleHertz = 37.0;

// The output stops this long after the last crossing, or when the envelope
// falls below the floor.
inline constexpr double timeOutSeconds = 0.045;
inline constexpr double silentEnvelope = 2e-5;

// Faster cycles weigh less: weight (weightZeroHertz - f) / weightSpanHertz
// for the tracked cycle's frequency f, within leastWeight..1 (full weight up
// to 116 Hz).
inline constexpr double weightZeroHertz = 186.0;
inline constexpr double weightSpanHertz = 70.0;
inline constexpr double leastWeight = 0.07;
}
