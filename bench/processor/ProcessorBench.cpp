// Processor-level figures, through processBlock as a host calls it:
//   programmeBlocks: the programme signal (bass, kicks, noise-band highs) at
//     Strength 100 in blocks of 64, 512 and 4096 samples at 48 and 192 kHz,
//     Expanse off and on; counter realtime_x (seconds of audio per second);
//   loudBlocks and silenceAfterLoudInput: a block of loud music against a
//     block of the silence that follows it, to show that with denormals
//     flushed the silent blocks cost no more than loud ones (without the
//     flush the decaying filter states would crawl). Figures:
//     docs/performance.md.
#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"

#include "support/ProgramSignal.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;

struct Prepared
{
    explicit Prepared (bool expanse, double sampleRate = 48000.0, int maximumBlock = blockSize)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        setPlainValue (processor.parameters, parameterIds::strength, 100.0f);
        setPlainValue (processor.parameters, parameterIds::expanse, expanse ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, maximumBlock);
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

void programmeBlocks (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int block = static_cast<int> (state.range (1));
    Prepared prepared (state.range (2) != 0, sampleRate, block);
    const ProgramSignal programme (sampleRate, static_cast<int> (2.0 * sampleRate));
    const int frames = static_cast<int> (programme.left.size());
    juce::AudioBuffer<float> buffer (2, block);
    int start = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, (ch == 0 ? programme.left : programme.right).data() + start, block);
        prepared.play (buffer, 1);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        start += block;
        if (start + block > frames)
            start = 0;
    }
    const double seconds = static_cast<double> (state.iterations()) * block / sampleRate;
    state.counters["realtime_x"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
}
}

BENCHMARK (programmeBlocks)->ArgNames ({ "rate", "block", "expanse" })->ArgsProduct ({ { 48000, 192000 }, { 64, 512, 4096 }, { 0, 1 } });
BENCHMARK (loudBlocks)->Arg (0)->Arg (1)->ArgName ("expanse");
BENCHMARK (silenceAfterLoudInput)->Arg (0)->Arg (1)->ArgName ("expanse");
BENCHMARK_MAIN();
