// The sub's peak follower, its gain reference and its band limiting, measured
// on the engine running real bass: its state and its output against times,
// thresholds and responses worked out here from docs/dsp.md.
#include "engine/ExactlyEqual.h"
#include "support/EngineRun.h"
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

// One frame of the engine on a mono signal, with what the low-frequency
// stage worked from: the detectors' sum and level and the burst, from
// detectors and a tone generator of its own fed the same mid signal.
struct Frame
{
    double in = 0.0, added = 0.0; // the input sample and what the engine added to it
    double d = 0.0, level = 0.0, burst = 0.0;
    bool firedOnBaseline = false;
    double peak = 0.0, hold = 0.0, reference = 0.0, subLow2 = 0.0;
};

std::vector<Frame> trace (double fs, const std::vector<double>& x, double amount)
{
    Engine engine;
    engine.prepare (fs, amount, 0.0);
    CycleDetector low, high;
    low.prepare (fs, false);
    high.prepare (fs, true);
    TransientTone tone;
    tone.prepare (fs);

    const auto g = static_cast<size_t> (engine.latencySamples());
    std::vector<Frame> frames (x.size());
    for (size_t n = 0; n < x.size() + g; ++n)
    {
        float l = n < x.size() ? static_cast<float> (x[n]) : 0.0f, r = l;
        const double mid = static_cast<double> (l);
        engine.processSample (l, r, amount, 0.0);
        if (n >= g)
            frames[n - g].added = static_cast<double> (l) - static_cast<double> (static_cast<float> (x[n - g]));
        if (n >= x.size())
            continue;

        auto& f = frames[n];
        f.in = x[n];
        const CycleStep h = high.process (mid);
        const CycleStep lo = low.process (mid);
        f.d = h.sample + lo.sample;
        f.level = lo.envelope + h.envelope;
        const ToneStep t = tone.process (mid, f.level);
        f.burst = t.sample;
        f.firedOnBaseline = t.firedOnBaseline;
        const auto& s = engine.state();
        f.peak = s.subPeak;
        f.hold = s.subPeakHold;
        f.reference = s.subReference;
        f.subLow2 = s.subLow2;
    }
    return frames;
}

// A bass note: a sine with a 20 ms fade-in, then silence.
std::vector<double> note (double frequency, double amplitude, double fs, double seconds, double silence)
{
    auto x = signals::sine (frequency, amplitude, fs, static_cast<int> (seconds * fs));
    const auto fade = static_cast<size_t> (0.02 * fs);
    for (size_t n = 0; n < fade; ++n)
        x[n] *= 0.5 - 0.5 * std::cos (pi * static_cast<double> (n) / static_cast<double> (fade));
    x.resize (x.size() + static_cast<size_t> (silence * fs), 0.0);
    return x;
}

// Adds a 215 Hz burst (a kick's attack), Hann-shaped, 10 ms long.
void addKick (std::vector<double>& x, double fs, double at, double amplitude)
{
    const auto start = static_cast<size_t> (at * fs), length = static_cast<size_t> (0.01 * fs);
    for (size_t i = 0; i < length && start + i < x.size(); ++i)
    {
        const double t = static_cast<double> (i);
        x[start + i] += amplitude * (0.5 - 0.5 * std::cos (2.0 * pi * t / static_cast<double> (length))) * std::sin (2.0 * pi * 215.0 * t / fs);
    }
}

double holdFrames (double fs)
{
    return 0.026 * fs;
}

double peakRelease (double fs)
{
    return std::exp (-1.0 / (0.008 * fs));
}

double referenceRelease (double fs)
{
    return std::exp (-1.0 / (4.0 * fs));
}
}

