// The audio thread must never allocate or lock: a page fault or a waiting
// mutex in a block call is an audible drop-out in the host.
#include "AudioThreadGuard.h"
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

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
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels == 2 ? "stereo" : "mono");
        ProcessorHarness harness (channels, 48000.0, 512);
        auto& parameters = harness.processor.parameters;
        auto* strength = parameters.getParameter (parameterIds::strength);
        auto* expanse = parameters.getParameter (parameterIds::expanse);
        auto* bypass = parameters.getParameter (parameterIds::bypass);
        auto buffer = testsignals::noise (channels, 512, 1);
        juce::MidiBuffer midi;
        juce::Random random (7);

        int allocations = 0, locks = 0;
        {
            AudioThreadGuard guard;
            for (int block = 0; block < 400; ++block)
            {
                // Hosts deliver automation on the audio thread, between or inside blocks.
                strength->setValue (random.nextFloat());
                expanse->setValue (block % 40 < 20 ? 1.0f : 0.0f);
                bypass->setValue (block % 100 > 90 ? 1.0f : 0.0f);
                if (block % 3 == 0)
                    harness.processor.processBlockBypassed (buffer, midi);
                else
                    harness.processor.processBlock (buffer, midi);
            }
            allocations = guard.allocationCount();
            locks = guard.lockCount();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (locks, 0);
    }
}
