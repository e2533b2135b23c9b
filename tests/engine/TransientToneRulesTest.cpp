// The transient tone's filters, followers, trigger and re-arming rules,
// burst shape and tail, measured from its state and output sample by sample
// on trains of attacks and set against the numbers in docs/dsp.md; thresholds
// are bracketed from both sides by the samples that crossed them and those
// that did not.
#include "engine/ExactlyEqual.h"
#include "engine/TransientTone.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

using namespace quelor;

namespace
{
constexpr double pi = signals::pi;
constexpr double fs = 48000.0;

struct Sample
{
    double output;
    TransientToneState state;
};

std::vector<Sample> record (const std::vector<double>& x, double level, double sampleRate = fs)
{
    TransientTone t;
    t.prepare (sampleRate);
    std::vector<Sample> samples;
    samples.reserve (x.size());
    for (const double v : x)
    {
        const double out = t.process (v, level).sample;
        samples.push_back ({ out, t.state() });
    }
    return samples;
}

// Runs a generator over x and hands each sample's output with the state
// before and after it to visit, without keeping them all.
template <typename Visit>
void forEachSample (const std::vector<double>& x, double level, double sampleRate, Visit visit)
{
    TransientTone t;
    t.prepare (sampleRate);
    TransientToneState before = t.state();
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double out = t.process (x[n], level).sample;
        visit (n, before, t.state(), out);
        before = t.state();
    }
}

// Attacks of many sizes at many spacings over a floor: 215 Hz bursts of 4 to
// 60 ms, Hann-shaped, every 40 to 260 ms, from barely enough to trigger to
// loud.
std::vector<double> attackTrain (double seconds, std::uint32_t seed, double floor, double sampleRate = fs)
{
    const auto frames = static_cast<size_t> (seconds * sampleRate);
    auto x = signals::noise (floor, static_cast<int> (frames), seed);
    const auto dice = signals::noise (1.0, 4096, seed + 1);
    size_t start = static_cast<size_t> (0.05 * sampleRate), k = 0;
    while (start < frames)
    {
        const double size = 0.0015 + 0.6 * std::pow (0.5 + 0.5 * dice[k % dice.size()], 3.0);
        const auto length = static_cast<size_t> ((0.004 + 0.056 * std::pow (0.5 + 0.5 * dice[(k + 1) % dice.size()], 2.0)) * sampleRate);
        for (size_t i = 0; i < length && start + i < frames; ++i)
        {
            const double t = static_cast<double> (i);
            x[start + i] += size * (0.5 - 0.5 * std::cos (2.0 * pi * t / static_cast<double> (length))) * std::sin (2.0 * pi * 215.0 * t / sampleRate);
        }
        start += static_cast<size_t> ((0.04 + 0.22 * (0.5 + 0.5 * dice[(k + 2) % dice.size()])) * sampleRate);
        k += 3;
    }
    return x;
}

bool triggeredAt (const std::vector<Sample>& s, size_t n)
{
    return s[n].state.hold > s[n - 1].state.hold;
}

// The band-pass at 215 Hz with Q 0.9, b0 (1 - z^-2)/(1 + a1 z^-1 + a2 z^-2).
struct BandPass
{
    double b0, a1, a2;
};

BandPass designBandPass()
{
    const double w0 = 2.0 * pi * 215.0 / fs, alpha = std::sin (w0) / (2.0 * 0.9);
    return { alpha / (1.0 + alpha), -2.0 * std::cos (w0) / (1.0 + alpha), (1.0 - alpha) / (1.0 + alpha) };
}
}

TEST (TransientToneRules, InputLowPassAndBandPassFollowTheDesign)
{
    // The 650 Hz one-pole shows in the input low-pass state; the 215 Hz
    // band-pass in its second state, z2 = -b0 u - a2 y.
    const auto bp = designBandPass();
    for (const double f : { 100.0, 215.0, 400.0, 1000.0 })
    {
        const auto x = signals::sine (f, 0.5, fs, static_cast<int> (fs));
        const auto s = record (x, 100.0); // a level that keeps it from triggering
        std::vector<double> u, z2;
        for (const auto& sample : s)
        {
            u.push_back (sample.state.inputLow);
            z2.push_back (sample.state.z2);
        }
        const size_t begin = 24000, end = 48000;
        const auto in = signals::phasorAt (x, begin, end, f, fs);
        const auto low = signals::phasorAt (u, begin, end, f, fs) / in;
        const double k = 1.0 - std::exp (-2.0 * pi * 650.0 / fs);
        const auto zInverse = std::polar (1.0, -2.0 * pi * f / fs);
        const auto expectedLow = k / (1.0 - (1.0 - k) * zInverse);
        EXPECT_LT (std::abs (low - expectedLow), 1e-7) << f;

        const auto h = bp.b0 * (1.0 - zInverse * zInverse) / (1.0 + bp.a1 * zInverse + bp.a2 * zInverse * zInverse);
        const auto second = signals::phasorAt (z2, begin, end, f, fs) / signals::phasorAt (u, begin, end, f, fs);
        EXPECT_LT (std::abs (second - (-bp.b0 - bp.a2 * h)), 1e-7) << f;
    }
}

