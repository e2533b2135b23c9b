// What a strict plug-in validator or a careless host does to a processor.
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Checks every channel from the given sample on. A buffer without samples counts as finite, which
// the empty blocks below rely on.
bool allFinite (const juce::AudioBuffer<float>& buffer, int from = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = from; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}
}

// Runs the damaged signal and a copy with zeros in the same places through two separate processors
// and asks for equal output. A NaN that got into a filter or delay would show in the samples after
// the damaged stretch.
TEST (HostAbuse, NonFiniteInputIsTreatedAsSilenceAndTheOutputRecoversAtOnce)
{
    struct Case
    {
        const char* what;
        int channel; // -1: both
        int from, length;
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sample 3000 lies 184 samples into a block of 256 (11 * 256 = 2816), so the damage starts
    // mid-block, and the run of 700 goes on across block borders.
    const Case cases[] = {
        { "a single NaN", -1, 3000, 1, nan },
        { "a run of +Inf", -1, 3000, 700, inf },
        { "NaN in the right channel only", 1, 3000, 50, nan },
        { "-Inf in the left channel only", 0, 3000, 5, -inf },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness harness (2, 48000.0, 256, { 100.0f, true });

        const auto clean = testsignals::noise (2, 24000, 17);
        auto poisoned = clean;
        auto reference = clean;
        for (int ch = 0; ch < 2; ++ch)
            if (c.channel < 0 || c.channel == ch)
                for (int i = c.from; i < c.from + c.length; ++i)
                {
                    poisoned.setSample (ch, i, c.value);
                    reference.setSample (ch, i, 0.0f);
                }

        harness.process (poisoned);
        EXPECT_TRUE (allFinite (poisoned));

        // Exactly what silence in those samples would have given.
        ProcessorHarness twin (2, 48000.0, 256, { 100.0f, true });
        // The twin is newly made, so it carries no state over from the damaged run.
        twin.process (reference);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < poisoned.getNumSamples(); ++i)
                ASSERT_EQ (poisoned.getSample (ch, i), reference.getSample (ch, i)) << ch << ", " << i;
    }
}

TEST (HostAbuse, PrepareAtChangingRatesBetweenBlocksAndVaryingBlockSizes)
{
    ProcessorHarness harness (2, 44100.0, 8192);
    harness.set (parameterIds::strength, 100.0f);
    harness.set (parameterIds::expanse, 1.0f);
    juce::Random random (42);
    juce::MidiBuffer midi;
    const double rates[] = { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    for (int round = 0; round < 3; ++round)
        for (const double rate : rates)
        {
            harness.processor.prepareToPlay (rate, 8192);
            // One millisecond, but at least 8 samples: 8000 Hz gives 8, 44100 Hz gives 44 and
            // 192000 Hz gives 192.
            const int expectedLatency = std::max (8, juce::roundToInt (0.001 * rate));
            ASSERT_EQ (harness.processor.getLatencySamples(), expectedLatency) << rate;

            for (int block = 0; block < 12; ++block)
            {
                // Sizes from 1 to 8192, and now and then an empty block.
                const int size = block % 5 == 4 ? 0 : 1 + random.nextInt (8192);
                auto buffer = testsignals::noise (2, size, random.nextInt64(), 0.9f);
                harness.processor.processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer)) << rate << " Hz, block of " << size;
                // Bypass changes between blocks 6 and 7. It is switched on in round 1 and stays on
                // across the next prepareToPlay, until block 6 of the first rate in round 2
                // switches it off.
                if (block == 6)
                    harness.set (parameterIds::bypass, round == 1 ? 1.0f : 0.0f);
            }
        }
}

TEST (HostAbuse, ManyInstancesComeAndGo)
{
    for (int i = 0; i < 100; ++i)
    {
        // The remainders by 2 and 3 combine stereo and mono with both rates; each instance is
        // destroyed before the next one is made.
        ProcessorHarness harness (i % 2 == 0 ? 2 : 1, i % 3 == 0 ? 96000.0 : 44100.0, 128);
        auto buffer = testsignals::noise (harness.processor.getTotalNumInputChannels(), 128, i);
        harness.process (buffer);
        ASSERT_TRUE (allFinite (buffer));
    }
}
