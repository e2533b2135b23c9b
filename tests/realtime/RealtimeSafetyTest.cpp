// The audio thread must never allocate or lock: a page fault or a waiting
// mutex in a block call is an audible drop-out in the host.
#include "AudioThreadGuard.h"
#include "engine/CrossFrameSums.h"
#include "engine/Engine.h"
#include "support/ProcessorHarness.h"
#include "support/ProgramSignal.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Kept out of the optimiser's reach, so the allocation below really happens.
int* volatile escaped = nullptr;
}

TEST (AudioThreadGuard, SeesAllocationsAndLocks)
{
    std::mutex mutex;
    int allocations = 0, locks = 0;
    {
        AudioThreadGuard guard;
        escaped = new int (3);
        {
            const std::lock_guard<std::mutex> lock (mutex);
        }
        allocations = guard.allocationCount();
        locks = guard.lockCount();
    }
    delete escaped;
    EXPECT_EQ (allocations, 1);
    EXPECT_EQ (locks, 1);
}

TEST (RealtimeSafety, BlocksWithAutomationBypassAndBothLayoutsNeitherAllocateNorLock)
{
    // At a high and a common rate, with blocks of the announced size and
    // longer ones than the host announced (which the engine takes in pieces).
    for (const double sampleRate : { 48000.0, 192000.0 })
        for (const int channels : { 2, 1 })
        {
            SCOPED_TRACE (std::to_string (static_cast<int> (sampleRate)) + " Hz, " + (channels == 2 ? "stereo" : "mono"));
            ProcessorHarness harness (channels, sampleRate, 512);
            auto& parameters = harness.processor.parameters;
            auto* strength = parameters.getParameter (parameterIds::strength);
            auto* expanse = parameters.getParameter (parameterIds::expanse);
            auto* bypass = parameters.getParameter (parameterIds::bypass);
            auto buffer = testsignals::noise (channels, 8192, 1);
            juce::MidiBuffer midi;
            juce::Random random (7);
            const int lengths[] = { 512, 1, 0, 4096, 8192, 333 };

            int allocations = 0, locks = 0;
            {
                AudioThreadGuard guard;
                for (int block = 0; block < 120; ++block)
                {
                    // Hosts deliver automation on the audio thread, between or inside blocks.
                    strength->setValue (random.nextFloat());
                    expanse->setValue (block % 40 < 20 ? 1.0f : 0.0f);
                    bypass->setValue (block % 100 > 90 ? 1.0f : 0.0f);
                    juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), channels, 0, lengths[block % 6]);
                    if (block % 3 == 0)
                        harness.processor.processBlockBypassed (part, midi);
                    else
                        harness.processor.processBlock (part, midi);
                }
                allocations = guard.allocationCount();
                locks = guard.lockCount();
            }
            EXPECT_EQ (allocations, 0);
            EXPECT_EQ (locks, 0);
        }
}

TEST (RealtimeSafety, EngineBlocksAtEveryWidthOfTheSumsNeitherAllocateNorLock)
{
    // Every vector width of the expanse sums this processor runs, with and
    // without the transforms, at a high and a common rate, on both layouts,
    // with blocks that take every kind of piece, automated controls and
    // stretches of silence (amount 0).
    for (const int width : { 2, 4, 8 })
    {
        if (! quelor::expanse::canRun (width))
            continue;
        for (const bool transforms : { true, false })
            for (const double sampleRate : { 48000.0, 192000.0 })
                for (const bool stereo : { true, false })
                {
                    SCOPED_TRACE ("width " + std::to_string (width) + (transforms ? ", transforms, " : ", direct sums, ") + std::to_string (static_cast<int> (sampleRate)) + " Hz, " + (stereo ? "stereo" : "mono"));
                    quelor::Engine::Options options;
                    options.sumsWidth = width;
                    options.fastConvolution = transforms;
                    quelor::Engine engine (options);
                    engine.prepare (sampleRate, 0.4, 1.0);
                    const ProgramSignal programme (sampleRate, 8192);
                    std::vector<float> left (programme.left), right (programme.right);
                    const int lengths[] = { 512, 1, 0, 4096, 8192, 333, 768, 1024 };

                    int allocations = 0, locks = 0;
                    {
                        AudioThreadGuard guard;
                        for (int block = 0; block < 64; ++block)
                        {
                            const double amount = block % 10 == 9 ? 0.0 : 0.1 * (block % 10);
                            const double expanse = stereo && block % 16 < 8 ? 1.0 : 0.0;
                            engine.processBlock (left.data(), stereo ? right.data() : nullptr, lengths[block % 8], amount, expanse);
                        }
                        allocations = guard.allocationCount();
                        locks = guard.lockCount();
                    }
                    EXPECT_EQ (allocations, 0);
                    EXPECT_EQ (locks, 0);
                }
    }
}

TEST (RealtimeSafety, AResetBetweenBlocksNeitherAllocatesNorLocks)
{
    // A VST3 host may stop and start processing on its audio thread.
    for (const double sampleRate : { 48000.0, 192000.0 })
    {
        ProcessorHarness harness (2, sampleRate, 512, { 100.0f, true, false });
        auto buffer = testsignals::noise (2, 4096, 3);
        juce::MidiBuffer midi;
        int allocations = 0, locks = 0;
        {
            AudioThreadGuard guard;
            for (int block = 0; block < 8; ++block)
            {
                harness.processor.processBlock (buffer, midi);
                harness.processor.reset();
            }
            allocations = guard.allocationCount();
            locks = guard.lockCount();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (locks, 0);
    }
}
