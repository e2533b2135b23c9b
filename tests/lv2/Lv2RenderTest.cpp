// The LV2 plug-in sounds as the VST3 one: the same files rendered through the
// project's LV2 host and through quelor-render are the same bits, for settings
// that reach the plug-in before its first block, at several block sizes and
// rates, and for settings changed between blocks.
#include "Lv2Files.h"

#include "host/PluginHost.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Setting
{
    const char* name;
    juce::StringArray lv2; // the LV2 host's arguments
    juce::StringArray vst3; // quelor-render's options
};

const Setting settings[] = {
    { "defaults", {}, {} },
    { "strength 0", { "--set", "strength=0" }, { "--strength", "0" } },
    { "strength 100", { "--set", "strength=100" }, { "--strength", "100" } },
    { "strength 65.5, expanse on", { "--set", "strength=65.5", "--set", "expanse=1" }, { "--strength", "65.5", "--expanse", "on" } },
    // The host's enabled port switched off is the host's bypass.
    { "bypassed by the host", { "--set", "strength=100", "--set", "expanse=1", "--disabled" }, { "--strength", "100", "--expanse", "on", "--bypass" } },
};

class Lv2Render : public ::testing::TestWithParam<double>
{
};
}

TEST_P (Lv2Render, EqualsTheVst3RenderBitForBitAtEverySettingAndBlockSize)
{
    const TemporaryFolder folder { "quelor-lv2-render" };
    const auto input = lv2files::writeProgramme (folder.folder, GetParam(), 2.0);
    const auto atDefaults = folder.folder.getChildFile ("defaults.wav");
    lv2files::renderLv2 (input, atDefaults, {});

    for (const auto& setting : settings)
        for (const int block : { 64, 512, 1000 })
        {
            SCOPED_TRACE (juce::String (setting.name) + ", blocks of " + juce::String (block));
            const auto lv2 = folder.folder.getChildFile ("lv2.wav");
            const auto vst3 = folder.folder.getChildFile ("vst3.wav");
            auto lv2Arguments = setting.lv2;
            lv2Arguments.addArray ({ "--block", juce::String (block) });
            auto vst3Options = setting.vst3;
            vst3Options.addArray ({ "--block", juce::String (block) });
            lv2files::renderLv2 (input, lv2, lv2Arguments);
            lv2files::renderVst3 (input, vst3, vst3Options);
            EXPECT_TRUE (lv2files::sameAudio (lv2, vst3));
            // The settings reached the plug-in: from its first block the output
            // is not what the defaults give.
            if (setting.lv2.size() > 0)
            {
                const auto rendered = lv2files::samplesOf (lv2);
                const auto defaults = lv2files::samplesOf (atDefaults);
                const int firstTenth = juce::roundToInt (GetParam() / 10.0);
                ASSERT_EQ (rendered.getNumSamples(), defaults.getNumSamples());
                EXPECT_NE (std::memcmp (rendered.getReadPointer (0), defaults.getReadPointer (0), sizeof (float) * (size_t) firstTenth), 0);
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, Lv2Render, ::testing::Values (44100.0, 96000.0));

namespace
{
// A change of settings at a block boundary.
struct Change
{
    int frame;
    float strength;
    bool expanse;
};

// The VST3 plug-in hosted in this process, its settings changed between
// blocks as a host automates them, output aligned as quelor-render aligns it.
juce::AudioBuffer<float> automatedVst3 (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize, const std::vector<Change>& changes)
{
    juce::String error;
    auto plugin = host::loadVst3 (juce::File (QUELOR_VST3_BUNDLE), sampleRate, blockSize, 2, error);
    EXPECT_NE (plugin.instance, nullptr) << error;
    if (plugin.instance == nullptr)
        return {};
    auto* strength = host::parameterNamed (*plugin.instance, "Strength");
    auto* expanse = host::parameterNamed (*plugin.instance, "Expanse");
    const int latency = plugin.instance->getLatencySamples();
    const int frames = input.getNumSamples();
    juce::AudioBuffer<float> output (2, frames), block (2, blockSize);
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int start = 0; start < frames + latency; start += blockSize)
    {
        for (; next < changes.size() && changes[next].frame <= start; ++next)
        {
            strength->setValueNotifyingHost (changes[next].strength / 100.0f);
            expanse->setValueNotifyingHost (changes[next].expanse ? 1.0f : 0.0f);
        }
        const int length = std::min (blockSize, frames + latency - start);
        block.setSize (2, length, false, false, true);
        block.clear();
        for (int channel = 0; channel < 2; ++channel)
            if (start < frames)
                block.copyFrom (channel, 0, input, channel, start, std::min (length, frames - start));
        plugin.instance->processBlock (block, midi);
        for (int i = std::max (0, latency - start); i < length && start + i - latency < frames; ++i)
            for (int channel = 0; channel < 2; ++channel)
                output.setSample (channel, start + i - latency, block.getSample (channel, i));
    }
    return output;
}
}

TEST (Lv2Automation, SettingsChangedBetweenBlocksGiveTheVst3sOutputBitForBit)
{
    const TemporaryFolder folder { "quelor-lv2-automation" };
    const double rate = 48000.0;
    const auto input = lv2files::writeProgramme (folder.folder, rate, 2.0);
    for (const int block : { 64, 480 })
    {
        SCOPED_TRACE ("blocks of " + juce::String (block));
        // Frames on block boundaries, so that both hosts apply them at the same block.
        const std::vector<Change> changes = { { 0, 20.0f, false }, { block * 150, 90.0f, true }, { block * 400, 55.0f, false }, { block * 1200, 100.0f, true } };
        juce::StringArray arguments { "--block", juce::String (block) };
        for (const auto& change : changes)
        {
            const auto at = juce::String (change.frame) + ":";
            arguments.addArray ({ "--at", at + "strength=" + juce::String (change.strength), "--at", at + "expanse=" + juce::String (change.expanse ? 1 : 0) });
        }
        const auto lv2 = folder.folder.getChildFile ("automated.wav");
        lv2files::renderLv2 (input, lv2, arguments);
        const auto fromLv2 = lv2files::samplesOf (lv2);
        const auto fromVst3 = automatedVst3 (lv2files::samplesOf (input), rate, block, changes);
        ASSERT_EQ (fromLv2.getNumSamples(), fromVst3.getNumSamples());
        ASSERT_GT (fromLv2.getNumSamples(), 0);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (std::memcmp (fromLv2.getReadPointer (channel), fromVst3.getReadPointer (channel), sizeof (float) * (size_t) fromLv2.getNumSamples()), 0) << "channel " << channel;

        // The changes took effect: the same render held at the first setting differs after the first change.
        const auto held = folder.folder.getChildFile ("held.wav");
        lv2files::renderLv2 (input, held, { "--block", juce::String (block), "--set", "strength=20", "--set", "expanse=0" });
        const auto fromHeld = lv2files::samplesOf (held);
        const int before = block * 150;
        EXPECT_EQ (std::memcmp (fromLv2.getReadPointer (0), fromHeld.getReadPointer (0), sizeof (float) * (size_t) (before - 64)), 0);
        EXPECT_NE (std::memcmp (fromLv2.getReadPointer (0) + before, fromHeld.getReadPointer (0) + before, sizeof (float) * (size_t) (fromLv2.getNumSamples() - before)), 0);
    }
}