TEST (TransientToneRules, FollowersMoveWithTheirTimeConstants)
{
    // Envelope: 0.7 ms up, 9 ms down, on the band's magnitude (y = b0 u + z1
    // of the sample before). Average: 32 ms. Peak: falls by exp(-1/(0.12 fs))
    // a sample unless the envelope holds it up.
    const auto bp = designBandPass();
    const double attack = 1.0 - std::exp (-1.0 / (0.0007 * fs)), release = 1.0 - std::exp (-1.0 / (0.009 * fs));
    const double averaging = 1.0 - std::exp (-1.0 / (0.032 * fs)), peakDecay = std::exp (-1.0 / (0.12 * fs));
    int rising = 0, falling = 0, averaged = 0, decayed = 0;
    forEachSample (attackTrain (3.0, 5, 1e-4), 0.0, fs, [&] (size_t n, const TransientToneState& before, const TransientToneState& now, double)
                   {
                       if (::testing::Test::HasFailure())
                           return;
                       const double magnitude = std::abs (bp.b0 * now.inputLow + before.z1);
                       if (std::abs (magnitude - before.envelope) > 1e-3 * before.envelope && before.envelope > 1e-9)
                       {
                           const double step = (now.envelope - before.envelope) / (magnitude - before.envelope);
                           const bool up = magnitude > before.envelope;
                           EXPECT_NEAR (step, up ? attack : release, 1e-6 * (up ? attack : release)) << n;
                           ++(up ? rising : falling);
                       }
                       if (std::abs (now.envelope - before.average) > 1e-3 * before.average && before.average > 1e-9)
                       {
                           EXPECT_NEAR ((now.average - before.average) / (now.envelope - before.average), averaging, 1e-6 * averaging) << n;
                           ++averaged;
                       }
                       if (now.envelope < before.peak * peakDecay && before.peak > 1e-9)
                       {
                           EXPECT_NEAR (now.peak / before.peak, peakDecay, 1e-12) << n;
                           ++decayed;
                       } });
    EXPECT_GT (rising, 1000);
    EXPECT_GT (falling, 1000);
    EXPECT_GT (averaged, 10000);
    EXPECT_GT (decayed, 10000);
}

