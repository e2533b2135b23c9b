#include "engine/CycleDetector.h"
#include "engine/ExactlyEqual.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quelor;

namespace
{
constexpr double fs = 48000.0;

// Runs a detector over x and records what it did on every sample.
struct Run
{
    std::vector<double> out;
    std::vector<double> envelope;
    std::vector<double> crossings; // fractional sample times of detected crossings
    std::vector<double> periodAtCrossing;
    std::vector<double> polarityAtCrossing;
    std::vector<bool> activeAtCrossing;
    std::vector<bool> activeBeforeCrossing;
    bool everActive = false;
};

Run run (CycleDetector& d, const std::vector<double>& x)
{
    Run r;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const bool wasActive = d.state().active;
        const double counted = std::min (d.state().sampleRate, d.state().sinceCrossing + 1.0);
        const CycleStep step = d.process (x[n]);
        r.out.push_back (step.sample);
        r.envelope.push_back (step.envelope);
        EXPECT_EQ (step.envelope, d.state().envelope);
        r.everActive = r.everActive || d.state().active;
        // A crossing resets the counter to the interpolated fraction.
        if (! exactlyEqual (d.state().sinceCrossing, counted))
        {
            r.crossings.push_back (static_cast<double> (n) - d.state().sinceCrossing);
            r.periodAtCrossing.push_back (d.state().period);
            r.polarityAtCrossing.push_back (d.state().polarity);
            r.activeAtCrossing.push_back (d.state().active);
            r.activeBeforeCrossing.push_back (wasActive);
        }
    }
    return r;
}
}

TEST (CycleDetector, PrepareSetsTheBandAndStartsIdle)
{
    for (const bool upper : { false, true })
    {
        // A detector that has been running on the other band at another rate
        // and is active: prepare must leave nothing of that behind.
        CycleDetector d;
        d.prepare (22050.0, ! upper);
        run (d, signals::sine (70.0, 0.5, 22050.0, 22050));
        ASSERT_TRUE (d.state().active);
        ASSERT_NE (d.state().stage1Z1, 0.0);
        d.prepare (fs, upper);
        EXPECT_EQ (d.state().baseFrequency, upper ? 96.0 : 59.0);
        EXPECT_EQ (d.state().period, fs / d.state().baseFrequency);
        EXPECT_EQ (d.state().polarity, 1.0);
        EXPECT_EQ (d.state().stage1Z1, 0.0);
        EXPECT_FALSE (d.state().active);
        EXPECT_FALSE (d.state().armed);

        // A narrow band: two octaves away the two stages take most of it out.
        const double centre = d.state().baseFrequency;
        const auto atCentre = run (d, signals::sine (centre, 0.5, fs, 48000));
        EXPECT_GT (atCentre.envelope.back(), 0.5 * 0.6);
        EXPECT_LT (atCentre.envelope.back(), 0.5);
        for (const double away : { 0.25, 4.0 })
        {
            d.prepare (fs, upper);
            const auto off = run (d, signals::sine (away * centre, 0.5, fs, 48000));
            EXPECT_LT (off.envelope.back(), 0.1 * atCentre.envelope.back()) << away;
        }
    }
}

TEST (CycleDetector, SilenceStaysInactiveAndTheCounterSaturates)
{
    CycleDetector d;
    d.prepare (fs, false);
    const auto r = run (d, std::vector<double> (60000, 0.0));
    EXPECT_FALSE (r.everActive);
    EXPECT_TRUE (r.crossings.empty());
    EXPECT_EQ (signals::peak (r.out, 0, r.out.size()), 0.0);
    EXPECT_EQ (d.state().sinceCrossing, fs);
}

TEST (CycleDetector, SixtyHertzBecomesAThirtyHertzWaveFollowingTheEnvelope)
{
    CycleDetector d;
    d.prepare (fs, false);
    const auto r = run (d, signals::sine (60.0, 0.5, fs, 96000));

    // Settled after half a second: crossings every 800 samples, alternating.
    size_t counted = 0;
    for (size_t i = 1; i < r.crossings.size(); ++i)
    {
        if (r.crossings[i] < 24000.0)
            continue;
        ++counted;
        EXPECT_NEAR (r.crossings[i] - r.crossings[i - 1], 800.0, 0.01);
        EXPECT_NEAR (r.periodAtCrossing[i], 800.0, 0.01);
        EXPECT_EQ (r.polarityAtCrossing[i], -r.polarityAtCrossing[i - 1]);
        EXPECT_TRUE (r.activeAtCrossing[i]);
    }
    EXPECT_GE (counted, 80u);

    // The output is a 30 Hz wave (one half-sine per input cycle, alternating
    // sign) with the envelope's amplitude; full weight below 116 Hz.
    const size_t begin = 48000, end = 96000;
    const double at30 = signals::amplitudeAt (r.out, begin, end, 30.0, fs);
    const double at60 = signals::amplitudeAt (r.out, begin, end, 60.0, fs);
    const double at90 = signals::amplitudeAt (r.out, begin, end, 90.0, fs);
    EXPECT_GT (at30, 5.0 * at60);
    EXPECT_GT (at30, 3.0 * at90);
    EXPECT_NEAR (signals::peak (r.out, begin, end), r.envelope.back(), 0.01 * r.envelope.back());
    // Half-sines of one input cycle each with alternating sign join into a
    // sine of half the frequency.
    EXPECT_NEAR (at30, r.envelope.back(), 0.02 * r.envelope.back());
}

