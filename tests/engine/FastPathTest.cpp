/*
 * Bounds how far the engine's fast arithmetic and its own sample path may stray from slower
 * references. The first test compares single function values with the library's over a grid of
 * arguments. The other two feed identical samples and controls to two engines, one per path, and
 * limit the largest output difference. The engines carry state between samples, so a small
 * deviation can persist, and their limit is 1e-6 where single functions get about 1e-15.
 */
#include "engine/Engine.h"
#include "engine/EngineMaths.h"
#include "support/FlushDenormals.h"
#include "support/ProgramSignal.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace quelor;

namespace
{
// Runs the engine's own path and the reference path side by side and returns
// the largest difference between their outputs.
template <typename Control>
double largestDifference (double sampleRate, const std::vector<float>& left, const std::vector<float>& right, Control control)
{
    Engine fast, reference;
    // Both engines start from the controls of sample 0, so any later difference comes from the
    // paths and not from the starting state.
    const auto first = control (0);
    fast.prepare (sampleRate, first.first, first.second);
    reference.prepare (sampleRate, first.first, first.second);
    double largest = 0.0;
    for (size_t n = 0; n < left.size(); ++n)
    {
        const auto c = control (n);
        // Each path overwrites its arguments with the output, so each needs its own copy of the
        // input.
        float l1 = left[n], r1 = right[n];
        float l2 = l1, r2 = r1;
        fast.processSample (l1, r1, c.first, c.second);
        reference.processSampleReference (l2, r2, c.first, c.second);
        largest = std::max (largest, static_cast<double> (std::abs (l1 - l2)));
        largest = std::max (largest, static_cast<double> (std::abs (r1 - r2)));
    }
    return largest;
}
}

TEST (FastMaths, AgreesWithTheLibraryOverTheEnginesRanges)
{
    double worstSin = 0.0, worstHalfTurn = 0.0, worstTanh = 0.0, worstWave = 0.0;
    for (int i = 0; i <= 400000; ++i)
    {
        // The detectors' sines take 0..pi, the tone's 0..2 pi (4 pi doubled).
        const double x = 4.0 * signals::pi * i / 400000.0;
        worstSin = std::max (worstSin, std::abs (FastMaths::sin (x) - std::sin (x)));
        if (x <= signals::pi)
            worstHalfTurn = std::max (worstHalfTurn, std::abs (FastMaths::sinUpToPi (x) - std::sin (x)));
        // Halving x keeps the tone's argument within 0 to 2 pi while the plain sine above is tried
        // up to 4 pi.
        worstWave = std::max (worstWave, std::abs (FastMaths::toneWave (0.5 * x) - LibraryMaths::toneWave (0.5 * x)));
        // tanh(35 Q) and tanh(16 excess): non-negative, saturating.
        const double y = 25.0 * i / 400000.0;
        worstTanh = std::max (worstTanh, std::abs (FastMaths::tanh (y) - std::tanh (y)));
        // Steps of 1e-9 up to 4e-4 fill in the region near 0, where y, with steps of 6.25e-5, has
        // only a few points.
        const double tiny = 1e-9 * i;
        worstTanh = std::max (worstTanh, std::abs (FastMaths::tanh (tiny) - std::tanh (tiny)));
    }
    // 4.5e-16 is just over two spacings of a double at 1 (2.2e-16 each).
    EXPECT_LE (worstSin, 4.5e-16);
    EXPECT_LE (worstHalfTurn, 4.5e-16);
    EXPECT_LE (worstWave, 1e-15);
    EXPECT_LE (worstTanh, 4.5e-16);
    // The normalising gain, as it is used: times a signal as large as q.
    double gainWorst = 0.0;
    for (int i = 0; i <= 100000; ++i)
    {
        // Spaced evenly in the logarithm from 1e-8 to 10, so each decade gets about 11000 points.
        const double q = 1e-8 * std::pow (10.0, 9.0 * i / 100000.0);
        gainWorst = std::max (gainWorst, std::abs ((FastMaths::normalisingGain (q) - LibraryMaths::normalisingGain (q)) * q));
    }
    EXPECT_LE (gainWorst, 4.5e-16);
    EXPECT_EQ (FastMaths::normalisingGain (0.0), 35.0);
    EXPECT_EQ (FastMaths::tanh (0.0), 0.0);
    // 1 - tanh(30) is about 2e-26, far below a double's resolution at 1, so exact equality is
    // right.
    EXPECT_EQ (FastMaths::tanh (30.0), 1.0);
    EXPECT_EQ (FastMaths::tanh (-30.0), -1.0);
}

