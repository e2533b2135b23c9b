#pragma once

#include "Signals.h"

#include <cmath>
#include <cstdint>
#include <vector>

// A deterministic stand-in for a mix bus: a bass line, kick drums and
// noise-band highs that differ between the channels, peaking near full scale.
// Shared by the benchmark and the tests that compare the engine's two paths.
struct ProgramSignal
{
    std::vector<float> left;
    std::vector<float> right;

    ProgramSignal (double sampleRate, int frames, std::uint32_t seed = 1)
        : left (static_cast<size_t> (frames))
        , right (static_cast<size_t> (frames))
    {
        using signals::pi;
        // Bass notes (Hz), a new one every quarter second.
        const double notes[] = { 41.2, 55.0, 61.7, 73.4, 49.0, 98.0, 65.4, 110.0 };
        const double noteLength = 0.25 * sampleRate;
        const double beat = 0.5 * sampleRate;

        std::uint32_t state = seed * 2654435761u + 12345u;
        auto noise = [&state]()
        {
            state = state * 1664525u + 1013904223u;
            return static_cast<double> (state >> 8) / 8388608.0 - 1.0;
        };

        double bassPhase = 0.0;
        double kickPhase = 0.0;
        double hpL = 0.0, hpR = 0.0, lpL = 0.0, lpR = 0.0;
        // One-pole corners for the noise band, about 2 kHz to 14 kHz.
        const double lowCut = 1.0 - std::exp (-2.0 * pi * 2000.0 / sampleRate);
        const double highCut = 1.0 - std::exp (-2.0 * pi * std::min (14000.0, 0.4 * sampleRate) / sampleRate);

        for (int n = 0; n < frames; ++n)
        {
            const double time = n / sampleRate;
            const int note = static_cast<int> (n / noteLength) % 8;
            const double inNote = std::fmod (n, noteLength) / sampleRate;
            bassPhase += 2.0 * pi * notes[note] / sampleRate;
            const double bassEnvelope = std::min (1.0, inNote * 200.0) * std::exp (-inNote * 3.0);
            const double bass = 0.45 * bassEnvelope * (std::sin (bassPhase) + 0.3 * std::sin (2.0 * bassPhase) + 0.1 * std::sin (3.0 * bassPhase));

            // Kick: a pitch sweep from 160 Hz down to 50 Hz with a fast decay.
            const double inBeat = std::fmod (n, beat) / sampleRate;
            if (inBeat * sampleRate < 1.0)
                kickPhase = 0.0;
            kickPhase += 2.0 * pi * (50.0 + 110.0 * std::exp (-inBeat * 30.0)) / sampleRate;
            const double kick = 0.4 * std::exp (-inBeat * 12.0) * std::sin (kickPhase);

            // Independent noise per channel, band-limited by two one-poles.
            lpL += (noise() - lpL) * highCut;
            lpR += (noise() - lpR) * highCut;
            hpL += (lpL - hpL) * lowCut;
            hpR += (lpR - hpR) * lowCut;
            const double hatEnvelope = 0.35 + 0.25 * std::sin (2.0 * pi * 4.0 * time);
            const double highsL = (lpL - hpL) * hatEnvelope;
            const double highsR = (lpR - hpR) * hatEnvelope;

            // A little stereo offset in the low end too, so the narrowing works.
            left[static_cast<size_t> (n)] = static_cast<float> (bass * 1.05 + kick + highsL);
            right[static_cast<size_t> (n)] = static_cast<float> (bass * 0.95 + kick + highsR);
        }
    }
};
