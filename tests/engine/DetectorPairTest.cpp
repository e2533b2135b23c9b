/*
 * Feeds one mid signal to two detectors stepped one after the other, and to a second pair stepped
 * together by processDetectorPair. After each sample the summed output, the summed envelope and
 * the detectors' states are compared, so a divergence is caught where it begins. Each table row
 * brings a signal generator and a rate, and the same rate goes to the generator and to the four
 * detectors. Counters at the end make sure the signal really caused crossings and active samples.
 */
#include "engine/DetectorPair.h"
#include "engine/ExactlyEqual.h"
#include "support/ProgramSignal.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace quelor;

namespace
{
// Equal to the last bit, zeros with their sign; any NaN matches any NaN.
bool same (double a, double b)
{
    // NaN compares unequal even to itself, so without this branch the row with a NaN in it would
    // fail although both paths agree.
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b);
    // 0.0 and -0.0 compare equal, hence the separate look at the sign bit.
    return exactlyEqual (a, b) && std::signbit (a) == std::signbit (b);
}

// The first field in which two detectors differ, or an empty string.
std::string firstDifference (const CycleDetector& a, const CycleDetector& b)
{
    // A double added to the detector state has to be added here too, or a difference in it goes
    // unnoticed.
    const std::pair<const char*, std::pair<double, double>> fields[] = {
        { "sinceCrossing", { a.state().sinceCrossing, b.state().sinceCrossing } },
        { "period", { a.state().period, b.state().period } },
        { "stage1Z1", { a.state().stage1Z1, b.state().stage1Z1 } },
        { "stage2Z1", { a.state().stage2Z1, b.state().stage2Z1 } },
        { "stage1Z2", { a.state().stage1Z2, b.state().stage1Z2 } },
        { "stage2Z2", { a.state().stage2Z2, b.state().stage2Z2 } },
        { "envelope", { a.state().envelope, b.state().envelope } },
        { "previous", { a.state().previous, b.state().previous } },
        { "polarity", { a.state().polarity, b.state().polarity } },
    };
    // Returning the name rather than a bool lets the failing assertion print which field diverged
    // first in table order.
    for (const auto& [name, values] : fields)
        if (! same (values.first, values.second))
            return name;
    if (a.state().armed != b.state().armed)
        return "armed";
    if (a.state().active != b.state().active)
        return "active";
    return {};
}

struct Case
{
    const char* name;
    double sampleRate;
    std::function<std::vector<double> (double sampleRate)> signal;
};

std::vector<double> programmeMid (double sampleRate)
{
    const ProgramSignal programme (sampleRate, static_cast<int> (3.0 * sampleRate));
    std::vector<double> mid;
    // The cast makes the sum run in double, so halving it gives the mid without a rounding to
    // float in between.
    for (size_t n = 0; n < programme.left.size(); ++n)
        mid.push_back ((static_cast<double> (programme.left[n]) + programme.right[n]) * 0.5);
    return mid;
}

// 20 Hz to 300 Hz: every period limit, the rejection above 215 Hz and the
// weight's slope.
std::vector<double> sweep (double sampleRate)
{
    std::vector<double> x;
    double phase = 0.0;
    const int frames = static_cast<int> (4.0 * sampleRate);
    for (int n = 0; n < frames; ++n)
    {
        // The phase is accumulated because the frequency changes with each sample. Halfway
        // through, the step is that of 20 + 280 / 2 = 160 Hz; the product starts with a double, so
        // n / frames is no integer division.
        phase += 2.0 * signals::pi * (20.0 + 280.0 * n / frames) / sampleRate;
        x.push_back (0.8 * std::sin (phase));
    }
    return x;
}

// Bursts of 60 Hz with silences longer than the time-out, and a level near
// the arming threshold.
std::vector<double> burstsAndWhispers (double sampleRate)
{
    auto x = signals::sine (60.0, 0.5, sampleRate, static_cast<int> (2.0 * sampleRate));
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / sampleRate;
        // Each 0.4 s holds 0.25 s of tone and 0.15 s of silence, well beyond the 45 ms time-out,
        // so the next burst finds the detectors inactive.
        if (std::fmod (t, 0.4) > 0.25)
            x[n] = 0.0;
        // 0.5 * 6e-5 is a peak of 3e-5, just above the 2.5e-5 arming floor. The gaps go on in this
        // part as well.
        if (t > 1.2)
            x[n] *= 6e-5;
    }
    return x;
}

std::vector<double> withNaN (double sampleRate)
{
    auto x = signals::sine (70.0, 0.5, sampleRate, static_cast<int> (0.5 * sampleRate));
    // At 48 kHz the NaN is sample 12000 of 24000, which leaves a quarter of a second of clean tone
    // before it for crossings and active samples.
    x[x.size() / 2] = std::numeric_limits<double>::quiet_NaN();
    return x;
}
}

// The paired path must do exactly what two separate detectors do: same
// output and same state after every sample, down to the last bit.
TEST (DetectorPair, MatchesTwoSeparateDetectorsBitForBit)
{
    const Case cases[] = {
        { "programme 48 kHz", 48000.0, programmeMid },
        { "programme 44.1 kHz", 44100.0, programmeMid },
        { "noise 48 kHz", 48000.0, [] (double sampleRate)
          { return signals::noise (1.0, static_cast<int> (sampleRate), 3); } },
        { "sweep 96 kHz", 96000.0, sweep },
        { "sweep 22.05 kHz", 22050.0, sweep },
        { "bursts and whispers 48 kHz", 48000.0, burstsAndWhispers },
        { "NaN in a sine 48 kHz", 48000.0, withNaN },
    };
    for (const auto& c : cases)
    {
        CycleDetector high, low, pairedHigh, pairedLow;
        high.prepare (c.sampleRate, true);
        low.prepare (c.sampleRate, false);
        pairedHigh.prepare (c.sampleRate, true);
        pairedLow.prepare (c.sampleRate, false);

        const auto x = c.signal (c.sampleRate);
        int crossings = 0;
        int activeSamples = 0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            // Without a crossing the counter just counts on.
            const double countedHigh = std::min (high.state().sampleRate, high.state().sinceCrossing + 1.0);
            // Both predictions have to be read before process, which moves the counters on.
            const double countedLow = std::min (low.state().sampleRate, low.state().sinceCrossing + 1.0);
            const CycleStep upper = high.process (x[n]);
            const CycleStep lower = low.process (x[n]);
            const double expected = upper.sample + lower.sample;
            const DetectorPairStep paired = processDetectorPair (pairedHigh, pairedLow, x[n]);
            ASSERT_TRUE (same (expected, paired.sum)) << c.name << " at sample " << n << ": " << expected << " vs " << paired.sum;
            ASSERT_TRUE (same (lower.envelope + upper.envelope, paired.level)) << c.name << " at sample " << n;
            ASSERT_EQ (firstDifference (high, pairedHigh), "") << c.name << ", upper band, at sample " << n;
            ASSERT_EQ (firstDifference (low, pairedLow), "") << c.name << ", lower band, at sample " << n;
            // A crossing shows as a counter that differs from its prediction. A sample on which
            // both bands cross counts once.
            crossings += (! exactlyEqual (high.state().sinceCrossing, countedHigh) || ! exactlyEqual (low.state().sinceCrossing, countedLow)) ? 1 : 0;
            activeSamples += (high.state().active || low.state().active) ? 1 : 0;
        }
        // The signals must have taken both the vector path and the crossings.
        EXPECT_GT (crossings, 0) << c.name;
        EXPECT_GT (activeSamples, 0) << c.name;
    }
}
