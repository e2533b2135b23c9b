// One thread plays audio while another saves, restores and automates, as hosts
// do during playback. Run under ThreadSanitizer in CI.
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// The test thread acts as the host's control side while the audio thread processes without pause.
// They share the processor and three atomics; buffers and MIDI stay local to the audio thread.
TEST (Concurrency, AudioKeepsRunningWhileStateAndParametersChangeOnAnotherThread)
{
    ProcessorHarness harness (2, 48000.0, 256);
    juce::MemoryBlock saved;
    harness.processor.getStateInformation (saved);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
                       {
                           const auto input = testsignals::noise (2, 256, 3);
                           juce::AudioBuffer<float> buffer (2, 256);
                           juce::MidiBuffer midi;
                           while (! stop.load())
                           {
                               // processBlock works in place, so the input is restored before each
                               // call; otherwise the output would be processed again.
                               buffer.makeCopyOf (input, true);
                               harness.processor.processBlock (buffer, midi);
                               for (int ch = 0; ch < 2; ++ch)
                                   if (! std::isfinite (buffer.getMagnitude (ch, 0, 256)))
                                       finite = false;
                               ++blocks;
                           } });

    juce::Random random (5);
    auto* strength = harness.processor.parameters.getParameter (parameterIds::strength);
    auto* expanse = harness.processor.parameters.getParameter (parameterIds::expanse);
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    int rounds = 0;
    // Runs for at least 1.5 seconds and until 200 blocks are done, so a slow machine takes longer
    // instead of failing the block count below.
    while (juce::Time::getMillisecondCounter() < until || blocks.load() < 200)
    {
        strength->setValueNotifyingHost (random.nextFloat());
        expanse->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
        juce::MemoryBlock state;
        harness.processor.getStateInformation (state);
        // Even rounds go back to the starting state and undo the values just set; odd rounds
        // restore the state saved a moment ago.
        harness.processor.setStateInformation (rounds % 2 == 0 ? saved.getData() : state.getData(),
                                               static_cast<int> (rounds % 2 == 0 ? saved.getSize() : state.getSize()));
        ++rounds;
    }
    // The thread must be joined before the harness goes away, since it still uses the processor
    // until it sees the flag.
    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_GT (rounds, 10);
    EXPECT_GE (blocks.load(), 200);
}