TEST (TransientToneRules, TriggersAndReArmsExactlyAsTheRulesSay)
{
    // Sample by sample, the lull (docs/dsp.md), baseline, reference, excess,
    // re-arming and trigger, worked out from the envelope, average and peak
    // the generator shows, against what it did. Each threshold is then
    // bracketed by samples on both sides of it.
    struct Case
    {
        double level, floor;
        std::uint32_t seed;
    };
    for (const Case c : { Case { 0.0, 1e-4, 7 }, Case { 0.0, 3e-3, 8 }, Case { 0.0, 0.02, 14 }, Case { 0.004, 1e-4, 9 }, Case { 0.0, 0.0, 10 } })
    {
        double lowestFiring = std::numeric_limits<double>::max(), highestIdle = 0.0;
        double lowestBaselineRatio = std::numeric_limits<double>::max(), highestAverageRatio = 0.0;
        int triggers = 0, onBaseline = 0, reArmed = 0;
        forEachSample (attackTrain (8.0, c.seed, c.floor), c.level, fs, [&] (size_t n, const TransientToneState& before, const TransientToneState& now, double)
                       {
            // One report, not one per sample.
            if (::testing::Test::HasFailure())
                return;
            const double e = now.envelope, average = now.average;
            const bool lull = e < 0.3 * now.peak && before.hold <= 0.0;
            const double baseline = lull ? (before.baseline <= 0.0 ? e : std::min (before.baseline, e)) : before.baseline;
            const bool againstBaseline = baseline > 0.0 && e > 3.0 * baseline + 0.0007 && e > 0.4 * average;
            const double reference = againstBaseline ? baseline
                                                     : (before.hold > 3.7 * pi && before.lastBaseline > 0.0 ? before.lastBaseline : 1.8 * average);
            const double excess = std::max (e - reference - 1.1 * c.level, 0.0);
            const bool armed = before.armed || lull || e < 1.2 * average || e < 0.0004;
            const bool shouldFire = armed && before.hold <= 0.0 && excess > 0.0008;

            const bool fired = now.hold > before.hold;
            EXPECT_EQ (fired, shouldFire) << "sample " << n << ", excess " << excess;
            if (shouldFire)
            {
                ++triggers;
                onBaseline += againstBaseline ? 1 : 0;
                EXPECT_EQ (now.firedOnBaseline, againstBaseline) << n;
                EXPECT_EQ (now.lastBaseline, againstBaseline ? baseline : 0.0) << n;
                EXPECT_EQ (now.baseline, 0.0) << n;
                EXPECT_FALSE (now.armed) << n;
                lowestFiring = std::min (lowestFiring, excess);
            }
            else
            {
                EXPECT_FALSE (now.firedOnBaseline) << n;
                EXPECT_EQ (now.baseline, baseline) << n;
                EXPECT_EQ (now.armed, armed) << n;
                if (armed && before.hold <= 0.0)
                    highestIdle = std::max (highestIdle, excess);
                if (armed && ! before.armed)
                    ++reArmed;
            }
            // How far above its baseline an attack had to rise to be
            // measured against it (3 baselines + 0.0007).
            if (baseline > 0.0 && e > 0.4 * average)
            {
                const double over = (e - 0.0007) / baseline;
                if (againstBaseline)
                    lowestBaselineRatio = std::min (lowestBaselineRatio, over);
                else
                    highestAverageRatio = std::max (highestAverageRatio, over);
            } });
        ASSERT_FALSE (::testing::Test::HasFailure()) << c.seed;
        EXPECT_GT (triggers, 20) << c.seed;
        EXPECT_GT (reArmed, 20) << c.seed;
        EXPECT_LE (highestIdle, 0.0008) << c.seed;
        EXPECT_GT (lowestFiring, 0.0008) << c.seed;
        if (c.floor > 0.0 && c.level <= 0.0)
        {
            EXPECT_GT (onBaseline, 3) << c.seed;
            EXPECT_GT (lowestBaselineRatio, 3.0) << c.seed;
            EXPECT_LE (highestAverageRatio, 3.0) << c.seed;
        }
        EXPECT_LT (lowestFiring / highestIdle, 1.2) << c.seed << ": the trigger threshold's bracket is too wide";
    }
}

TEST (TransientToneRules, BurstsRiseForPointFiveFiveCyclesTowardsTanhOfSixteenTimesTheExcessThenDecay)
{
    // During the rise the amplitude moves towards tanh(16 excess) with the
    // envelope's attack; it rises on the first 0.55 cycles of the 66 Hz
    // oscillator after a trigger and decays freely for the rest of the 2.4
    // cycles' hold and after it.
    // At 44.1 kHz, where neither count of samples is a whole number.
    const double rate = 44100.0;
    const auto s = record (attackTrain (4.0, 11, 1e-4, rate), 0.0, rate);
    const double attack = 1.0 - std::exp (-1.0 / (0.0007 * rate)), decay = std::exp (-1.0 / (0.026 * rate));
    const double step = 2.0 * pi * 66.0 / rate;
    int checkedRises = 0, bursts = 0;
    size_t longestRise = 0;
    for (size_t n = 1; n < s.size(); ++n)
    {
        if (! triggeredAt (s, n))
            continue;
        ++bursts;
        // The hold counts down 4.8 pi of phase from the trigger's own sample.
        size_t end = n;
        while (end + 1 < s.size() && s[end + 1].state.hold > 0.0 && ! triggeredAt (s, end + 1))
            ++end;
        if (end + 1 >= s.size() || triggeredAt (s, end + 1))
            continue;
        EXPECT_EQ (end + 1 - n, static_cast<size_t> (std::floor (4.8 * pi / step))) << n;
        for (size_t m = n; m <= end; ++m)
        {
            const auto &before = s[m - 1].state, &now = s[m].state;
            const double decayed = before.amplitude * decay;
            const bool rising = now.hold > 3.7 * pi;
            if (! rising || exactlyEqual (now.amplitude, decayed))
            {
                ASSERT_EQ (now.amplitude, decayed) << m;
                continue;
            }
            // The target this step moved towards: tanh(16 excess), with the
            // excess over 1.8 times the average (or the trigger's baseline).
            const double reference = m == n ? (now.firedOnBaseline ? now.lastBaseline : 1.8 * now.average)
                                            : (now.lastBaseline > 0.0 ? now.lastBaseline : 1.8 * now.average);
            const double excess = std::max (now.envelope - reference, 0.0);
            const double target = decayed + (now.amplitude - decayed) / attack;
            ASSERT_NEAR (target, std::tanh (16.0 * excess), 1e-9) << m;
            ++checkedRises;
        }
        // The rise lasts 0.55 of a 66 Hz cycle: no sample after that window
        // rises, and bursts whose attack outlasts it rise to its last sample.
        size_t lastRise = n;
        for (size_t m = n; m <= end; ++m)
            if (s[m].state.amplitude > s[m - 1].state.amplitude * decay)
                lastRise = m;
        const auto window = static_cast<size_t> (std::floor (1.1 * pi / step));
        EXPECT_LE (lastRise + 1 - n, window) << n;
        longestRise = std::max (longestRise, lastRise + 1 - n);
    }
    EXPECT_GT (bursts, 10);
    EXPECT_GT (checkedRises, 1000);
    EXPECT_EQ (longestRise, static_cast<size_t> (std::floor (1.1 * pi / step)));
}

