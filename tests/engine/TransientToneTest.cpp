#include "engine/TransientTone.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quelor;

namespace
{
constexpr double fs = 48000.0;

// Silence with 215 Hz bursts of the given length starting at the given times.
std::vector<double> bursts (const std::vector<double>& startSeconds, double lengthSeconds, double amplitude, int frames, double floor = 0.0)
{
    std::vector<double> x = signals::sine (215.0, floor, fs, frames);
    for (const double start : startSeconds)
    {
        const auto begin = static_cast<int> (start * fs);
        const auto length = static_cast<int> (lengthSeconds * fs);
        for (int n = begin; n < begin + length && n < frames; ++n)
            x[static_cast<size_t> (n)] += amplitude * std::sin (2.0 * signals::pi * 215.0 * (n - begin) / fs);
    }
    return x;
}

struct ToneRun
{
    std::vector<double> out;
    std::vector<double> amplitude;
    std::vector<int> triggers; // samples on which a trigger happened
    std::vector<double> phaseAtTrigger;
    std::vector<double> phaseBeforeTrigger;
    std::vector<int> firedOnBaseline;
};

ToneRun run (TransientTone& t, const std::vector<double>& x, double level = 0.0)
{
    ToneRun r;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double holdBefore = t.state().hold;
        const double phaseBefore = t.state().phase;
        const ToneStep step = t.process (x[n], level);
        r.out.push_back (step.sample);
        r.amplitude.push_back (t.state().amplitude);
        if (t.state().hold > holdBefore)
        {
            r.triggers.push_back (static_cast<int> (n));
            r.phaseAtTrigger.push_back (t.state().phase);
            r.phaseBeforeTrigger.push_back (phaseBefore);
        }
        EXPECT_EQ (step.firedOnBaseline, t.state().firedOnBaseline);
        if (step.firedOnBaseline)
            r.firedOnBaseline.push_back (static_cast<int> (n));
    }
    return r;
}
}

TEST (TransientTone, SilenceNeverTriggersButTheOscillatorRuns)
{
    TransientTone t;
    t.prepare (fs);
    EXPECT_TRUE (t.state().armed);
    const int frames = 100000;
    const auto r = run (t, std::vector<double> (static_cast<size_t> (frames), 0.0));
    EXPECT_TRUE (r.triggers.empty());
    EXPECT_EQ (signals::peak (r.out, 0, r.out.size()), 0.0);
    EXPECT_NEAR (t.state().phase, std::fmod (frames * t.state().phaseStep, 2.0 * signals::pi), 1e-9);
    EXPECT_NEAR (t.state().phaseStep, 2.0 * signals::pi * 66.0 / fs, 1e-15);
}

