// Engine benchmark: the engine on a programme signal (bass line, kick drums,
// noise-band highs) at Strength 100, Expanse off and on, at 44.1, 48, 96 and
// 192 kHz, in 10 ms blocks with denormals flushed, through
//   Engine           processSample frame by frame (the per-frame engine);
//   EngineBlock      processBlock, one call per block (what the processor runs);
//   EngineReference  processSampleReference frame by frame (the literal path:
//                    the straightforward arithmetic, tap by tap);
//   FrameFloor       only the linear filters and delay-line writes every frame
//                    needs (FrameFloor.h): a bound no implementation can beat.
// Counter realtime_x: seconds of audio per second of CPU time.
//
// EnginePaired runs one block through the per-frame, block and literal paths
// in turn on every iteration, each timed apart with the thread's CPU clock,
// and reports medians over all blocks (block_x, frame_x, literal_x and the
// ratios to the literal path) and their tenth percentiles (_p10, the
// undisturbed speed). The test machine's two virtual processors share one
// core, so anything else running slows every block; the pairing keeps the
// ratios honest.
//
// ExpanseSums times the expanse stage's three sums alone for 256 centres:
// frame by frame (width 1, the per-frame engine's), across frames at each
// vector width the processor runs, and by fast convolution (width 0, for
// the engine's longest pieces, 1024 centres), as
// time-stamp-counter ticks (constant rate) and nanoseconds per tap per frame
// and per frame.
//
// bench/engine/run.sh builds this and prints the medians and the ratios.
#include "FrameFloor.h"
#include "engine/ConvolutionSums.h"
#include "engine/CrossFrameSums.h"
#include "engine/Engine.h"
#include "engine/ExpanseKernels.h"
#include "support/FlushDenormals.h"
#include "support/ProgramSignal.h"

#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace
{
// What the timed loop runs over one block of the programme: the engine frame
// by frame through one of its per-frame operations, or in one block.
template <void (quelor::Engine::*processFrame) (float&, float&, double, double) noexcept>
struct FrameByFrame
{
    quelor::Engine engine;
    void prepare (double sampleRate, double expanse) { engine.prepare (sampleRate, 1.0, expanse); }
    void run (float* l, float* r, int frames, double expanse) noexcept
    {
        for (int n = 0; n < frames; ++n)
            (engine.*processFrame) (l[n], r[n], 1.0, expanse);
    }
};

using FramePath = FrameByFrame<&quelor::Engine::processSample>;
using LiteralPath = FrameByFrame<&quelor::Engine::processSampleReference>;

struct BlockPath
{
    quelor::Engine engine;
    void prepare (double sampleRate, double expanse) { engine.prepare (sampleRate, 1.0, expanse); }
    void run (float* l, float* r, int frames, double expanse) noexcept { engine.processBlock (l, r, frames, 1.0, expanse); }
};

struct FloorPath
{
    FrameFloor floor;
    void prepare (double sampleRate, double) { floor.prepare (sampleRate); }
    void run (float* l, float* r, int frames, double expanse) noexcept
    {
        for (int n = 0; n < frames; ++n)
            floor.process (l[n], r[n], 1.0, expanse);
    }
};

// The programme, looped, handed out block by block as copies the paths
// process in place.
struct Blocks
{
    Blocks (double sampleRate)
        : length (static_cast<size_t> (std::lround (0.01 * sampleRate))), signal (sampleRate, static_cast<int> (200 * length)), left (length), right (length)
    {
    }

    void next()
    {
        std::copy_n (signal.left.begin() + static_cast<std::ptrdiff_t> (start), length, left.begin());
        std::copy_n (signal.right.begin() + static_cast<std::ptrdiff_t> (start), length, right.begin());
        start += length;
        if (start == signal.left.size())
            start = 0;
    }

    float sum() const { return left.front() + right.back(); }

    size_t length;
    ProgramSignal signal;
    std::vector<float> left, right;
    size_t start = 0;
};

template <typename Path>
void realTimeBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const double expanse = static_cast<double> (state.range (1));
    Blocks blocks (sampleRate);
    Path path;
    path.prepare (sampleRate, expanse);
    const FlushDenormals flush;

    for (auto _ : state)
    {
        blocks.next();
        path.run (blocks.left.data(), blocks.right.data(), static_cast<int> (blocks.length), expanse);
        benchmark::DoNotOptimize (blocks.sum());
    }

    const auto frames = static_cast<double> (state.iterations()) * static_cast<double> (blocks.length);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// The value below which the given fraction of v lies.
double percentile (std::vector<double> v, double fraction)
{
    const auto i = static_cast<size_t> (fraction * static_cast<double> (v.size() - 1));
    std::nth_element (v.begin(), v.begin() + static_cast<std::ptrdiff_t> (i), v.end());
    return v[i];
}

// Times one block through a path on its own copy of the block.
template <typename Path>
double timed (Path& path, const Blocks& blocks, std::vector<float>& l, std::vector<float>& r, double expanse)
{
    l = blocks.left;
    r = blocks.right;
    const double t0 = threadSeconds();
    path.run (l.data(), r.data(), static_cast<int> (blocks.length), expanse);
    const double t1 = threadSeconds();
    benchmark::DoNotOptimize (l.front() + r.back());
    return t1 - t0;
}

// The three paths on the same blocks, in turn, each block timed on its own.
void pairedBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const double expanse = static_cast<double> (state.range (1));
    Blocks blocks (sampleRate);
    BlockPath block;
    FramePath frame;
    LiteralPath literal;
    for (auto* engine : { &block.engine, &frame.engine, &literal.engine })
        engine->prepare (sampleRate, 1.0, expanse);
    const FlushDenormals flush;

    std::vector<double> blockSeconds, frameSeconds, literalSeconds;
    std::vector<float> l, r;
    for (auto _ : state)
    {
        blocks.next();
        blockSeconds.push_back (timed (block, blocks, l, r, expanse));
        frameSeconds.push_back (timed (frame, blocks, l, r, expanse));
        literalSeconds.push_back (timed (literal, blocks, l, r, expanse));
    }

    const double audio = static_cast<double> (blocks.length) / sampleRate;
    for (const double fraction : { 0.5, 0.1 })
    {
        const std::string suffix = fraction > 0.4 ? "" : "_p10";
        const double b = percentile (blockSeconds, fraction), f = percentile (frameSeconds, fraction), lit = percentile (literalSeconds, fraction);
        state.counters["block_x" + suffix] = audio / b;
        state.counters["frame_x" + suffix] = audio / f;
        state.counters["literal_x" + suffix] = audio / lit;
        state.counters["block_ratio" + suffix] = lit / b;
        state.counters["frame_ratio" + suffix] = lit / f;
    }
}

