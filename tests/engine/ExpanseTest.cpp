#include "engine/ExactlyEqual.h"
#include "engine/ExpanseKernels.h"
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
// Frequency responses of the kernels as the engine applies them.
// Hilbert: antisymmetric, older minus newer, gives -2j sum h[k] sin(k w): a
// pure quarter-turn whose magnitude is returned.
double hilbertGain (const std::vector<double>& h, double frequency, double fs)
{
    const double w = 2.0 * signals::pi * frequency / fs;
    double sum = 0.0;
    for (size_t k = 1; k < h.size(); ++k)
        sum += 2.0 * h[k] * std::sin (static_cast<double> (k) * w);
    return std::abs (sum);
}

// High-pass: symmetric, h[0] + 2 sum h[k] cos(k w).
double highPassGain (const std::vector<double>& h, double frequency, double fs)
{
    const double w = 2.0 * signals::pi * frequency / fs;
    double sum = h[0];
    for (size_t k = 1; k < h.size(); ++k)
        sum += 2.0 * h[k] * std::cos (static_cast<double> (k) * w);
    return sum;
}

struct BandCase
{
    double fs;
    double hilbertHigh;
    double rampLow;
    double rampHigh;
};
}

TEST (ExpanseKernels, ShapeAndBandEdgesBySampleRate)
{
    const BandCase cases[] = {
        { 44100.0, 19000.0, 6000.0, 15500.0 },
        { 48000.0, 19000.0, 6000.0, 15500.0 },
        { 96000.0, 19000.0, 6000.0, 15500.0 },
        { 192000.0, 19000.0, 6000.0, 15500.0 },
        { 32000.0, 15040.0, 6000.0, 14720.0 },
        { 8000.0, 3760.0, 1760.0, 3680.0 },
    };
    for (const auto& c : cases)
    {
        Engine engine;
        engine.prepare (c.fs, 1.0, 1.0);
        const auto& hil = engine.state().hilbertKernel;
        const auto& hp = engine.state().highPassKernel;
        const auto g = static_cast<size_t> (engine.latencySamples());
        ASSERT_EQ (hil.size(), g + 1);
        ASSERT_EQ (hp.size(), g + 1);
        EXPECT_EQ (hil[0], 0.0);
        EXPECT_EQ (hil[g], 0.0);
        EXPECT_EQ (hp[g], 0.0);
        double sum = hp[0];
        for (size_t k = 1; k <= g; ++k)
            sum += 2.0 * hp[k];
        EXPECT_NEAR (sum, 0.0, 1e-15) << c.fs;

        // The Hilbert kernel passes its band (with the ripple of a 1 ms
        // window) and stops well outside it.
        const double centre = std::sqrt (1500.0 * c.hilbertHigh);
        EXPECT_NEAR (hilbertGain (hil, centre, c.fs), 1.0, 0.1) << c.fs;
        EXPECT_NEAR (hilbertGain (hil, 0.5 * (1500.0 + c.hilbertHigh), c.fs), 1.0, 0.1) << c.fs;
        EXPECT_NEAR (hilbertGain (hil, 1500.0, c.fs), 0.5, 0.12) << c.fs;
        EXPECT_NEAR (hilbertGain (hil, c.hilbertHigh, c.fs), 0.5, 0.12) << c.fs;
        if (c.fs >= 44100.0)
        {
            EXPECT_LT ((hilbertGain (hil, 100.0, c.fs)), 0.15) << c.fs;
        }
        if (c.fs >= 96000.0)
        {
            EXPECT_LT ((hilbertGain (hil, 30000.0, c.fs)), 0.02) << c.fs;
        }

        // The high-pass ramps from 0 to 1 between its edges.
        EXPECT_NEAR (highPassGain (hp, 0.0, c.fs), 0.0, 1e-15) << c.fs;
        EXPECT_NEAR (highPassGain (hp, 0.5 * (c.rampLow + c.rampHigh), c.fs), 0.5, 0.05) << c.fs;
        EXPECT_NEAR (highPassGain (hp, 0.25 * c.rampLow, c.fs), 0.0, 0.05) << c.fs;
        if (c.fs >= 44100.0)
        {
            EXPECT_NEAR (highPassGain (hp, 19000.0, c.fs), 1.0, 0.05) << c.fs;
        }
    }
}

