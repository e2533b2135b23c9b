// The cycle detector's band-pass, envelope, arming, accepted cycle range,
// time-out and weight, measured from its state and output sample by sample
// and set against the numbers in docs/dsp.md, each bracketed from both sides
// where it is a threshold.
#include "engine/CycleDetector.h"
#include "engine/ExactlyEqual.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

using namespace quelor;

namespace
{
constexpr double pi = signals::pi;

// Everything a detector shows after each sample.
struct Sample
{
    double output;
    CycleDetectorState state;
};

std::vector<Sample> record (double fs, bool upper, const std::vector<double>& x)
{
    CycleDetector d;
    d.prepare (fs, upper);
    std::vector<Sample> samples;
    samples.reserve (x.size());
    for (const double v : x)
    {
        const double out = d.process (v).sample;
        samples.push_back ({ out, d.state() });
    }
    return samples;
}

double centreOf (bool upper)
{
    return upper ? 96.0 : 59.0;
}

// Two identical band-passes with Q 1.25 and unity gain at the centre:
// b0 (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2), each.
std::complex<double> bandPassSquared (double centre, double frequency, double fs)
{
    const double w0 = 2.0 * pi * centre / fs;
    const double alpha = std::sin (w0) / (2.0 * 1.25);
    const double b0 = alpha / (1.0 + alpha), a1 = -2.0 * std::cos (w0) / (1.0 + alpha), a2 = (1.0 - alpha) / (1.0 + alpha);
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / fs);
    const auto h = b0 * (1.0 - z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
    return h * h;
}

std::vector<double> sine (double frequency, double amplitude, double fs, double seconds)
{
    return signals::sine (frequency, amplitude, fs, static_cast<int> (seconds * fs));
}

bool crossedAt (const std::vector<Sample>& s, size_t n)
{
    return n > 0 && ! exactlyEqual (s[n].state.sinceCrossing, std::min (s[n].state.sampleRate, s[n - 1].state.sinceCrossing + 1.0));
}
}

TEST (CycleDetectorRules, BandPassGainAndPhaseAreTwoStagesOfQOnePointTwoFive)
{
    // The band-passed signal (the detector's `previous` after each sample)
    // against the input, at the centre and off it on both sides.
    for (const double fs : { 48000.0, 96000.0 })
        for (const bool upper : { false, true })
            for (const double ratio : { 0.5, 0.8, 1.0, 1.25, 2.0 })
            {
                // A whole number of cycles in the last second: round to 1 Hz.
                const double f = std::round (ratio * centreOf (upper));
                const auto x = sine (f, 0.5, fs, 2.0);
                const auto s = record (fs, upper, x);
                std::vector<double> y;
                for (const auto& sample : s)
                    y.push_back (sample.state.previous);
                const auto begin = static_cast<size_t> (fs), end = x.size();
                const auto measured = signals::phasorAt (y, begin, end, f, fs) / signals::phasorAt (x, begin, end, f, fs);
                const auto expected = bandPassSquared (centreOf (upper), f, fs);
                EXPECT_LT (std::abs (measured - expected), 1e-6) << fs << " Hz, band " << centreOf (upper) << ", " << f << " Hz: " << measured << " vs " << expected;
            }
}

TEST (CycleDetectorRules, EnvelopeRisesWithTwoAndFallsWithTwentySevenMilliseconds)
{
    // Each step of the envelope towards the band's magnitude, divided by the
    // distance it had to go, is the attack coefficient while rising and the
    // release coefficient while falling.
    for (const double fs : { 44100.0, 96000.0 })
    {
        auto x = sine (70.0, 0.5, fs, 0.3);
        x.resize (x.size() + static_cast<size_t> (0.2 * fs), 0.0);
        const auto s = record (fs, false, x);
        const double attack = 1.0 - std::exp (-1.0 / (0.002 * fs)), release = 1.0 - std::exp (-1.0 / (0.027 * fs));
        int rising = 0, falling = 0;
        for (size_t n = 1; n < s.size(); ++n)
        {
            const double before = s[n - 1].state.envelope, magnitude = std::abs (s[n].state.previous);
            if (std::abs (magnitude - before) < 1e-3 * before)
                continue;
            const double step = (s[n].state.envelope - before) / (magnitude - before);
            if (magnitude > before)
            {
                ++rising;
                ASSERT_NEAR (step, attack, 1e-7 * attack) << fs << " at " << n;
            }
            else
            {
                ++falling;
                ASSERT_NEAR (step, release, 1e-7 * release) << fs << " at " << n;
            }
        }
        EXPECT_GT (rising, 1000) << fs;
        EXPECT_GT (falling, 1000) << fs;
    }
}

