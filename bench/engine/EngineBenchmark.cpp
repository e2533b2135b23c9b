// Engine benchmark: the engine on a programme signal (bass line, kick drums,
// noise-band highs) at Strength 100, Expanse off and on, at 44.1, 48, 96 and
// 192 kHz, through the engine's own path (Engine) and the straightforward
// reference path (EngineReference) in the same run. Each iteration processes
// one 10 ms block frame by frame, as the processor does. Counters:
//   frames_per_s  frames processed per second of CPU time;
//   realtime_x    seconds of audio processed per second of CPU time.
// The ratio of the two paths' figures is the one that survives a busy machine;
// EnginePaired measures it most robustly: every iteration runs one block
// through each path, timed apart with the thread's CPU clock, and the counters
// are the medians over all blocks (engine_x, reference_x, ratio). The test
// machine's two virtual processors share one core, so anything else running
// slows every block; the tenth percentile of the block times (engine_x_p10,
// reference_x_p10, ratio_p10) estimates the speed when nothing else runs.
// FrameFloor runs only the linear filters and delay-line writes every frame
// needs (FrameFloor.h): a bound no implementation of the frame can beat.
// bench/engine/run.sh builds this and prints the medians and the ratios.
#include "FrameFloor.h"
#include "engine/Engine.h"
#include "support/FlushDenormals.h"
#include "support/ProgramSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace
{
// What the timed loop runs: the engine's own path, its reference path, or the
// frame's lower bound.
struct EnginePath
{
    quelor::Engine engine;
    void prepare (double sampleRate, double expanse) { engine.prepare (sampleRate, 1.0, expanse); }
    void process (float& l, float& r, double expanse) noexcept { engine.processSample (l, r, 1.0, expanse); }
};

struct ReferencePath
{
    quelor::Engine engine;
    void prepare (double sampleRate, double expanse) { engine.prepare (sampleRate, 1.0, expanse); }
    void process (float& l, float& r, double expanse) noexcept { engine.processSampleReference (l, r, 1.0, expanse); }
};

struct FloorPath
{
    FrameFloor floor;
    void prepare (double sampleRate, double) { floor.prepare (sampleRate); }
    void process (float& l, float& r, double expanse) noexcept { floor.process (l, r, 1.0, expanse); }
};

// One block of the programme through a path, frame by frame as the processor
// runs the engine; returns the sum of the output so it cannot be optimised away.
template <typename Path>
float runBlock (Path& path, const ProgramSignal& signal, size_t start, size_t block, double expanse) noexcept
{
    float sum = 0.0f;
    for (size_t n = start; n < start + block; ++n)
    {
        float l = signal.left[n];
        float r = signal.right[n];
        path.process (l, r, expanse);
        sum += l + r;
    }
    return sum;
}

template <typename Path>
void realTimeBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const double expanse = static_cast<double> (state.range (1));
    const auto block = static_cast<size_t> (std::lround (0.01 * sampleRate));
    const ProgramSignal signal (sampleRate, static_cast<int> (200 * block)); // two seconds, looped

    Path path;
    path.prepare (sampleRate, expanse);
    const FlushDenormals flush;

    size_t start = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (runBlock (path, signal, start, block, expanse));
        start += block;
        if (start == signal.left.size())
            start = 0;
    }

    const auto frames = static_cast<double> (state.iterations()) * static_cast<double> (block);
    state.counters["frames_per_s"] = benchmark::Counter (frames, benchmark::Counter::kIsRate);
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

// Both paths on the same blocks, alternating, each block timed on its own.
void pairedBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const double expanse = static_cast<double> (state.range (1));
    const auto block = static_cast<size_t> (std::lround (0.01 * sampleRate));
    const ProgramSignal signal (sampleRate, static_cast<int> (200 * block));

    EnginePath fast;
    ReferencePath reference;
    fast.prepare (sampleRate, expanse);
    reference.prepare (sampleRate, expanse);
    const FlushDenormals flush;

    std::vector<double> fastSeconds, referenceSeconds;
    size_t start = 0;
    for (auto _ : state)
    {
        const double t0 = threadSeconds();
        float sum = runBlock (fast, signal, start, block, expanse);
        const double t1 = threadSeconds();
        sum += runBlock (reference, signal, start, block, expanse);
        const double t2 = threadSeconds();
        benchmark::DoNotOptimize (sum);
        fastSeconds.push_back (t1 - t0);
        referenceSeconds.push_back (t2 - t1);
        start += block;
        if (start == signal.left.size())
            start = 0;
    }

    const double blockSeconds = static_cast<double> (block) / sampleRate;
    const double fastMedian = percentile (fastSeconds, 0.5), referenceMedian = percentile (referenceSeconds, 0.5);
    state.counters["engine_x"] = blockSeconds / fastMedian;
    state.counters["reference_x"] = blockSeconds / referenceMedian;
    state.counters["ratio"] = referenceMedian / fastMedian;
    state.counters["engine_frames_per_s"] = static_cast<double> (block) / fastMedian;
    const double fastQuick = percentile (fastSeconds, 0.1), referenceQuick = percentile (referenceSeconds, 0.1);
    state.counters["engine_x_p10"] = blockSeconds / fastQuick;
    state.counters["reference_x_p10"] = blockSeconds / referenceQuick;
    state.counters["ratio_p10"] = referenceQuick / fastQuick;
}

void rates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "expanse" });
    for (const long rate : { 44100L, 48000L, 96000L, 192000L })
        for (const long expanse : { 0L, 1L })
            b->Args ({ rate, expanse });
}
}

BENCHMARK_TEMPLATE (realTimeBenchmark, EnginePath)->Name ("Engine")->Apply (rates);
BENCHMARK_TEMPLATE (realTimeBenchmark, ReferencePath)->Name ("EngineReference")->Apply (rates);
BENCHMARK_TEMPLATE (realTimeBenchmark, FloorPath)->Name ("FrameFloor")->Apply (rates);
BENCHMARK (pairedBenchmark)->Name ("EnginePaired")->Apply (rates);

BENCHMARK_MAIN();