// The expanse sums for 256 centres: width 1 is the per-frame engine's sums,
// one call per centre; 2, 4 and 8 the block sums at that vector width; 0 the
// fast convolution, for a piece of the engine's longest length.
void expanseSums (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int width = static_cast<int> (state.range (1));
    const auto blockSums = quelor::expanse::blockSumsFor (width);
    if (width > 1 && blockSums == nullptr)
    {
        state.SkipWithError ("this processor cannot run that width");
        return;
    }
    const int g = std::max (8, static_cast<int> (std::lround (0.001 * sampleRate)));
    const auto hilbert = quelor::expanse::makeHilbertKernel (sampleRate, g);
    const auto highPass = quelor::expanse::makeHighPassKernel (sampleRate, g);
    const quelor::expanse::Kernels kernels { hilbert.data(), highPass.data(), g };
    // The transforms take the engine's longest pieces, as the engine gives them.
    const int centres = width == 0 ? quelor::Engine::convolutionFrames : 256;
    quelor::DelayLine line;
    line.allocate (g, centres);
    line.reserve (centres);
    const ProgramSignal signal (sampleRate, centres);
    for (int i = 0; i < centres; ++i)
    {
        const auto n = static_cast<size_t> (i);
        line.append ({ signal.left[n], signal.right[n], 0.5 * (signal.left[n] + signal.right[n]), 0.5 * (signal.left[n] - signal.right[n]) });
    }
    const int first = line.newest() - (centres - 1) - g;
    const auto count = static_cast<size_t> (centres);
    std::vector<double> hl (count), hr (count), hm (count);
    quelor::expanse::ConvolutionSums convolution;
    if (width == 0)
        convolution.prepare (kernels, centres);

    std::vector<double> ticks, seconds;
    for (auto _ : state)
    {
        const double s0 = threadSeconds();
        const auto t0 = __rdtsc();
        if (width == 0)
        {
            convolution.compute (line, first, centres, hl.data(), hr.data(), hm.data());
        }
        else if (width == 1)
        {
            for (int i = 0; i < centres; ++i)
            {
                const auto s = quelor::expanse::sumsFast (line, first + i, kernels);
                hl[static_cast<size_t> (i)] = s.highLeft;
            }
        }
        else
        {
            blockSums (line, first, centres, kernels, hl.data(), hr.data(), hm.data());
        }
        const auto t1 = __rdtsc();
        const double s1 = threadSeconds();
        benchmark::DoNotOptimize (hl.data());
        ticks.push_back (static_cast<double> (t1 - t0));
        seconds.push_back (s1 - s0);
    }
    const double taps = static_cast<double> (centres) * g;
    state.counters["ticks_per_tap_frame"] = percentile (ticks, 0.5) / taps;
    state.counters["ns_per_tap_frame"] = 1e9 * percentile (seconds, 0.5) / taps;
    state.counters["ns_per_frame"] = 1e9 * percentile (seconds, 0.5) / centres;
}

void rates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "expanse" });
    for (const long rate : { 44100L, 48000L, 96000L, 192000L })
        for (const long expanse : { 0L, 1L })
            b->Args ({ rate, expanse });
}

void widths (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "width" });
    for (const long rate : { 48000L, 96000L, 192000L })
        for (const long width : { 1L, 2L, 4L, 8L, 0L })
            b->Args ({ rate, width });
}
}

BENCHMARK_TEMPLATE (realTimeBenchmark, FramePath)->Name ("Engine")->Apply (rates);
BENCHMARK_TEMPLATE (realTimeBenchmark, BlockPath)->Name ("EngineBlock")->Apply (rates);
BENCHMARK_TEMPLATE (realTimeBenchmark, LiteralPath)->Name ("EngineReference")->Apply (rates);
BENCHMARK_TEMPLATE (realTimeBenchmark, FloorPath)->Name ("FrameFloor")->Apply (rates);
BENCHMARK (pairedBenchmark)->Name ("EnginePaired")->Apply (rates);
BENCHMARK (expanseSums)->Name ("ExpanseSums")->Apply (widths);

BENCHMARK_MAIN();
