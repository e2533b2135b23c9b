#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The framework's message manager must exist for parameter trees, editors and
// plug-in hosting; one instance lives for the whole test run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