TEST (TransientToneRules, ABurstSoundsUntilItsAmplitudeFallsToOneHundredThousandth)
{
    // Attacks far enough apart for each burst to die away.
    std::vector<double> x (static_cast<size_t> (4.0 * fs), 0.0);
    const auto burst = signals::sine (215.0, 1.0, fs, static_cast<int> (0.01 * fs));
    int k = 0;
    for (const double at : { 0.1, 0.9, 1.7, 2.5, 3.3 })
    {
        const double size = 0.05 + 0.15 * k++;
        for (size_t i = 0; i < burst.size(); ++i)
            x[static_cast<size_t> (at * fs) + i] = size * burst[i] * std::sin (pi * static_cast<double> (i) / static_cast<double> (burst.size()));
    }
    int silences = 0;
    double lowestSounding = 1.0, highestSilent = 0.0;
    forEachSample (x, 0.0, fs, [&] (size_t, const TransientToneState& before, const TransientToneState& now, double out)
                   {
                       if (! exactlyEqual (out, 0.0))
                           lowestSounding = std::min (lowestSounding, now.amplitude);
                       else
                           highestSilent = std::max (highestSilent, now.amplitude);
                       silences += exactlyEqual (out, 0.0) && before.amplitude > 1e-5 ? 1 : 0; });
    EXPECT_EQ (silences, 5);
    EXPECT_GT (lowestSounding, 1e-5);
    EXPECT_LE (highestSilent, 1e-5);
    EXPECT_LT (lowestSounding / highestSilent, 1.001) << "the bracket is too wide";
}

TEST (TransientToneRules, ARetriggerKeepsThePhaseWhileTheLastBurstIsAboveThreeThousandths)
{
    // Over many retriggers at many amplitudes of the previous burst: those
    // below 0.003 restart the wave at 0.35 rad, those at or above it run on.
    const double step = 2.0 * pi * 66.0 / fs;
    double highestRestart = 0.0, lowestRunOn = std::numeric_limits<double>::max();
    forEachSample (attackTrain (90.0, 13, 1e-4), 0.0, fs, [&] (size_t, const TransientToneState& before, const TransientToneState& now, double)
                   {
                       if (now.hold <= before.hold)
                           return;
                       if (exactlyEqual (now.phase, 0.35 + step))
                           highestRestart = std::max (highestRestart, before.amplitude);
                       else
                           lowestRunOn = std::min (lowestRunOn, before.amplitude); });
    EXPECT_LT (highestRestart, 0.003);
    EXPECT_GE (lowestRunOn, 0.003);
    EXPECT_LT (lowestRunOn / highestRestart, 1.1) << "the bracket is too wide";
}

