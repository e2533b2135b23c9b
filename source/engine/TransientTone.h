#pragma once

namespace quelor
{
// The generator's fields, as docs/dsp.md describes them. Only the
// generator changes them; tests read them through TransientTone::state().
struct TransientToneState
{
    double b0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;
    double envelope = 0.0;
    double average = 0.0;
    double amplitude = 0.0;
    double attack = 0.0;
    double release = 0.0;
    double averageCoef = 0.0;
    double amplitudeDecay = 0.0;
    double phaseStep = 0.0;
    double phase = 0.0;
    double hold = 0.0;
    double inputLow = 0.0;
    double inputLowCoef = 0.0;
    double baseline = 0.0;
    double peak = 0.0;
    double peakDecay = 0.0;
    double lastBaseline = 0.0;
    bool armed = true;
    bool firedOnBaseline = false;
};

// What one sample of the generator hands the engine: the burst's sample, and
// whether this sample triggered a burst against a quiet baseline (which
// restarts the sub's gain reference).
struct ToneStep
{
    double sample;
    bool firedOnBaseline;
};

// Watches the mid signal for sudden rises of energy around 215 Hz (attacks) and
// answers each accepted rise with a short burst: a 66 Hz sine plus 0.21 of its
// second harmonic, rising over about 8 ms towards a target set by the size of
// the rise, then decaying with a 26 ms time constant. The engine subtracts the
// burst from its low-frequency signal, taking the thump out of attacks.
//
// A rise counts against a baseline taken in the preceding lull or, failing
// one, against the band's slow average; the detectors' envelopes are
// subtracted so that sustained bass needs a larger rise. After a trigger no
// other is accepted for 2.4 periods of the 66 Hz oscillator.
class TransientTone : private TransientToneState
{
public:
    // Returns every field to its initial state and sets the coefficients for
    // sampleRate (> 0).
    void prepare (double sampleRate) noexcept;

    // Advances by one sample of the mid signal x; level is the sum of both
    // cycle detectors' envelopes for this sample.
    ToneStep process (double x, double level) noexcept;

    // The same arithmetic with the C library's sine and tanh (the reference).
    ToneStep processReference (double x, double level) noexcept;

    const TransientToneState& state() const noexcept { return *this; }

private:
    template <typename Maths>
    double processWith (double x, double level) noexcept;
};
}
