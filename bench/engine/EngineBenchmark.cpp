// Engine benchmark: the engine on a programme signal (bass line, kick drums,
// noise-band highs) at Strength 100, Expanse off and on, at 44.1, 48, 96 and
// 192 kHz, through the engine's own path (Engine) and the straightforward
// reference path (EngineReference) in the same run. Each iteration processes
// one 10 ms block frame by frame, as the processor does. Counters:
//   frames_per_s  frames processed per second of CPU time;
//   realtime_x    seconds of audio processed per second of CPU time.
// The ratio of the two paths' figures is the one that survives a busy machine.
// bench/engine/run.sh builds this and prints the medians and the ratios.
#include "ProgramSignal.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

namespace
{
// The host's audio thread runs the engine with denormals flushed to zero (the
// processor sets this for every block); measure it that way.
struct FlushDenormals
{
#if defined(__SSE__)
    FlushDenormals()
        : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | 0x8040u);
    }
    ~FlushDenormals() { _mm_setcsr (saved); }
    unsigned int saved;
#endif
};

template <bool reference>
void engineBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const double expanse = static_cast<double> (state.range (1));
    const auto block = static_cast<size_t> (std::lround (0.01 * sampleRate));
    const ProgramSignal signal (sampleRate, static_cast<int> (200 * block)); // two seconds, looped

    Engine engine;
    engine.prepare (sampleRate, 1.0, expanse);
    const FlushDenormals flush;

    size_t start = 0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (size_t n = start; n < start + block; ++n)
        {
            float l = signal.left[n];
            float r = signal.right[n];
            if constexpr (reference)
                engine.processSampleReference (l, r, 1.0, expanse);
            else
                engine.processSample (l, r, 1.0, expanse);
            sum += l + r;
        }
        benchmark::DoNotOptimize (sum);
        start += block;
        if (start == signal.left.size())
            start = 0;
    }

    const auto frames = static_cast<double> (state.iterations()) * static_cast<double> (block);
    state.counters["frames_per_s"] = benchmark::Counter (frames, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void rates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "expanse" });
    for (const long rate : { 44100L, 48000L, 96000L, 192000L })
        for (const long expanse : { 0L, 1L })
            b->Args ({ rate, expanse });
}
}

BENCHMARK_TEMPLATE (engineBenchmark, false)->Name ("Engine")->Apply (rates);
BENCHMARK_TEMPLATE (engineBenchmark, true)->Name ("EngineReference")->Apply (rates);

BENCHMARK_MAIN();