TEST (TransientTone, OneBurstGivesOneRisingThenDecayingTone)
{
    TransientTone t;
    t.prepare (fs);
    const auto r = run (t, bursts ({ 0.2 }, 0.01, 0.5, 48000));
    ASSERT_EQ (r.triggers.size(), 1u);
    const int trigger = r.triggers[0];
    EXPECT_GT (trigger, static_cast<int> (0.2 * fs));
    EXPECT_LT (trigger, static_cast<int> (0.2 * fs) + 200);
    // Starts from 0.35 rad, advanced by one step on the trigger sample itself.
    EXPECT_DOUBLE_EQ (r.phaseAtTrigger[0], 0.35 + t.state().phaseStep);

    // The amplitude rises for 0.55 cycles of 66 Hz (about 8.3 ms), then decays
    // with a 26 ms time constant.
    // Nothing sounds before the trigger; it can only grow during the rise
    // window and then decays freely.
    const int riseLength = static_cast<int> (0.55 * fs / 66.0);
    EXPECT_EQ (signals::peak (r.amplitude, 0, static_cast<size_t> (trigger)), 0.0);
    const auto top = static_cast<int> (std::max_element (r.amplitude.begin(), r.amplitude.end()) - r.amplitude.begin());
    EXPECT_GT (top - trigger, riseLength / 4);
    EXPECT_LE (top - trigger, riseLength + 1);
    EXPECT_GT (r.amplitude[static_cast<size_t> (top)], 0.5);
    const auto tau = static_cast<size_t> (0.026 * fs);
    const auto after = static_cast<size_t> (trigger + riseLength + 2);
    for (size_t n = after; n < after + tau; ++n)
        ASSERT_LT (r.amplitude[n + 1], r.amplitude[n]) << n;
    EXPECT_NEAR (r.amplitude[after + tau] / r.amplitude[after], std::exp (-1.0), 1e-9);

    // A 66 Hz tone with some second harmonic, bounded by 1.21 x amplitude <= 1.21.
    for (size_t n = 0; n < r.out.size(); ++n)
    {
        ASSERT_LE (r.amplitude[n], 1.0);
        ASSERT_LE (std::abs (r.out[n]), 1.21 * r.amplitude[n] + 1e-15) << n;
    }
    const auto begin = static_cast<size_t> (top);
    const double at66 = signals::amplitudeAt (r.out, begin, begin + 2400, 66.0, fs);
    const double at132 = signals::amplitudeAt (r.out, begin, begin + 2400, 132.0, fs);
    EXPECT_NEAR (at132 / at66, 0.21, 0.03);
    // The burst dies away: nothing left after 20 time constants.
    EXPECT_EQ (r.out.back(), 0.0);
}

TEST (TransientTone, HoldAcceptsOneTriggerPerThirtySixMilliseconds)
{
    struct Case
    {
        double gapSeconds;
        size_t triggers;
    };
    // Starts 20 ms apart fall inside the 36.4 ms hold; 60 ms apart do not.
    for (const Case c : { Case { 0.020, 1 }, Case { 0.060, 2 } })
    {
        TransientTone t;
        t.prepare (fs);
        const auto r = run (t, bursts ({ 0.2, 0.2 + c.gapSeconds }, 0.006, 0.5, 24000));
        EXPECT_EQ (r.triggers.size(), c.triggers) << c.gapSeconds;
        if (r.triggers.size() == 2)
        {
            EXPECT_GE (r.triggers[1] - r.triggers[0], static_cast<int> (2.4 * fs / 66.0));
            // The first burst still sounds, so the second keeps the phase running.
            const auto second = static_cast<size_t> (r.triggers[1]);
            ASSERT_GE (r.amplitude[second - 1], 0.003);
            EXPECT_DOUBLE_EQ (r.phaseAtTrigger[1], r.phaseBeforeTrigger[1] + t.state().phaseStep);
        }
    }
}

TEST (TransientTone, BaselineFlagOnlyOnTriggersMeasuredAgainstALull)
{
    // A faint floor gives lulls a non-zero baseline. The first attack comes
    // before any lull (nothing louder has been heard yet), so it is measured
    // against the average; the second follows the lull after the first.
    TransientTone t;
    t.prepare (fs);
    const auto r = run (t, bursts ({ 0.3, 0.8 }, 0.01, 0.5, 60000, 1e-5));
    ASSERT_EQ (r.triggers.size(), 2u);
    ASSERT_EQ (r.firedOnBaseline.size(), 1u);
    EXPECT_EQ (r.firedOnBaseline[0], r.triggers[1]);
    EXPECT_GT (t.state().lastBaseline, 0.0);
    EXPECT_FALSE (t.state().firedOnBaseline);
}

TEST (TransientTone, SustainedBassLevelRaisesTheNeededRise)
{
    // The same attack passes with level 0 and is ignored when the detectors'
    // envelopes report more than the rise.
    for (const double level : { 0.0, 0.02, 1.0 })
    {
        TransientTone t;
        t.prepare (fs);
        const auto r = run (t, bursts ({ 0.2 }, 0.01, 0.05, 24000), level);
        EXPECT_EQ (r.triggers.size(), level < 0.03 ? 1u : 0u) << level;
    }
}
