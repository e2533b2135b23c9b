// Processor-level figures: a block of loud music against a block of the silence
// that follows it. With denormals flushed the silent blocks cost no more than
// loud ones; without the flush the decaying filter states would crawl.
#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;

struct Prepared
{
    explicit Prepared (bool expanse)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        setPlainValue (processor.parameters, parameterIds::strength, 100.0f);
        setPlainValue (processor.parameters, parameterIds::expanse, expanse ? 1.0f : 0.0f);
        processor.prepareToPlay (48000.0, blockSize);
    }

    void play (juce::AudioBuffer<float>& buffer, int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            processor.processBlock (buffer, midi);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    Quelor processor;
    juce::MidiBuffer midi;
};

juce::AudioBuffer<float> loudBlock()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int i = 0; i < blockSize; ++i)
    {
        const float bass = 0.8f * std::sin (static_cast<float> (i) * 0.0078f);
        buffer.setSample (0, i, bass + 0.1f * (random.nextFloat() - 0.5f));
        buffer.setSample (1, i, bass - 0.1f * (random.nextFloat() - 0.5f));
    }
    return buffer;
}

void loudBlocks (benchmark::State& state)
{
    Prepared prepared (state.range (0) != 0);
    for (auto _ : state)
    {
        auto buffer = loudBlock();
        prepared.play (buffer, 1);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize, benchmark::Counter::kIsRate);
}

void silenceAfterLoudInput (benchmark::State& state)
{
    Prepared prepared (state.range (0) != 0);
    auto loud = loudBlock();
    prepared.play (loud, 200); // about two seconds of music, then silence
    juce::AudioBuffer<float> silence (2, blockSize);
    for (auto _ : state)
    {
        silence.clear();
        prepared.play (silence, 1);
        benchmark::DoNotOptimize (silence.getReadPointer (0));
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize, benchmark::Counter::kIsRate);
}
}

BENCHMARK (loudBlocks)->Arg (0)->Arg (1)->ArgName ("expanse");
BENCHMARK (silenceAfterLoudInput)->Arg (0)->Arg (1)->ArgName ("expanse");
BENCHMARK_MAIN();