TEST (ExpanseKernels, FastAndBlockSumsMatchTheTapByTapSumsAtEveryCentre)
{
    // Kernels shorter than one vector step, and lengths that leave different
    // remainders after the vector steps. The frame-by-frame fast sums may
    // differ from the tap-by-tap ones only in rounding; the block sums, at
    // every width this processor runs, must be those of the fast sums to the
    // bit, for every centre and block length.
    for (const double fs : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int g = std::max (8, static_cast<int> (std::lround (0.001 * fs)));
        const auto hilbert = expanse::makeHilbertKernel (fs, g);
        const auto highPass = expanse::makeHighPassKernel (fs, g);
        const expanse::Kernels kernels { hilbert.data(), highPass.data(), g };
        const int records = 2 * g + 1 + Engine::blockFrames;
        DelayLine line;
        line.allocate (g, Engine::blockFrames);
        line.reserve (records - line.size());
        const auto noise = signals::noise (1.0, 4 * records, 7);
        for (int i = 0; i < records - line.size(); ++i)
        {
            const auto j = static_cast<size_t> (4 * i);
            line.append ({ static_cast<float> (noise[j]), static_cast<float> (noise[j + 1]), noise[j + 2], noise[j + 3] });
        }
        const int first = line.newest() - (records - 1) + g, last = line.newest() - g;
        std::vector<expanse::Sums> fast;
        for (int centre = first; centre <= last; ++centre)
        {
            const auto a = expanse::sumsReference (line, centre, kernels);
            fast.push_back (expanse::sumsFast (line, centre, kernels));
            EXPECT_NEAR (a.highLeft, fast.back().highLeft, 1e-14) << fs << " " << centre;
            EXPECT_NEAR (a.highRight, fast.back().highRight, 1e-14) << fs << " " << centre;
            EXPECT_NEAR (a.shiftedMid, fast.back().shiftedMid, 1e-14) << fs << " " << centre;
        }
        for (const int width : { 2, 4, 8 })
        {
            const auto sums = expanse::blockSumsFor (width);
            if (sums == nullptr)
                continue;
            for (const int length : { 1, 3, 8, 13, last - first + 1 })
            {
                for (int start = first; start + length <= last + 1; start += std::max (1, length / 2 + 1))
                {
                    std::vector<double> l (static_cast<size_t> (length)), r (l), m (l);
                    sums (line, start, length, kernels, l.data(), r.data(), m.data());
                    for (int i = 0; i < length; ++i)
                    {
                        const auto& f = fast[static_cast<size_t> (start + i - first)];
                        const auto j = static_cast<size_t> (i);
                        ASSERT_TRUE (exactlyEqual (l[j], f.highLeft) && exactlyEqual (r[j], f.highRight) && exactlyEqual (m[j], f.shiftedMid)) << fs << " Hz, width " << width << ", centre " << start + i;
                    }
                }
            }
        }
    }
}

TEST (Expanse, WidensTheTopAndLiftsTheHighs)
{
    // Mono-heavy highs with a little side: the expanse adds a phase-shifted
    // copy of the mid's 1.5-19 kHz band to the side and lifts both channels.
    const double fs = 48000.0;
    const int frames = 6144;
    const auto common = signals::noise (0.4, frames, 3);
    const auto extra = signals::noise (0.05, frames, 4);
    std::vector<double> left (common), right (common);
    for (size_t n = 0; n < left.size(); ++n)
    {
        left[n] += extra[n];
        right[n] -= extra[n];
    }
    const auto off = runEngine (fs, left, right, 1.0, 0.0);
    const auto on = runEngine (fs, left, right, 1.0, 1.0);

    const size_t begin = 2048, end = 6144;
    const auto sideOff = off.side(), sideOn = on.side();
    const double topOff = signals::bandEnergy (sideOff, begin, end, 1500.0, 19000.0, fs);
    const double topOn = signals::bandEnergy (sideOn, begin, end, 1500.0, 19000.0, fs);
    EXPECT_GT (topOn, 10.0 * topOff);
    // Well below the band the side is nearly left alone (the upper side band
    // is a one-pole high-pass, so some of it reaches down here).
    const double lowOff = signals::bandEnergy (sideOff, begin, end, 20.0, 150.0, fs);
    const double lowOn = signals::bandEnergy (sideOn, begin, end, 20.0, 150.0, fs);
    EXPECT_NEAR (lowOn / lowOff, 1.0, 0.1);

    // The mid gains 12.2 % above the high-pass ramp and nothing well below.
    const auto midOff = off.mid(), midOn = on.mid();
    const double highRatio = signals::bandEnergy (midOn, begin, end, 16500.0, 19000.0, fs) / signals::bandEnergy (midOff, begin, end, 16500.0, 19000.0, fs);
    EXPECT_NEAR (std::sqrt (highRatio), 1.122, 0.01);
    const double lowRatio = signals::bandEnergy (midOn, begin, end, 1000.0, 3000.0, fs) / signals::bandEnergy (midOff, begin, end, 1000.0, 3000.0, fs);
    EXPECT_NEAR (std::sqrt (lowRatio), 1.0, 0.01);
}

