#include "EngineRun.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double fs = 48000.0;

// The engine's added low-frequency signal B: output minus the input, which for
// mono input (no side, so no narrowing) is all the stage adds.
std::vector<double> addedSignal (const StereoOut& out, const std::vector<double>& in)
{
    std::vector<double> b (in.size());
    for (size_t n = 0; n < in.size(); ++n)
        b[n] = out.left[n] - static_cast<double> (static_cast<float> (in[n]));
    return b;
}
}

TEST (LowFrequency, SixtyHertzBringsAThirtyHertzWaveToBothChannels)
{
    const auto x = signals::sine (60.0, 0.5, fs, 96000);
    const auto out = runEngine (fs, x, x, 1.0, 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_EQ (out.left[n], out.right[n]) << n;

    const auto b = addedSignal (out, x);
    const size_t begin = 48000, end = 96000;
    const double at30 = signals::amplitudeAt (b, begin, end, 30.0, fs);
    const double at60 = signals::amplitudeAt (b, begin, end, 60.0, fs);
    const double at90 = signals::amplitudeAt (b, begin, end, 90.0, fs);
    // A weighty sub: normalised near full scale, then 1.5 x two 76 Hz poles
    // and the 15 Hz DC removal.
    EXPECT_GT (at30, 0.8);
    EXPECT_LT (at30, 1.5);
    EXPECT_GT (at30, 10.0 * at60);
    EXPECT_GT (at30, 10.0 * at90);
    // The input's own 60 Hz passes unchanged.
    EXPECT_NEAR (signals::amplitudeAt (out.left, begin, end, 60.0, fs), 0.5, 0.01);
}

TEST (LowFrequency, SubScalesWithTheAmount)
{
    const auto x = signals::sine (60.0, 0.5, fs, 72000);
    const auto full = addedSignal (runEngine (fs, x, x, 1.0, 0.0), x);
    for (const double amount : { 0.25, 0.5 })
    {
        const auto part = addedSignal (runEngine (fs, x, x, amount, 0.0), x);
        const double ratio = signals::amplitudeAt (part, 48000, 72000, 30.0, fs) / signals::amplitudeAt (full, 48000, 72000, 30.0, fs);
        EXPECT_NEAR (ratio, amount, 1e-4) << amount;
    }
}

TEST (LowFrequency, SilenceInGivesSilenceOut)
{
    const std::vector<double> x (48000, 0.0);
    const auto out = runEngine (fs, x, x, 1.0, 1.0);
    EXPECT_EQ (signals::peak (out.left, 0, out.left.size()), 0.0);
    EXPECT_EQ (signals::peak (out.right, 0, out.right.size()), 0.0);
}

TEST (LowFrequency, AmountZeroOutputsTheDelayedInputWhateverTheSignal)
{
    // A programme with bass, kicks and highs; the stage's state keeps running.
    const auto left = signals::sine (55.0, 0.6, fs, 48000);
    auto right = signals::sine (41.0, 0.6, fs, 48000, 1.0);
    const auto hiss = signals::noise (0.3, 48000, 5);
    for (size_t n = 0; n < right.size(); ++n)
        right[n] += hiss[n];
    for (const double expanse : { 0.0, 1.0 })
    {
        const auto out = runEngine (fs, left, right, 0.0, expanse);
        for (size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_EQ (out.left[n], static_cast<float> (left[n])) << n;
            ASSERT_EQ (out.right[n], static_cast<float> (right[n])) << n;
        }
    }
}

TEST (LowFrequency, NormalisedSignalStaysWithinOneAtAnyLevel)
{
    // The normalised signal v is what the band-limiting filters receive, so
    // their states can never exceed what |v| <= 1 allows: |subDc| <= 1,
    // |subLow1|, |subLow2| <= 2. Its bound rests on |d| <= subPeak <= subReference.
    for (const double level : { 1e-4, 0.01, 0.5, 4.0 })
    {
        Engine engine;
        engine.prepare (fs, 1.0, 0.0);
        CycleDetector low, high;
        low.prepare (fs, false);
        high.prepare (fs, true);
        const auto bass = signals::sine (50.0, level, fs, 96000);
        const auto kick = signals::noise (level, 96000, 9);
        double largestV = 0.0;
        for (size_t n = 0; n < bass.size(); ++n)
        {
            // Bursts of noise over a bass note, bass alone in between.
            const double x = bass[n] + ((n / 4800) % 3 == 0 ? kick[n] : 0.0);
            float l = static_cast<float> (x), r = l;
            const double mid = static_cast<double> (l);
            const double d = high.process (mid) + low.process (mid);
            engine.processSample (l, r, 1.0, 0.0);
            ASSERT_LE (std::abs (d), engine.subPeak) << level << " " << n;
            ASSERT_LE (engine.subPeak, engine.subReference) << level << " " << n;
            const double q = engine.subReference;
            const double v = (q > 1e-7 ? std::tanh (35.0 * q) / q : 35.0) * d;
            largestV = std::max (largestV, std::abs (v));
            ASSERT_LE (std::abs (engine.subDc), 1.0);
            ASSERT_LE (std::abs (engine.subLow2), 2.0);
        }
        EXPECT_LE (largestV, 1.0) << level;
        // Loud input is normalised to near full scale; quiet input stays quiet
        // (the soft limit's slope at 0 is 35).
        EXPECT_GT (largestV, std::min (0.5, 35.0 * level * 0.3)) << level;
    }
}

TEST (LowFrequency, BassAboveTheDetectorsAddsNoSub)
{
    // 250 Hz is too fast for both detectors; once the onset's burst has died
    // away, only the band-limiting filters' vanishing tails remain.
    const auto x = signals::sine (250.0, 0.5, fs, 48000);
    const auto b = addedSignal (runEngine (fs, x, x, 1.0, 0.0), x);
    EXPECT_GT (signals::peak (b, 0, 4800), 0.01);
    EXPECT_LT (signals::peak (b, 24000, 48000), 1e-12);
}

TEST (LowFrequency, SideBelowOneHundredHertzNarrowsWithTheSquareOfTheAmount)
{
    // A side-only signal: the mid is 0, so the detectors and the tone are
    // silent and only the narrowing acts. Far below 100 Hz the side tends to
    // (1 - 0.7 A^2) of itself; far above, it is untouched.
    for (const double amount : { 0.25, 0.5, 0.8, 1.0 })
    {
        const double expected = 1.0 - 0.7 * amount * amount;
        const auto s = signals::sine (5.0, 0.5, fs, 96000);
        std::vector<double> minus (s.size());
        for (size_t n = 0; n < s.size(); ++n)
            minus[n] = -s[n];
        const auto low = runEngine (fs, s, minus, amount, 0.0);
        const auto side = low.side();
        EXPECT_NEAR (signals::amplitudeAt (side, 24000, 96000, 5.0, fs) / 0.5, expected, 0.005) << amount;
        EXPECT_EQ (signals::peak (low.mid(), 0, s.size()), 0.0);

        const auto h = signals::sine (2000.0, 0.5, fs, 9600);
        std::vector<double> hMinus (h.size());
        for (size_t n = 0; n < h.size(); ++n)
            hMinus[n] = -h[n];
        const auto high = runEngine (fs, h, hMinus, amount, 0.0);
        EXPECT_NEAR (signals::amplitudeAt (high.side(), 4800, 9600, 2000.0, fs) / 0.5, 1.0, 0.01 * amount * amount) << amount;
    }
}
