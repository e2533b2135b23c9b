#pragma once

namespace quelor
{
// The detector's fields, as docs/dsp.md describes them. Only the
// detector changes them; tests read them through CycleDetector::state().
struct CycleDetectorState
{
    double sampleRate = 0.0;
    double baseFrequency = 0.0;
    double b0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double attack = 0.0;
    double release = 0.0;
    double sinceCrossing = 0.0;
    double period = 0.0;
    double stage1Z1 = 0.0;
    double stage2Z1 = 0.0;
    double stage1Z2 = 0.0;
    double stage2Z2 = 0.0;
    double envelope = 0.0;
    double previous = 0.0;
    double polarity = 1.0;
    bool armed = false;
    bool active = false;
};

// What one sample of a detector hands the engine: the synthesised sample and
// the band's envelope after this sample.
struct CycleStep
{
    double sample;
    double envelope;
};

struct DetectorPairStep;

// Follows the cycles of one low band of a signal and synthesises a signal one
// octave lower: after each accepted upward zero crossing it emits half a sine
// lasting one measured cycle, with the sign flipping from crossing to crossing.
// A steady cycle of frequency f thus becomes a wave of f/2 shaped by the band's
// envelope, weighted towards the lowest frequencies.
//
// The engine runs two of them on the mid signal, on bands centred on 59 Hz and
// 96 Hz, and sums their outputs and their envelopes.
class CycleDetector : private CycleDetectorState
{
public:
    // Resets every field and sets the coefficients for sampleRate (> 0);
    // upperBand selects the 96 Hz band, otherwise 59 Hz.
    void prepare (double sampleRate, bool upperBand) noexcept;

    // Advances by one input sample. This is the path the engine runs; its
    // sine is a fast kernel that matches the library's to within a few units
    // in the last place.
    CycleStep process (double x) noexcept;

    // The same arithmetic with the C library's sine: the reference that the
    // fast path is tested and benchmarked against.
    CycleStep processReference (double x) noexcept;

    const CycleDetectorState& state() const noexcept { return *this; }

private:
    // process() in its two halves, for the paired path, which does the first
    // half of both detectors at once and falls back to the second half of
    // each on the rare samples with a crossing. filter() runs the band-pass
    // stages, the envelope, the crossing counter and the arming, and returns
    // the band-passed sample; followCycle() takes that sample through
    // crossing detection, time-out and output (fast sine).
    double filter (double x) noexcept;
    double followCycle (double bandPassed) noexcept;

    template <typename Maths>
    double followCycleWith (double bandPassed) noexcept;

    friend DetectorPairStep processDetectorPair (CycleDetector& high, CycleDetector& low, double x) noexcept;
};
}