TEST (CycleDetector, FasterCyclesWeighLess)
{
    // The weight falls linearly from 1 at 116 Hz: (186 - f)/70 at 150 Hz.
    CycleDetector d;
    d.prepare (fs, true);
    const auto r = run (d, signals::sine (150.0, 0.5, fs, 48000));
    EXPECT_NEAR (r.periodAtCrossing.back(), fs / 150.0, 0.01);
    const double weight = signals::peak (r.out, 24000, 48000) / r.envelope.back();
    EXPECT_NEAR (weight, (186.0 - 150.0) / 70.0, 0.01);
}

TEST (CycleDetector, CyclesFasterThan215HzAreRejected)
{
    // 250 Hz: crossings 192 samples apart, under 48000/215; each one sets the
    // detector inactive, so nothing is emitted once the onset has passed.
    for (const bool upper : { false, true })
    {
        CycleDetector d;
        d.prepare (fs, upper);
        const auto r = run (d, signals::sine (250.0, 0.5, fs, 48000));
        ASSERT_GT (r.crossings.size(), 100u);
        for (size_t i = 1; i < r.crossings.size(); ++i)
        {
            if (r.crossings[i] < 4800.0)
                continue;
            EXPECT_NEAR (r.crossings[i] - r.crossings[i - 1], 192.0, 0.01);
            EXPECT_FALSE (r.activeAtCrossing[i]);
        }
        EXPECT_EQ (signals::peak (r.out, 2000, r.out.size()), 0.0);
    }
}

TEST (CycleDetector, SlowCyclesTimeOutAndRestartPositiveWithTheNominalPeriod)
{
    // 20 Hz: 2400 samples between crossings, longer than the 2160-sample
    // time-out, so every crossing is a fresh start.
    CycleDetector d;
    d.prepare (fs, false);
    const auto r = run (d, signals::sine (20.0, 0.5, fs, 96000));
    ASSERT_GT (r.crossings.size(), 30u);
    for (size_t i = 2; i < r.crossings.size(); ++i)
    {
        EXPECT_NEAR (r.crossings[i] - r.crossings[i - 1], 2400.0, 0.1);
        EXPECT_FALSE (r.activeBeforeCrossing[i]);
        EXPECT_TRUE (r.activeAtCrossing[i]);
        EXPECT_EQ (r.polarityAtCrossing[i], 1.0);
        EXPECT_EQ (r.periodAtCrossing[i], fs / 59.0);
    }
    // Never a negative half-sine.
    for (size_t n = 0; n < r.out.size(); ++n)
        ASSERT_GE (r.out[n], 0.0) << n;
}

TEST (CycleDetector, ShallowNegativeSwingsNeverArm)
{
    // A quiet sine whose band output stays inside the 2.5e-5 floor.
    CycleDetector d;
    d.prepare (fs, false);
    const auto r = run (d, signals::sine (60.0, 2.0e-5, fs, 48000));
    EXPECT_TRUE (r.crossings.empty());
    EXPECT_FALSE (r.everActive);
}

TEST (CycleDetector, PeriodFollowsTheCycleWithinItsLimits)
{
    struct Case
    {
        double frequency;
        bool upper;
        double period;
    };
    // Measured periods are kept between the lengths of 195 Hz and 37 Hz cycles.
    const Case cases[] = {
        { 40.0, false, fs / 40.0 },
        { 30.0, false, fs / 37.0 },
        { 120.0, true, fs / 120.0 },
        { 200.0, true, fs / 195.0 },
    };
    for (const auto& c : cases)
    {
        CycleDetector d;
        d.prepare (fs, c.upper);
        const auto r = run (d, signals::sine (c.frequency, 0.5, fs, 72000));
        ASSERT_GT (r.crossings.size(), 10u) << c.frequency;
        for (size_t i = r.crossings.size() - 8; i < r.crossings.size(); ++i)
        {
            EXPECT_NEAR (r.crossings[i] - r.crossings[i - 1], fs / c.frequency, 0.05) << c.frequency;
            EXPECT_NEAR (r.periodAtCrossing[i], c.period, 0.05) << c.frequency;
            EXPECT_TRUE (r.activeAtCrossing[i]) << c.frequency;
            EXPECT_EQ (r.polarityAtCrossing[i], -r.polarityAtCrossing[i - 1]) << c.frequency;
        }
    }
}

TEST (CycleDetector, EnvelopeRisesInMillisecondsAndFallsOverTens)
{
    // A 59 Hz tone for half a second, then silence.
    CycleDetector d;
    d.prepare (fs, false);
    auto x = signals::sine (59.0, 0.5, fs, 24000);
    x.resize (48000, 0.0);
    const auto r = run (d, x);
    const double steady = r.envelope[23999];
    // Within 30 ms the envelope is close to its steady level (the band-pass
    // itself takes some of that time to ring up).
    EXPECT_GT (r.envelope[static_cast<size_t> (0.030 * fs)], 0.8 * steady);
    // After the tone, it falls with a 27 ms time constant: two of them leave
    // about e^-2 (the filters' own ringing dies away faster).
    const double later = r.envelope[24000 + static_cast<size_t> (0.054 * fs)];
    EXPECT_GT (later, 0.08 * steady);
    EXPECT_LT (later, 0.25 * steady);
}