TEST (CycleDetectorRules, ArmsOnlyBelowMinusThreePointFivePercentOfTheEnvelopeOrTheFloor)
{
    // A crossing counts only after the band has swung below
    // -max(0.035 envelope, 2.5e-5); each crossing uses the arming up. The
    // threshold is bracketed by the frames that armed and those that did not.
    struct Case
    {
        double amplitude;
        bool relative; // 0.035 envelope is above the floor
    };
    for (const Case c : { Case { 0.5, true }, Case { 4e-4, false } })
    {
        const double fs = 48000.0;
        // A frequency that does not divide the rate, so that the samples fall
        // on ever other phases of the swing.
        const auto s = record (fs, false, sine (61.3, c.amplitude, fs, 3.0));
        double lowestArming = std::numeric_limits<double>::max(), highestIdle = 0.0;
        int crossings = 0;
        for (size_t n = static_cast<size_t> (0.3 * fs); n < s.size(); ++n)
        {
            const auto& now = s[n].state;
            if (crossedAt (s, n))
            {
                ++crossings;
                EXPECT_TRUE (s[n - 1].state.armed) << n;
                EXPECT_FALSE (now.armed) << n;
                continue;
            }
            if (s[n - 1].state.armed || now.previous >= 0.0)
                continue;
            ASSERT_EQ (c.relative, 0.035 * now.envelope > 2.5e-5) << n;
            const double depth = -now.previous / (c.relative ? now.envelope : 1.0);
            if (now.armed)
                lowestArming = std::min (lowestArming, depth);
            else
                highestIdle = std::max (highestIdle, depth);
        }
        const double expected = c.relative ? 0.035 : 2.5e-5;
        EXPECT_GT (crossings, 100) << c.amplitude;
        EXPECT_GT (lowestArming, expected) << c.amplitude;
        EXPECT_LE (highestIdle, expected) << c.amplitude;
        EXPECT_LT (lowestArming / highestIdle, 1.005) << c.amplitude << ": the bracket is too wide";
    }
}

TEST (CycleDetectorRules, AcceptedCyclesRunUpTo215HzAndWeighDownToSevenPercent)
{
    // Whether a steady cycle is followed, the period it is followed with,
    // and its weight: full up to 116 Hz, (186 - f)/70 above, never below 0.07.
    struct Case
    {
        double frequency;
        bool upper;
        bool followed;
    };
    const double fs = 48000.0;
    for (const Case c : { Case { 36.0, false, true }, Case { 80.0, true, true }, Case { 116.0, true, true }, Case { 150.0, true, true }, Case { 180.0, true, true }, Case { 190.0, true, true }, Case { 212.0, true, true }, Case { 218.0, true, false } })
    {
        const auto s = record (fs, c.upper, sine (c.frequency, 0.5, fs, 1.5));
        const double interval = fs / c.frequency;
        int checked = 0;
        for (size_t n = static_cast<size_t> (0.5 * fs); n < s.size(); ++n)
        {
            const auto& st = s[n].state;
            ASSERT_EQ (st.active, c.followed) << c.frequency << " Hz at " << n;
            if (! c.followed)
            {
                ASSERT_EQ (s[n].output, 0.0);
                continue;
            }
            ASSERT_NEAR (st.period, std::clamp (interval, fs / 195.0, fs / 37.0), 0.01) << c.frequency;
            const double phase = std::min (st.sinceCrossing / st.period, 1.0) * pi;
            if (std::sin (phase) < 0.1)
                continue;
            const double weight = s[n].output / (std::sin (phase) * st.polarity * st.envelope);
            ASSERT_NEAR (weight, std::clamp ((186.0 - fs / st.period) / 70.0, 0.07, 1.0), 1e-9) << c.frequency << " Hz at " << n;
            ++checked;
        }
        EXPECT_TRUE (! c.followed || checked > 1000) << c.frequency;
    }
}

TEST (CycleDetectorRules, TimesOutFortyFiveMillisecondsAfterACrossingOrBelowTheEnvelopeFloor)
{
    const double fs = 48000.0;
    // 21 Hz crossings come 2286 samples apart, beyond the 2160-sample
    // time-out; 23 Hz ones 2087 apart, within it.
    for (const double f : { 21.0, 23.0 })
    {
        const auto s = record (fs, false, sine (f, 0.5, fs, 2.0));
        int timeOuts = 0;
        for (size_t n = static_cast<size_t> (0.5 * fs); n < s.size(); ++n)
        {
            if (s[n - 1].state.active && ! s[n].state.active)
            {
                ++timeOuts;
                EXPECT_GT (s[n].state.sinceCrossing, 0.045 * fs) << f;
                EXPECT_LE (s[n - 1].state.sinceCrossing, 0.045 * fs) << f;
            }
        }
        EXPECT_EQ (timeOuts > 0, f < 22.0) << f;
    }

    // A note that dies away: following stops on the sample whose envelope
    // falls below 2e-5.
    auto x = sine (60.0, 0.01, fs, 2.0);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] *= std::exp (-static_cast<double> (n) / (0.2 * fs));
    const auto s = record (fs, false, x);
    size_t stop = 0;
    for (size_t n = 1; n < s.size() && stop == 0; ++n)
        if (s[n - 1].state.active && ! s[n].state.active)
            stop = n;
    ASSERT_GT (stop, 0u);
    EXPECT_LT (s[stop].state.envelope, 2e-5);
    EXPECT_GE (s[stop - 1].state.envelope, 2e-5);
    EXPECT_LT (s[stop].state.sinceCrossing, 0.045 * fs);
}

