#include "DemoClip.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// A tiny linear congruential generator: the same numbers on every platform,
// unlike the standard library's distributions.
struct Noise
{
    explicit Noise (uint32_t seed)
        : state (seed) {}
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / 8388608.0 - 1.0;
    }
    uint32_t state;
};

// One-pole low-pass used to shape the noise bands.
struct OnePole
{
    double coefficient, state = 0.0;
    double process (double x) { return state += (x - state) * coefficient; }
};

double onePoleCoefficient (double cutoff, double sampleRate)
{
    return 1.0 - std::exp (-twoPi * cutoff / sampleRate);
}
}

juce::AudioBuffer<float> makeDemoClip (double sampleRate, double seconds)
{
    const int frames = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> clip (2, frames);

    // Two bars of a bass line at 120 bpm, repeated: E1, E1, G1, A1 ... (Hz).
    const double bassNotes[] = { 41.2, 41.2, 49.0, 55.0, 41.2, 61.7, 55.0, 49.0 };
    const double beat = 0.5;
    const double padRoots[] = { 82.4, 98.0, 73.4, 110.0 };

    Noise noiseLeft (12345), noiseRight (67890);
    OnePole hatLowLeft { onePoleCoefficient (5000.0, sampleRate) }, hatLowRight { onePoleCoefficient (5000.0, sampleRate) };
    OnePole airLeft { onePoleCoefficient (16000.0, sampleRate) }, airRight { onePoleCoefficient (16000.0, sampleRate) };
    double bassPhase = 0.0, kickPhase = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / sampleRate;
        const int beatIndex = static_cast<int> (t / beat);
        const double inBeat = t - beatIndex * beat;

        // Bass: a sine with a little second harmonic, plucked each beat.
        const double bassFrequency = bassNotes[beatIndex % 8];
        bassPhase = std::fmod (bassPhase + twoPi * bassFrequency / sampleRate, twoPi);
        const double bassEnvelope = std::exp (-inBeat * 3.0) * std::min (1.0, inBeat * 200.0);
        const double bass = 0.3 * bassEnvelope * (std::sin (bassPhase) + 0.25 * std::sin (2.0 * bassPhase));

        // Kick on every beat: a falling sine sweep with a click.
        const double kickFrequency = 48.0 + 140.0 * std::exp (-inBeat * 30.0);
        kickPhase = inBeat < 1.0 / sampleRate ? 0.0 : kickPhase + twoPi * kickFrequency / sampleRate;
        const double kick = 0.3 * std::exp (-inBeat * 9.0) * std::sin (kickPhase);

        // Pad: detuned pairs spread left and right, so the image is wide down to 70 Hz.
        const double root = padRoots[(beatIndex / 4) % 4];
        const double padLeft = 0.06 * (std::sin (twoPi * root * t) + 0.5 * std::sin (twoPi * root * 1.5 * t + 0.3) + 0.3 * std::sin (twoPi * root * 3.0 * t));
        const double padRight = 0.06 * (std::sin (twoPi * root * 1.004 * t + 1.1) + 0.5 * std::sin (twoPi * root * 1.497 * t + 2.0) + 0.3 * std::sin (twoPi * root * 3.01 * t + 0.5));

        // Highs: decorrelated noise between about 5 and 16 kHz, hats on the off-beats.
        const double hatEnvelope = 0.05 + 0.25 * std::exp (-std::fmod (t + beat * 0.5, beat) * 40.0);
        const double nl = noiseLeft.next(), nr = noiseRight.next();
        const double highLeft = hatEnvelope * (airLeft.process (nl) - hatLowLeft.process (nl));
        const double highRight = hatEnvelope * (airRight.process (nr) - hatLowRight.process (nr));

        const double mono = bass + kick;
        clip.setSample (0, i, static_cast<float> (mono + padLeft + highLeft));
        clip.setSample (1, i, static_cast<float> (mono + padRight + highRight));
    }
    return clip;
}