TEST (FastPath, MatchesTheReferenceOnLongFullScaleProgramme)
{
    const FlushDenormals flush;
    struct Case
    {
        double sampleRate;
        double seconds;
    };
    for (const Case c : { Case { 48000.0, 10.0 }, Case { 44100.0, 4.0 }, Case { 96000.0, 3.0 }, Case { 192000.0, 2.0 } })
    {
        const auto frames = static_cast<int> (c.sampleRate * c.seconds);
        ProgramSignal signal (c.sampleRate, frames);
        // Full scale: peaks at 1.
        float peak = 0.0f;
        // One peak for both channels keeps their balance when they are scaled.
        for (size_t n = 0; n < signal.left.size(); ++n)
            peak = std::max ({ peak, std::abs (signal.left[n]), std::abs (signal.right[n]) });
        for (size_t n = 0; n < signal.left.size(); ++n)
        {
            signal.left[n] /= peak;
            signal.right[n] /= peak;
        }

        // Strength automated between 0 and 100 %, Expanse toggled every 1.5 s.
        const double rate = c.sampleRate;
        const auto control = [rate] (size_t n)
        {
            const double t = static_cast<double> (n) / rate;
            // The sine spans -0.2 to 1.2 before clamping, so the amount rests at its limits for a
            // while. One cycle takes 7.7 s: all runs reach 1, but only the 10 s run gets down to
            // 0.
            const double amount = std::min (1.0, std::max (0.0, 0.5 + 0.7 * std::sin (2.0 * signals::pi * 0.13 * t)));
            const double expanse = std::fmod (t, 3.0) < 1.5 ? 1.0 : 0.0;
            return std::make_pair (amount, expanse);
        };
        const double difference = largestDifference (c.sampleRate, signal.left, signal.right, control);
        EXPECT_LE (difference, 1e-6) << c.sampleRate;
    }
}

TEST (FastPath, MatchesTheReferenceOnFullScaleNoiseAndSines)
{
    const FlushDenormals flush;
    const double fs = 48000.0;
    const int frames = 240000;
    // Wide-band noise keeps the detectors crossing erratically; swept sines run
    // them through every period; a hard-clipped square stresses the tone.
    const auto a = signals::noise (1.0, frames, 21);
    const auto b = signals::noise (1.0, frames, 22);
    std::vector<float> noiseL, noiseR, sweepL, sweepR;
    double phase = 0.0;
    for (int n = 0; n < frames; ++n)
    {
        const auto i = static_cast<size_t> (n);
        noiseL.push_back (static_cast<float> (a[i]));
        noiseR.push_back (static_cast<float> (b[i]));
        // Summing phase steps lets the frequency glide from 20 to 300 Hz without jumps in the
        // wave; halfway it is 160 Hz.
        phase += 2.0 * signals::pi * (20.0 + 280.0 * n / frames) / fs;
        const double s = std::sin (phase);
        sweepL.push_back (static_cast<float> (s));
        // The right channel switches every 9000 frames between a full-scale square and a sine at
        // 0.3, so the level also jumps.
        sweepR.push_back (static_cast<float> ((n / 9000) % 2 == 0 ? (s > 0.0 ? 1.0 : -1.0) : 0.3 * s));
    }
    const auto full = [] (size_t)
    { return std::make_pair (1.0, 1.0); };
    EXPECT_LE (largestDifference (fs, noiseL, noiseR, full), 1e-6);
    EXPECT_LE (largestDifference (fs, sweepL, sweepR, full), 1e-6);
}
