// The expanse sums by fast convolution against the tap-by-tap sums: every
// centre of a piece, for pieces that fill the transform and pieces that fill
// only part of it, at the rates where the engine uses them, and while other
// threads plan their own transforms.
#include "engine/ConvolutionSums.h"
#include "engine/Engine.h"
#include "engine/ExpanseKernels.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace quelor;

namespace
{
// A delay line with noise records around `centres` consecutive centres, and
// the kernels for its rate.
struct Window
{
    Window (double fs, int centres, std::uint32_t seed)
        : g (std::max (8, static_cast<int> (std::lround (0.001 * fs)))), hilbert (expanse::makeHilbertKernel (fs, g)), highPass (expanse::makeHighPassKernel (fs, g))
    {
        const int records = 2 * g + centres;
        line.allocate (g, records);
        line.reserve (records);
        const auto noise = signals::noise (1.0, 4 * records, seed);
        for (int i = 0; i < records; ++i)
        {
            const auto j = static_cast<size_t> (4 * i);
            line.append ({ static_cast<float> (noise[j]), static_cast<float> (noise[j + 1]), noise[j + 2], noise[j + 3] });
        }
        firstCentre = line.newest() - (centres - 1) - g;
    }

    expanse::Kernels kernels() const { return { hilbert.data(), highPass.data(), g }; }

    int g;
    std::vector<double> hilbert, highPass;
    DelayLine line;
    int firstCentre = 0;
};

// The largest difference from the tap-by-tap sums over `count` centres.
double largestDifference (expanse::ConvolutionSums& sums, const Window& w, int count)
{
    std::vector<double> hl (static_cast<size_t> (count)), hr (hl), hm (hl);
    sums.compute (w.line, w.firstCentre, count, hl.data(), hr.data(), hm.data());
    double largest = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto s = expanse::sumsReference (w.line, w.firstCentre + i, w.kernels());
        const auto n = static_cast<size_t> (i);
        largest = std::max ({ largest, std::abs (hl[n] - s.highLeft), std::abs (hr[n] - s.highRight), std::abs (hm[n] - s.shiftedMid) });
    }
    return largest;
}
}

TEST (ConvolutionSums, GiveTheTapByTapSumsForEveryCentreOfAPiece)
{
    // The tap-by-tap sums add each pair of taps' samples in single precision;
    // with samples up to 1 that rounding is below 6e-8 a tap, and the kernels'
    // taps add up to well under 2 in magnitude.
    for (const double fs : { 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
        for (const int capacity : { Engine::convolutionFrames / 2, Engine::convolutionFrames })
        {
            const Window w (fs, capacity, 11);
            expanse::ConvolutionSums sums;
            sums.prepare (w.kernels(), capacity);
            ASSERT_TRUE (sums.ready());
            EXPECT_GE (sums.transformLength(), capacity + 2 * w.g) << "the transform must hold the piece and its neighbours";
            for (const int count : { capacity, 3 * capacity / 4, 1 })
            {
                const double largest = largestDifference (sums, w, count);
                EXPECT_LT (largest, 2e-7) << fs << " Hz, " << count << " of " << capacity << " centres";
            }
        }
}

TEST (ConvolutionSums, SumsOfDoublePrecisionSamplesMatchToRounding)
{
    // The shifted mid is summed from double samples on both paths, so there
    // the two differ only by the transforms' rounding: a kernel tap misplaced
    // by one, or its sign, shows far above it.
    const Window w (96000.0, Engine::convolutionFrames, 5);
    expanse::ConvolutionSums sums;
    sums.prepare (w.kernels(), Engine::convolutionFrames);
    std::vector<double> hl (Engine::convolutionFrames), hr (hl), hm (hl);
    sums.compute (w.line, w.firstCentre, Engine::convolutionFrames, hl.data(), hr.data(), hm.data());
    for (int i = 0; i < Engine::convolutionFrames; ++i)
    {
        const auto s = expanse::sumsReference (w.line, w.firstCentre + i, w.kernels());
        ASSERT_NEAR (hm[static_cast<size_t> (i)], s.shiftedMid, 1e-13) << "centre " << i;
    }
}

TEST (ConvolutionSums, EnginesPlannedOnSeveralThreadsAtOnceGiveTheSameSamples)
{
    // Plug-in instances are prepared on whatever thread the host chooses;
    // the transforms' planner is shared by the whole process.
    const auto run = []
    {
        std::vector<float> l (4096), r (4096);
        for (size_t n = 0; n < l.size(); ++n)
        {
            l[n] = static_cast<float> (std::sin (0.05 * static_cast<double> (n)));
            r[n] = static_cast<float> (std::sin (0.3 * static_cast<double> (n)));
        }
        Engine engine;
        engine.prepare (192000.0, 1.0, 1.0);
        engine.processBlock (l.data(), r.data(), static_cast<int> (l.size()), 1.0, 1.0);
        l.insert (l.end(), r.begin(), r.end());
        return l;
    };
    const auto alone = run();
    std::vector<std::vector<float>> results (4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result, &run]
                              {
                                  for (int round = 0; round < 20; ++round)
                                      result = run(); });
    for (auto& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ (result, alone);
}