TEST (TransientToneRules, QuietAttacksReArmOnceTheEnvelopeFallsBelowFourTenThousandths)
{
    // Short attacks in silence, from barely loud enough to trigger upwards.
    // After the quietest the average stays so low that the envelope falls
    // below 0.0004 before it falls below 1.2 times the average: those
    // re-arm on the absolute floor, bracketed by the samples just before
    // and at the re-arming.
    std::vector<double> x (static_cast<size_t> (6.0 * fs), 0.0);
    for (int k = 0; k < 20; ++k)
    {
        const auto start = static_cast<size_t> ((0.1 + 0.29 * k) * fs), length = static_cast<size_t> (0.003 * fs);
        for (size_t i = 0; i < length; ++i)
            x[start + i] = 0.002 * (1.0 + 0.1 * k) * std::sin (pi * static_cast<double> (i) / static_cast<double> (length)) * std::sin (2.0 * pi * 215.0 * static_cast<double> (i) / fs);
    }
    int triggers = 0, onTheFloor = 0;
    forEachSample (x, 0.0, fs, [&] (size_t n, const TransientToneState& before, const TransientToneState& now, double)
                   {
                       triggers += now.hold > before.hold ? 1 : 0;
                       if (before.armed || ! now.armed || now.envelope < 1.2 * now.average || now.hold <= 0.0)
                           return;
                       // Neither the average nor a lull (the hold still runs) re-armed it.
                       ++onTheFloor;
                       EXPECT_LT (now.envelope, 0.0004) << n;
                       EXPECT_GE (before.envelope, 0.0004) << n; });
    EXPECT_GT (triggers, 10);
    EXPECT_GE (onTheFloor, 1);
}

TEST (TransientToneRules, AnAttackMeasuredAgainstTheAverageLeavesNoBaselineBehind)
{
    // A quiet steady tone, a loud attack, then the tone stepping up by a
    // little: the lull after the loud attack records a baseline, but the
    // step crosses 1.8 times the average (plus 0.0008) before it is three
    // baselines (plus 0.0007) above it, so it triggers against the average
    // and the baseline is not kept for its rise.
    const auto frames = static_cast<size_t> (1.2 * fs);
    std::vector<double> x (frames);
    for (size_t n = 0; n < frames; ++n)
    {
        const double t = static_cast<double> (n) / fs;
        const double level = 0.0012 + 0.0024 * std::clamp ((t - 0.8) / 0.001, 0.0, 1.0);
        const double loud = t >= 0.5 && t < 0.51 ? 0.3 * std::sin (pi * (t - 0.5) / 0.01) : 0.0;
        x[n] = (level + loud) * std::sin (2.0 * pi * 215.0 * t);
    }
    int againstAverage = 0;
    forEachSample (x, 0.0, fs, [&] (size_t n, const TransientToneState& before, const TransientToneState& now, double)
                   {
                       if (now.hold <= before.hold || static_cast<double> (n) < 0.8 * fs)
                           return;
                       ASSERT_GT (before.baseline, 0.0) << n;
                       EXPECT_FALSE (now.firedOnBaseline) << n;
                       EXPECT_EQ (now.lastBaseline, 0.0) << n;
                       ++againstAverage; });
    EXPECT_EQ (againstAverage, 1);
}

TEST (TransientToneRules, ABurstAfterSilenceInTheStreamStartsItsWaveAtPointThreeFiveRadians)
{
    // Attacks far apart in a stream: each burst has died away (the output is
    // exactly zero) long before the next, while the oscillator has run on.
    // Heard from outside, every burst starts positive from the sample that
    // triggered it and first turns negative where a wave started at 0.35 rad
    // and advanced by 2 pi 66 / fs a sample (the trigger's own sample
    // included) passes pi, whatever phase the oscillator had reached.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto spacing = static_cast<size_t> (0.6 * rate), burst = static_cast<size_t> (0.02 * rate);
        std::vector<double> x (12 * spacing, 0.0);
        for (size_t k = 0; k < 12; ++k)
            for (size_t i = 0; i < burst; ++i)
            {
                const double t = static_cast<double> (i);
                const double size = 0.05 + 0.05 * static_cast<double> (k);
                x[k * spacing + static_cast<size_t> (0.013 * static_cast<double> (k) * rate) + i] = size * (0.5 - 0.5 * std::cos (2.0 * pi * t / static_cast<double> (burst))) * std::sin (2.0 * pi * 215.0 * t / rate);
            }
        const auto s = record (x, 0.0, rate);

        const double step = 2.0 * pi * 66.0 / rate;
        const auto firstNegative = static_cast<size_t> (std::floor ((pi - 0.35) / step));
        int starts = 0;
        for (size_t n = 1; n < s.size(); ++n)
        {
            if (exactlyEqual (s[n].output, 0.0) || ! exactlyEqual (s[n - 1].output, 0.0))
                continue;
            ++starts;
            ASSERT_LT (n + firstNegative, s.size()) << rate;
            for (size_t j = 0; j < firstNegative; ++j)
                ASSERT_GT (s[n + j].output, 0.0) << rate << " Hz, burst from " << n << ", sample " << j;
            EXPECT_LT (s[n + firstNegative].output, 0.0) << rate << " Hz, burst from " << n;
        }
        EXPECT_EQ (starts, 12) << rate;
    }
}
