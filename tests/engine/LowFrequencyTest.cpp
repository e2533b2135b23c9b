#include "support/EngineRun.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace quelor;

namespace
{
constexpr double fs = 48000.0;

// Gain at frequency of one-pole low-passes at 76 Hz twice, minus a 15 Hz one
// (the DC removal), as the sub is band-limited.
double bandLimitGain (double frequency)
{
    const auto onePole = [] (double corner, double w)
    {
        const double c = -std::expm1 (-2.0 * signals::pi * corner / fs);
        return c / (1.0 - (1.0 - c) * std::polar (1.0, -w));
    };
    const double w = 2.0 * signals::pi * frequency / fs;
    return std::abs (onePole (76.0, w) * onePole (76.0, w) * (1.0 - onePole (15.0, w)));
}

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
    // A weighty sub: normalised to about full scale, then 1.5 x the band
    // limit (two one-pole low-passes at 76 Hz, a 15 Hz DC removal).
    EXPECT_NEAR (at30, 1.5 * bandLimitGain (30.0), 0.03);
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
            const double d = high.process (mid).sample + low.process (mid).sample;
            engine.processSample (l, r, 1.0, 0.0);
            ASSERT_LE (std::abs (d), engine.state().subPeak) << level << " " << n;
            ASSERT_LE (engine.state().subPeak, engine.state().subReference) << level << " " << n;
            const double q = engine.state().subReference;
            const double v = (q > 1e-7 ? std::tanh (35.0 * q) / q : 35.0) * d;
            largestV = std::max (largestV, std::abs (v));
            ASSERT_LE (std::abs (engine.state().subDc), 1.0);
            ASSERT_LE (std::abs (engine.state().subLow2), 2.0);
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

TEST (LowFrequency, SubIsNormalisedButKeepsTheBassLinesDynamics)
{
    // Whatever the level of a steady bass, the sub comes out at the same level.
    for (const double level : { 0.2, 0.9 })
    {
        const auto x = signals::sine (60.0, level, fs, 72000);
        const auto b = addedSignal (runEngine (fs, x, x, 1.0, 0.0), x);
        EXPECT_NEAR (signals::amplitudeAt (b, 48000, 72000, 30.0, fs), 1.5 * bandLimitGain (30.0), 0.03) << level;
    }

    // A loud note followed directly by a quiet one: the gain reference is
    // released over seconds while bass sounds, so the quiet note's sub stays
    // quiet. With a pause between them (once the detectors' envelopes have
    // died down) the reference lets go within milliseconds, and the quiet
    // note gets a full sub again.
    const auto loud = signals::sine (60.0, 0.5, fs, 48000);
    // The quiet note fades in over 0.1 s: no attack for the tone generator,
    // whose baseline triggers would also reset the reference.
    auto quiet = signals::sine (60.0, 0.05, fs, 48000);
    for (size_t n = 0; n < 4800; ++n)
        quiet[n] *= 0.5 - 0.5 * std::cos (signals::pi * static_cast<double> (n) / 4800.0);
    for (const int pause : { 0, 28800 })
    {
        std::vector<double> x (loud);
        x.resize (x.size() + static_cast<size_t> (pause), 0.0);
        x.insert (x.end(), quiet.begin(), quiet.end());
        const auto b = addedSignal (runEngine (fs, x, x, 1.0, 0.0), x);
        const double loudSub = signals::amplitudeAt (b, 24000, 48000, 30.0, fs);
        const size_t quietStart = 48000 + static_cast<size_t> (pause);
        const double quietSub = signals::amplitudeAt (b, quietStart + 24000, quietStart + 48000, 30.0, fs);
        if (pause == 0)
        {
            EXPECT_LT (quietSub, 0.3 * loudSub);
        }
        else
        {
            EXPECT_GT (quietSub, 0.8 * loudSub);
        }
    }
}

TEST (LowFrequency, AttacksGetTheToneBurstTakenOut)
{
    // A smooth 400 Hz attack into silence is too fast for the detectors, so
    // the addition is mostly the transient tone, subtracted at 0.97 of its
    // level. (The detectors' faint ringing is normalised up into a little sub
    // too, hence the tolerance.) A tone generator and detectors fed with the
    // same mid give the expected burst.
    std::vector<double> x (24000, 0.0);
    const auto burst = signals::sine (400.0, 0.6, fs, 960);
    for (size_t n = 0; n < burst.size(); ++n)
        x[4800 + n] = burst[n] * (0.5 - 0.5 * std::cos (2.0 * signals::pi * static_cast<double> (n) / 960.0));
    const auto b = addedSignal (runEngine (fs, x, x, 1.0, 0.0), x);

    CycleDetector low, high;
    low.prepare (fs, false);
    high.prepare (fs, true);
    TransientTone tone;
    tone.prepare (fs);
    double largest = 0.0, bt = 0.0, tt = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double mid = static_cast<double> (static_cast<float> (x[n]));
        high.process (mid);
        low.process (mid);
        const double t = tone.process (mid, low.state().envelope + high.state().envelope).sample;
        largest = std::max (largest, std::abs (t));
        bt += b[n] * t;
        tt += t * t;
    }
    EXPECT_GT (largest, 0.1);
    // The least-squares scale of the tone within the addition.
    EXPECT_NEAR (bt / tt, -0.97, 0.1);
}
