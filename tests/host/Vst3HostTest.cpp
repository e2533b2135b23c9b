// Drives the built bundle through the framework's VST3 hosting, as a DAW would.
#include "host/PluginHost.h"
#include "support/TestBundle.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the scan and by each load, so both look at the same bundle.
const juce::File bundle { testbundle::bundlePath() };

// Uses EXPECT because a fatal assertion can only return from a void function. A failed load is
// thus reported with its error text but still returned, so each caller asserts that the instance
// is not null before using it.
host::LoadedPlugin load (double sampleRate = 48000.0, int blockSize = 256, int channels = 2)
{
    juce::String error;
    auto plugin = host::loadVst3 (bundle, sampleRate, blockSize, channels, error);
    EXPECT_NE (plugin.instance, nullptr) << error;
    return plugin;
}
}

TEST (Vst3Host, ScanListsOneSpatialEffectByTheMaker)
{
    const auto found = host::scanVst3 (bundle);
    ASSERT_EQ (found.size(), 1);
    // Dereferenced only after the size check above, since getFirst gives null for an empty array.
    const auto& description = *found.getFirst();
    EXPECT_EQ (description.name, "QUELOR");
    EXPECT_EQ (description.manufacturerName, "KORVANDE");
    EXPECT_EQ (description.version, QUELOR_VERSION);
    EXPECT_EQ (description.category, "Fx|Spatial");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST (Vst3Host, ParametersLatencyAndMidiAsTheHostSeesThem)
{
    // The rate is chosen for the latency check below: 1 ms at 44100 Hz is 44.1 samples, which must
    // be reported as the whole number 44.
    auto plugin = load (44100.0);
    ASSERT_NE (plugin.instance, nullptr);
    auto& instance = *plugin.instance;

    juce::StringArray names;
    for (auto* parameter : instance.getParameters())
        names.add (parameter->getName (64));
    EXPECT_EQ (names, juce::StringArray ({ "Strength", "Expanse", "Bypass" }));

    auto* strength = host::parameterNamed (instance, "Strength");
    ASSERT_NE (strength, nullptr);
    // Hosts see values normalised to 0..1, so the default of 40 % reads as 0.4.
    EXPECT_NEAR (strength->getValue(), 0.4f, 1e-6f);
    EXPECT_EQ (strength->getLabel(), "%");

    auto* bypass = instance.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");

    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_EQ (instance.getLatencySamples(), 44);
    // Prepares the same instance again at another rate: the latency must follow to 96 samples,
    // still 1 ms, and not stay at the value from loading.
    instance.prepareToPlay (96000.0, 256);
    EXPECT_EQ (instance.getLatencySamples(), 96);
}

TEST (Vst3Host, StateSurvivesARoundTripThroughTheInterfaces)
{
    auto source = load();
    ASSERT_NE (source.instance, nullptr);
    // 73.25 % is far from the default of 40 %, so the check at the end cannot pass on a target
    // that ignored the state.
    host::parameterNamed (*source.instance, "Strength")->setValueNotifyingHost (0.7325f);
    host::parameterNamed (*source.instance, "Expanse")->setValueNotifyingHost (1.0f);
    juce::MemoryBlock state;
    source.instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // A second instance, so the values can only have arrived through the state block.
    auto target = load();
    ASSERT_NE (target.instance, nullptr);
    target.instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Strength gets a small tolerance for conversions between its range and the normalised value;
    // the two switches must come back exactly.
    EXPECT_NEAR (host::parameterNamed (*target.instance, "Strength")->getValue(), 0.7325f, 1e-6f);
    EXPECT_EQ (host::parameterNamed (*target.instance, "Expanse")->getValue(), 1.0f);
    EXPECT_EQ (host::parameterNamed (*target.instance, "Bypass")->getValue(), 0.0f);
}

TEST (Vst3Host, StrengthZeroReturnsTheInputDelayedByTheReportedLatency)
{
    constexpr int blockSize = 256;
    auto plugin = load (48000.0, blockSize);
    ASSERT_NE (plugin.instance, nullptr);
    auto& instance = *plugin.instance;
    // Sent as a host sends automation: a parameter change delivered with the next block.
    host::parameterNamed (instance, "Strength")->setValueNotifyingHost (0.0f);

    // Forty blocks of noise. The output starts as a copy and is processed in place, which leaves
    // the input untouched for the comparison.
    const auto input = testsignals::noise (2, blockSize * 40, 21);
    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // Refers to the output's own memory from start onwards and copies nothing, so processBlock
        // writes straight into the output. The length is a whole number of blocks, so the last one
        // never runs past the end.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, blockSize);
        instance.processBlock (block, midi);
    }

    const int latency = instance.getLatencySamples();
    // 1 ms at 48 kHz: output sample 48 should hold input sample 0.
    EXPECT_EQ (latency, 48);
    // The first block may still carry the 8 ms fade of the old strength.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (testsignals::maxDelayedDifference (input, output, ch, latency, blockSize * 30), 0.0f);
}