TEST (SubPeakFollower, RetriggersWithinHalfAPercentHoldsTwentySixMillisecondsThenReleases)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        const auto x = note (60.0, 0.5, fs, 0.6, 0.4);
        const auto frames = trace (fs, x, 1.0);
        const auto bassEnd = static_cast<size_t> (0.6 * fs);

        // Retriggering: a frame whose |d| reaches 0.995 of the peak so far
        // starts the hold again; one below it does not. Bracketed from both
        // sides by the frames around each crest of the bass.
        double lowestRetrigger = std::numeric_limits<double>::max(), highestOther = 0.0;
        size_t lastRetrigger = 0, retriggers = 0;
        for (size_t n = static_cast<size_t> (0.1 * fs); n < bassEnd; ++n)
        {
            const double ratio = std::abs (frames[n].d) / frames[n - 1].peak;
            if (exactlyEqual (frames[n].hold, holdFrames (fs)))
            {
                lowestRetrigger = std::min (lowestRetrigger, ratio);
                lastRetrigger = n;
                ++retriggers;
                // While retriggered, the peak gives way by 0.99999 a frame.
                if (std::abs (frames[n].d) < 0.99999 * frames[n - 1].peak)
                {
                    EXPECT_NEAR (frames[n].peak / frames[n - 1].peak, 0.99999, 1e-12) << fs << " at " << n;
                }
            }
            else if (ratio < 1.0)
            {
                highestOther = std::max (highestOther, ratio);
            }
        }
        ASSERT_GT (retriggers, 100u) << fs;
        EXPECT_GE (lowestRetrigger, 0.995) << fs;
        EXPECT_LT (highestOther, 0.995) << fs;
        EXPECT_LT (lowestRetrigger - highestOther, 0.001) << fs << ": the bracket is too wide to pin the threshold";

        // After the bass, the last crest's hold keeps the peak for 26 ms; the
        // first change comes on the frame after the hold has run out.
        for (size_t n = lastRetrigger + 1; n < frames.size(); ++n)
            if (exactlyEqual (frames[n].hold, holdFrames (fs)))
                lastRetrigger = n;
        size_t firstChange = lastRetrigger + 1;
        while (firstChange < frames.size() && exactlyEqual (frames[firstChange].peak, frames[lastRetrigger].peak))
            ++firstChange;
        EXPECT_EQ (firstChange - lastRetrigger, static_cast<size_t> (std::ceil (holdFrames (fs))) + 1) << fs;

        // Once the detectors have stopped, the peak falls with 8 ms.
        const auto quiet = bassEnd + static_cast<size_t> (0.2 * fs);
        for (size_t n = quiet; n < quiet + static_cast<size_t> (0.05 * fs); ++n)
        {
            ASSERT_EQ (frames[n].d, 0.0) << fs << " at " << n;
            ASSERT_NEAR (frames[n].peak / frames[n - 1].peak, peakRelease (fs), 1e-12) << fs << " at " << n;
        }
    }
}

TEST (SubReference, ReleasesOverFourSecondsWhileBassSoundsAndEightMillisecondsAfter)
{
    // A note dying away over seconds: the reference, held above the peak,
    // lets go slowly while the detectors' level says bass is sounding and
    // quickly once it has fallen below 0.00012, bracketed from both sides.
    for (const double fs : { 48000.0, 96000.0 })
    {
        auto x = note (60.0, 0.5, fs, 3.0, 0.3);
        for (size_t n = 0; n < x.size(); ++n)
            x[n] *= std::exp (-static_cast<double> (n) / (0.25 * fs));
        const auto frames = trace (fs, x, 1.0);

        size_t slow = 0, fast = 0;
        double lowestSlowLevel = std::numeric_limits<double>::max(), highestFastLevel = 0.0;
        for (size_t n = static_cast<size_t> (0.1 * fs); n < frames.size(); ++n)
        {
            const auto& f = frames[n];
            if (f.firedOnBaseline || ! (f.reference > f.peak) || frames[n - 1].reference <= 0.0)
                continue;
            const double ratio = f.reference / frames[n - 1].reference;
            if (std::abs (ratio - referenceRelease (fs)) < 1e-12)
            {
                ++slow;
                lowestSlowLevel = std::min (lowestSlowLevel, f.level);
            }
            else
            {
                ASSERT_NEAR (ratio, peakRelease (fs), 1e-12) << fs << " at " << n;
                ++fast;
                highestFastLevel = std::max (highestFastLevel, f.level);
            }
        }
        ASSERT_GT (slow, 1000u) << fs;
        ASSERT_GT (fast, 10u) << fs;
        EXPECT_GE (lowestSlowLevel, 0.00012) << fs;
        EXPECT_LT (highestFastLevel, 0.00012) << fs;
        EXPECT_LT (lowestSlowLevel / highestFastLevel, 1.01) << fs << ": the bracket is too wide to pin the threshold";
    }
}

