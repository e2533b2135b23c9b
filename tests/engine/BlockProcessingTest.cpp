// The block operation against frame-by-frame processSample, for every
// pattern of block lengths a host may send (zero-length blocks and blocks
// longer than the engine's pieces included), with the controls changing from
// block to block, on mono and stereo: with the direct sums, the same floats
// to the bit at every rate and every vector width this processor runs; with
// the fast convolution the engine takes at high rates, the same to within
// 1e-6.
#include "engine/Engine.h"
#include "support/FlushDenormals.h"
#include "support/ProgramSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

using namespace quelor;

namespace
{
struct Block
{
    int length;
    double amount, expanse;
};

// Block lengths from a pattern, and controls that change from block to
// block: Strength automated, Expanse switched every few blocks, stretches
// of bypass (amount 0).
std::vector<Block> blocksFor (const std::string& pattern, int frames, bool stereo)
{
    std::vector<Block> blocks;
    std::uint32_t state = 12345;
    const auto next = [&state] (std::uint32_t range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    int done = 0;
    while (done < frames)
    {
        int length = 0;
        if (pattern == "random")
            length = next (5) == 0 ? 0 : static_cast<int> (next (700));
        else
            length = std::stoi (pattern);
        length = std::min (length, frames - done);
        const auto k = blocks.size();
        const double amount = (k / 5) % 4 == 3 ? 0.0 : static_cast<double> (next (1001)) / 1000.0;
        const double expanse = stereo && (k / 3) % 2 == 0 ? 1.0 : 0.0;
        blocks.push_back ({ length, amount, expanse });
        done += length;
    }
    return blocks;
}

struct Signal
{
    std::vector<float> left, right;
};

// The signal through an engine, fed frame by frame or block by block.
enum class Feed
{
    frameByFrame,
    inBlocks
};

Signal processed (double fs, const Signal& in, const std::vector<Block>& blocks, bool stereo, Feed feed, const Engine::Options& options = {})
{
    Engine engine (options);
    engine.prepare (fs, blocks.front().amount, blocks.front().expanse);
    Signal out = in;
    size_t n = 0;
    for (const auto& b : blocks)
    {
        if (feed == Feed::inBlocks)
        {
            engine.processBlock (out.left.data() + n, stereo ? out.right.data() + n : nullptr, b.length, b.amount, b.expanse);
            n += static_cast<size_t> (b.length);
            continue;
        }
        for (int i = 0; i < b.length; ++i, ++n)
        {
            float r = stereo ? out.right[n] : out.left[n];
            engine.processSample (out.left[n], r, b.amount, b.expanse);
            if (stereo)
                out.right[n] = r;
        }
    }
    return out;
}
}

TEST (BlockProcessing, GivesTheFramesOfProcessSampleForEveryBlockPatternRateAndWidth)
{
    // The direct sums at every rate, never fast convolution.
    const FlushDenormals flush;
    for (const double fs : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int frames = static_cast<int> (0.25 * fs) + 8192;
        const ProgramSignal programme (fs, frames, 4);
        const Signal in { programme.left, programme.right };
        for (const std::string pattern : { "1", "7", "64", "512", "4096", "8192", "random" })
            for (const bool stereo : { true, false })
            {
                const auto blocks = blocksFor (pattern, frames, stereo);
                const auto expected = processed (fs, in, blocks, stereo, Feed::frameByFrame);
                for (const int width : { 2, 4, 8 })
                {
                    if (! expanse::canRun (width))
                        continue;
                    Engine::Options options;
                    options.sumsWidth = width;
                    options.fastConvolution = false;
                    const auto got = processed (fs, in, blocks, stereo, Feed::inBlocks, options);
                    const auto describe = std::to_string (static_cast<int> (fs)) + " Hz, blocks " + pattern + (stereo ? ", stereo" : ", mono") + ", width " + std::to_string (width);
                    for (size_t n = 0; n < got.left.size(); ++n)
                    {
                        ASSERT_EQ (got.left[n], expected.left[n]) << describe << ", frame " << n;
                        if (stereo)
                        {
                            ASSERT_EQ (got.right[n], expected.right[n]) << describe << ", frame " << n;
                        }
                    }
                }
            }
    }
}

TEST (BlockProcessing, MatchesProcessSampleWithinRoundingWhereFastConvolutionTakesLongPieces)
{
    // At 44.1 and 48 kHz the engine never convolves: the samples are the
    // per-frame ones to the bit. From 88.2 kHz up, pieces of 384 frames or
    // more take the transforms, whose results differ from the direct sums
    // only in rounding; shorter blocks still take the direct sums.
    const FlushDenormals flush;
    for (const double fs : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        const int frames = static_cast<int> (0.25 * fs) + 8192;
        const ProgramSignal programme (fs, frames, 4);
        const Signal in { programme.left, programme.right };
        for (const std::string pattern : { "1", "7", "64", "383", "384", "512", "700", "960", "4096", "8192", "random" })
            for (const bool stereo : { true, false })
            {
                const auto blocks = blocksFor (pattern, frames, stereo);
                const auto expected = processed (fs, in, blocks, stereo, Feed::frameByFrame);
                const auto got = processed (fs, in, blocks, stereo, Feed::inBlocks);
                double largest = 0.0;
                for (size_t n = 0; n < got.left.size(); ++n)
                {
                    largest = std::max (largest, static_cast<double> (std::abs (got.left[n] - expected.left[n])));
                    if (stereo)
                        largest = std::max (largest, static_cast<double> (std::abs (got.right[n] - expected.right[n])));
                }
                const auto describe = std::to_string (static_cast<int> (fs)) + " Hz, blocks " + pattern + (stereo ? ", stereo" : ", mono");
                // The mono pattern keeps Expanse off, as the processor does on a mono bus.
                const bool convolving = stereo && fs > 88000.0 && (pattern == "384" || pattern == "512" || pattern == "700" || pattern == "960" || pattern == "4096" || pattern == "8192" || pattern == "random");
                if (convolving)
                {
                    std::cout << describe << ": largest difference " << largest << '\n';
                    EXPECT_LE (largest, 1e-6) << describe;
                    EXPECT_GT (largest, 0.0) << describe << ": the transforms should have taken these pieces";
                }
                else
                {
                    EXPECT_EQ (largest, 0.0) << describe << ": the direct sums should have taken these pieces";
                }
            }
    }
}

TEST (BlockProcessing, APrepareAtAnotherRateStartsAfreshInBlocksToo)
{
    const FlushDenormals flush;
    const ProgramSignal first (96000.0, 20000, 5), second (44100.0, 20000, 6);
    Engine blocks, frames;
    blocks.prepare (96000.0, 1.0, 1.0);
    std::vector<float> l = first.left, r = first.right;
    blocks.processBlock (l.data(), r.data(), static_cast<int> (l.size()), 1.0, 1.0);

    blocks.prepare (44100.0, 0.6, 1.0);
    frames.prepare (44100.0, 0.6, 1.0);
    l = second.left;
    r = second.right;
    blocks.processBlock (l.data(), r.data(), static_cast<int> (l.size()), 0.6, 1.0);
    for (size_t n = 0; n < l.size(); ++n)
    {
        float a = second.left[n], b = second.right[n];
        frames.processSample (a, b, 0.6, 1.0);
        ASSERT_EQ (l[n], a) << n;
        ASSERT_EQ (r[n], b) << n;
    }
}
