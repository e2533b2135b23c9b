// A state block saved by version 1.0.0 (tests/processor/fixtures): Strength
// 62.5 %, Expanse on, Bypass off. Every later build must restore it to
// exactly those settings and save them again as the same bytes, so that a
// producer's sessions open as they were saved.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

TEST (StateFixture, ABlockSavedByVersionOneRestoresAndSavesAgainUnchanged)
{
    const auto file = juce::File (QUELOR_TEST_FIXTURES).getChildFile ("state-1.0.0.bin");
    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved)) << file.getFullPathName();

    ProcessorHarness harness (2, 48000.0, 512, { 10.0f, false, true });
    harness.processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (harness.get (parameterIds::strength), 62.5f);
    EXPECT_EQ (harness.get (parameterIds::expanse), 1.0f);
    EXPECT_EQ (harness.get (parameterIds::bypass), 0.0f);

    juce::MemoryBlock again;
    harness.processor.getStateInformation (again);
    EXPECT_EQ (again, saved);
}