TEST (SubReference, AnAttackOnAQuietBaselineRestartsItFromThePeak)
{
    // Loud bass, then the same bass quieter: the reference stays up (it
    // releases over seconds while bass sounds), so the quiet part's sub is
    // quiet. A kick after a lull, measured against its baseline, restarts
    // the reference from the current peak.
    const double fs = 48000.0;
    auto x = signals::sine (60.0, 0.5, fs, static_cast<int> (2.5 * fs));
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / fs;
        const double fade = std::clamp ((t - 0.5) / 0.05, 0.0, 1.0);
        x[n] *= 1.0 - 0.9 * (0.5 - 0.5 * std::cos (pi * fade));
    }
    for (const double at : { 1.0, 1.5, 2.0 })
        addKick (x, fs, at, 0.6);
    const auto frames = trace (fs, x, 1.0);

    int restarts = 0;
    double largestDrop = 0.0;
    for (size_t n = static_cast<size_t> (0.9 * fs); n < frames.size(); ++n)
    {
        if (! frames[n].firedOnBaseline)
            continue;
        ++restarts;
        largestDrop = std::max (largestDrop, frames[n - 1].reference / frames[n - 1].peak);
        EXPECT_EQ (frames[n].reference, frames[n].peak) << n;
    }
    EXPECT_GE (restarts, 1);
    // The first restart comes down from the loud part's level.
    EXPECT_GT (largestDrop, 5.0);
}

TEST (SubBandLimit, TheSubIsTheNormalisedDetectorsThroughFifteenToSeventySixHertzTimesOneAndAHalf)
{
    // In steady bass the added signal is A * 1.5 * the normalised detector sum
    // v = tanh(35 Q)/Q * d, through the 15 Hz DC removal and two 76 Hz
    // one-poles: its component at the sub's frequency, against v's, must be
    // that chain's response.
    struct Case
    {
        double fs, bass, amount;
    };
    const auto response = [] (double frequency, double fs)
    {
        const auto onePole = [&] (double corner)
        {
            const double k = 1.0 - std::exp (-2.0 * pi * corner / fs);
            return k / (1.0 - (1.0 - k) * std::polar (1.0, -2.0 * pi * frequency / fs));
        };
        return 1.5 * onePole (76.0) * onePole (76.0) * (1.0 - onePole (15.0));
    };
    for (const Case c : { Case { 48000.0, 60.0, 1.0 }, Case { 48000.0, 40.0, 0.5 }, Case { 48000.0, 100.0, 1.0 }, Case { 96000.0, 70.0, 0.8 } })
    {
        const double sub = 0.5 * c.bass;
        const auto x = signals::sine (c.bass, 0.5, c.fs, static_cast<int> (2.0 * c.fs));
        const auto frames = trace (c.fs, x, c.amount);
        std::vector<double> v, added;
        for (const auto& f : frames)
        {
            const double q = f.reference;
            v.push_back ((q > 1e-7 ? std::tanh (35.0 * q) / q : 35.0) * f.d);
            added.push_back (f.added);
        }
        // A whole number of the sub's cycles in the last second.
        const auto end = frames.size(), begin = end - static_cast<size_t> (c.fs);
        const auto measured = signals::phasorAt (added, begin, end, sub, c.fs) / signals::phasorAt (v, begin, end, sub, c.fs);
        const auto expected = c.amount * response (sub, c.fs);
        EXPECT_LT (std::abs (measured - expected), 1e-4 * std::abs (expected)) << c.fs << " Hz, bass " << c.bass << " Hz: " << measured << ", expected " << expected;
    }
}

TEST (SubBandLimit, BurstsAreTakenOutAtNinetySevenHundredthsOfTheirLevel)
{
    // On kicks over bass, what the engine adds is A (1.5 subLow2 - 0.97 t):
    // the least-squares weights of the band-limited sub and of the burst.
    const double fs = 48000.0, amount = 0.7;
    auto x = signals::sine (50.0, 0.3, fs, static_cast<int> (2.0 * fs));
    for (const double at : { 0.3, 0.7, 1.1, 1.5 })
        addKick (x, fs, at, 0.7);
    const auto frames = trace (fs, x, amount);

    double ss = 0.0, st = 0.0, tt = 0.0, sa = 0.0, ta = 0.0;
    for (const auto& f : frames)
    {
        const double a = f.added / amount;
        ss += f.subLow2 * f.subLow2;
        st += f.subLow2 * f.burst;
        tt += f.burst * f.burst;
        sa += f.subLow2 * a;
        ta += f.burst * a;
    }
    ASSERT_GT (tt, 1.0);
    const double det = ss * tt - st * st;
    EXPECT_NEAR ((sa * tt - ta * st) / det, 1.5, 1e-5);
    EXPECT_NEAR ((ta * ss - sa * st) / det, -0.97, 1e-5);
}