namespace
{
// The output's half-sines as the listener gets them: where each starts (the
// first sample of its sign after exact silence or after the other sign), its
// sign, and how many samples it lasts before it falls to nothing (below a
// billionth of its own peak) or the sign turns.
struct HalfSine
{
    size_t start;
    double sign;
    size_t length;
};

std::vector<HalfSine> halfSinesIn (const std::vector<Sample>& s, size_t from, size_t end)
{
    std::vector<HalfSine> found;
    size_t n = from;
    while (n < end)
    {
        if (exactlyEqual (s[n].output, 0.0))
        {
            ++n;
            continue;
        }
        const double sign = s[n].output > 0.0 ? 1.0 : -1.0;
        const size_t start = n;
        double peak = 0.0;
        while (n < end && s[n].output * sign > 1e-9 * peak)
            peak = std::max (peak, s[n++].output * sign);
        found.push_back ({ start, sign, n - start });
        // Skip the rest of a finished half-sine (its phase held at pi) up to
        // the next crossing.
        while (n < end && std::abs (s[n].output) <= 1e-9 * peak && ! exactlyEqual (s[n].output, 0.0))
            ++n;
    }
    return found;
}
}

TEST (CycleDetectorRules, AStartAfterSilenceInTheStreamIsPositiveAndLastsTheBandsOwnCycle)
{
    // A 45 Hz tone, half a second of silence (the output stops), then the
    // tone again. Whatever sign and cycle length the detector had when the
    // tone stopped, the first half-sine after the silence is positive and
    // lasts one cycle of the band's centre, 59 or 96 Hz (a start has no
    // measured cycle yet); the next is negative and lasts the cycle measured
    // between the first two crossings. Tones that stop at several points of
    // their cycle send both signs into the silence.
    for (const double fs : { 48000.0, 96000.0 })
        for (const bool upper : { false, true })
        {
            int negativeIntoSilence = 0, positiveIntoSilence = 0;
            for (int variant = 0; variant < 8; ++variant)
            {
                const std::string describe = std::to_string (static_cast<int> (fs)) + " Hz, band " + std::to_string (static_cast<int> (centreOf (upper))) + ", variant " + std::to_string (variant);
                auto x = sine (45.0, 0.5, fs, 0.3 + 0.0055 * variant);
                x.resize (x.size() + static_cast<size_t> (0.5 * fs), 0.0);
                const size_t restart = x.size();
                const auto again = sine (45.0, 0.5, fs, 0.3);
                x.insert (x.end(), again.begin(), again.end());
                const auto s = record (fs, upper, x);

                const auto before = halfSinesIn (s, 0, restart);
                ASSERT_FALSE (before.empty()) << describe;
                ASSERT_TRUE (exactlyEqual (s[restart - 1].output, 0.0) && ! s[restart - 1].state.active) << describe << ": the output must stop in the silence";
                (before.back().sign > 0.0 ? positiveIntoSilence : negativeIntoSilence) += 1;

                const auto after = halfSinesIn (s, restart, s.size());
                ASSERT_GE (after.size(), 3u) << describe;
                EXPECT_EQ (after[0].sign, 1.0) << describe;
                EXPECT_NEAR (static_cast<double> (after[0].length), fs / centreOf (upper), 1.0) << describe;
                // The next lasts the cycle just measured, the time from the
                // first crossing to the second, unless the third comes sooner.
                const auto measured = static_cast<double> (after[1].start - after[0].start), next = static_cast<double> (after[2].start - after[1].start);
                EXPECT_EQ (after[1].sign, -1.0) << describe;
                EXPECT_NEAR (static_cast<double> (after[1].length), std::min (measured, next), 1.0) << describe << ", cycles " << measured << " and " << next;
            }
            EXPECT_GT (negativeIntoSilence, 0) << fs << " Hz, band " << centreOf (upper);
            EXPECT_GT (positiveIntoSilence, 0) << fs << " Hz, band " << centreOf (upper);
        }
}
