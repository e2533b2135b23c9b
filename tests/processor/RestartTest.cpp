// Where the sound starts: after prepare, after a reset (a host that stops
// processing and starts again, often elsewhere in the song), and when the
// settings change before the first block. Each time the processor must give
// what a freshly prepared processor with the current settings gives, to the
// bit: nothing of the old place sounds on, and nothing glides from old
// settings.
#include "support/ProcessorHarness.h"
#include "support/ProgramSignal.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> programme (double sampleRate, double seconds, std::uint32_t seed)
{
    const ProgramSignal signal (sampleRate, static_cast<int> (seconds * sampleRate), seed);
    juce::AudioBuffer<float> buffer (2, static_cast<int> (signal.left.size()));
    buffer.copyFrom (0, 0, signal.left.data(), buffer.getNumSamples());
    buffer.copyFrom (1, 0, signal.right.data(), buffer.getNumSamples());
    return buffer;
}

juce::AudioBuffer<float> processed (ProcessorHarness& harness, juce::AudioBuffer<float> buffer)
{
    harness.process (buffer);
    return buffer;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (ch) + i, b.getReadPointer (ch) + i, sizeof (float)) != 0)
                return false;
    return true;
}

struct Case
{
    double sampleRate;
    int blockSize;
    HarnessSettings settings;
};
}

TEST (Restart, AfterAResetTheProcessorGivesWhatAFreshOneGives)
{
    const Case cases[] = {
        { 48000.0, 512, { 100.0f, true, false } },
        { 44100.0, 64, { 40.0f, false, false } },
        { 192000.0, 1024, { 100.0f, true, false } },
        { 48000.0, 333, { 100.0f, true, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, blocks of " + juce::String (c.blockSize));
        const auto before = programme (c.sampleRate, 0.51, 2);
        const auto after = programme (c.sampleRate, 0.3, 8);

        ProcessorHarness played (2, c.sampleRate, c.blockSize, c.settings);
        ProcessorHarness carriedOn (2, c.sampleRate, c.blockSize, c.settings);
        processed (played, before);
        processed (carriedOn, before);
        played.processor.reset();

        ProcessorHarness fresh (2, c.sampleRate, c.blockSize, c.settings);
        const auto expected = processed (fresh, after);
        EXPECT_TRUE (sameSamples (processed (played, after), expected));
        EXPECT_FALSE (sameSamples (processed (carriedOn, after), expected)) << "nothing to clear";
    }
}

TEST (Restart, SettingsChangedBeforeTheFirstBlockAreWhereTheSoundStarts)
{
    const HarnessSettings changed { 90.0f, true, false };
    const auto input = programme (48000.0, 0.2, 4);
    ProcessorHarness fresh (2, 48000.0, 512, changed);
    const auto expected = processed (fresh, input);

    // Set after prepare, as a host restoring a session or sending its first
    // automation may do.
    ProcessorHarness afterPrepare;
    afterPrepare.set (parameterIds::strength, changed.strength);
    afterPrepare.set (parameterIds::expanse, 1.0f);
    EXPECT_TRUE (sameSamples (processed (afterPrepare, input), expected));

    // Set after a reset, while the host is not processing.
    ProcessorHarness afterReset;
    processed (afterReset, programme (48000.0, 0.2, 6));
    afterReset.processor.reset();
    afterReset.set (parameterIds::strength, changed.strength);
    afterReset.set (parameterIds::expanse, 1.0f);
    EXPECT_TRUE (sameSamples (processed (afterReset, input), expected));

    // Once a block has run, a change glides over the controls' 8 ms.
    ProcessorHarness running;
    juce::AudioBuffer<float> first (2, 512);
    first.clear();
    processed (running, first);
    running.set (parameterIds::strength, changed.strength);
    running.set (parameterIds::expanse, 1.0f);
    auto glided = processed (running, input);
    EXPECT_FALSE (sameSamples (glided, expected));
}
