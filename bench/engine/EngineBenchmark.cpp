#include "ProgramSignal.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>

#if defined(__SSE__)
    #include <xmmintrin.h>
#endif

namespace
{
// Processes a programme signal at Strength 100 with Expanse off or on, with
// the engine's own path or the straightforward reference, and reports frames
// per second and the real-time factor (frames per second / sample rate).
template <bool reference>
void engineBenchmark (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const double expanse = static_cast<double> (state.range (1));
    const int frames = static_cast<int> (sampleRate); // one second, looped
    const ProgramSignal signal (sampleRate, frames);

    Engine engine;
    engine.prepare (sampleRate, 1.0, expanse);

    size_t n = 0;
    for (auto _ : state)
    {
        float l = signal.left[n];
        float r = signal.right[n];
        if constexpr (reference)
            engine.processSampleReference (l, r, 1.0, expanse);
        else
            engine.processSample (l, r, 1.0, expanse);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
        if (++n == signal.left.size())
            n = 0;
    }

    const auto processed = static_cast<double> (state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter (processed, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] = benchmark::Counter (processed / sampleRate, benchmark::Counter::kIsRate);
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