TEST (Expanse, DoesNothingWhileAmountTimesExpanseIsAtMostOneInTenMillion)
{
    const double fs = 48000.0;
    const int frames = 20000;
    const auto left = signals::noise (0.8, frames, 11);
    const auto right = signals::noise (0.8, frames, 12);

    // Small products, and the case where the expanse is switched off: once
    // its ramp has decayed below the threshold, output equals a run that
    // never had it.
    struct Case
    {
        double amount;
        double expanse;
    };
    for (const Case c : { Case { 1e-4, 5e-4 }, Case { 0.0, 1.0 }, Case { 1e-7, 1.0 } })
    {
        const auto with = runEngine (fs, left, right, c.amount, c.expanse);
        const auto without = runEngine (fs, left, right, c.amount, 0.0);
        for (size_t n = 0; n < with.left.size(); ++n)
        {
            ASSERT_EQ (with.left[n], without.left[n]) << n;
            ASSERT_EQ (with.right[n], without.right[n]) << n;
        }
    }

    Engine switched, never;
    switched.prepare (fs, 1.0, 1.0);
    never.prepare (fs, 1.0, 0.0);
    bool sawDifference = false;
    int firstEqualAfterSwitch = -1;
    double smallestWorkingProduct = 1.0;
    for (int n = 0; n < frames; ++n)
    {
        float l1 = static_cast<float> (left[static_cast<size_t> (n)]), r1 = static_cast<float> (right[static_cast<size_t> (n)]);
        float l2 = l1, r2 = r1;
        const double target = n < 2000 ? 1.0 : 0.0;
        switched.processSample (l1, r1, 1.0, target);
        never.processSample (l2, r2, 1.0, 0.0);
        const bool equal = exactlyEqual (l1, l2) && exactlyEqual (r1, r2);
        sawDifference = sawDifference || ! equal;
        if (! equal)
            smallestWorkingProduct = std::min (smallestWorkingProduct, switched.state().smoothedAmount * switched.state().smoothedExpanse);
        if (n >= 2000 && switched.state().smoothedExpanse <= 1e-7)
        {
            if (firstEqualAfterSwitch < 0)
                firstEqualAfterSwitch = n;
            ASSERT_TRUE (equal) << n;
        }
    }
    EXPECT_TRUE (sawDifference);
    // Above the threshold the stage still works: the smallest product that
    // changed the output lies just above 1e-7.
    EXPECT_GT (smallestWorkingProduct, 1e-7);
    EXPECT_LT (smallestWorkingProduct, 1.5e-7);
    // About ln(1e7) time constants of 8 ms after the switch.
    EXPECT_NEAR (firstEqualAfterSwitch - 2000, std::log (1e7) * 0.008 * fs, 3.0);
}

TEST (Expanse, MonoBusGetsNoWidening)
{
    // On a mono bus the processor passes expanse 0 and the same sample twice:
    // the side, its upper band and every widening term stay exactly 0, while
    // the sub still reaches the signal.
    const double fs = 48000.0;
    auto x = signals::sine (55.0, 0.5, fs, 24000);
    const auto hiss = signals::noise (0.4, 24000, 13);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] += hiss[n];
    Engine engine;
    engine.prepare (fs, 1.0, 0.0);
    const auto out = runEngine (engine, x, x, 1.0, 0.0);
    double added = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        ASSERT_EQ (out.left[n], out.right[n]) << n;
        added = std::max (added, std::abs (out.left[n] - static_cast<float> (x[n])));
    }
    EXPECT_EQ (engine.state().sideLow1500, 0.0);
    EXPECT_EQ (engine.state().sideLow100, 0.0);
    EXPECT_GT (added, 0.1);
}
