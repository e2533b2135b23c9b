// The built bundle under the treatment a strict validator gives it: damaged
// state blocks and automation arriving between blocks, through the VST3 layer.
#include "host/PluginHost.h"
#include "support/TestBundle.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
const juce::File bundle { testbundle::bundlePath() };

// getValue() gives the normalised value from 0 to 1, whatever units a parameter shows, so one
// range check fits them all. The list keeps the processor's parameter order, and two lists can be
// compared element by element.
std::vector<float> valuesOf (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

bool processesFinitely (juce::AudioProcessor& processor, int blockSize, juce::int64 seed)
{
    auto buffer = testsignals::noise (2, blockSize, seed);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        if (! std::isfinite (buffer.getMagnitude (ch, 0, blockSize)))
            return false;
    return true;
}
}

TEST (Vst3Abuse, DamagedStateBlocksKeepParametersInRangeAndTheAudioFinite)
{
    juce::String error;
    auto plugin = host::loadVst3 (bundle, 48000.0, 128, 2, error);
    ASSERT_NE (plugin.instance, nullptr) << error;
    auto& instance = *plugin.instance;
    // 0.25 is not the default Strength, which is 0.4, so the saved state can be told from that of
    // a fresh instance. It has to be set before the state is taken.
    instance.getParameters()[0]->setValueNotifyingHost (0.25f);
    juce::MemoryBlock valid;
    instance.getStateInformation (valid);
    const auto before = valuesOf (instance);

    // The fixed seed repeats the same damage on each run, so the iteration number printed on
    // failure is enough to reproduce it.
    juce::Random random (77);
    for (int iteration = 0; iteration < 600; ++iteration)
    {
        auto block = valid;
        // Three kinds of damage take turns. The first cuts the block short: nextInt excludes its
        // limit, so the new length runs from 0 to one byte less than the whole. The second flips
        // four single bits, and the third keeps the length but randomises the bytes.
        if (iteration % 3 == 0)
            block.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (valid.getSize()))));
        else if (iteration % 3 == 1)
            for (int flips = 0; flips < 4; ++flips)
                block[static_cast<size_t> (random.nextInt (static_cast<int> (block.getSize())))] ^= static_cast<char> (1 << random.nextInt (8));
        else
            for (size_t i = 0; i < block.getSize(); ++i)
                block[i] = static_cast<char> (random.nextInt (256));

        instance.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        for (const auto value : valuesOf (instance))
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << iteration;
        // Audio runs while the damaged state is still loaded. Iterations 0, 20 and 40 leave
        // remainders 0, 2 and 1 when divided by 3, so all three kinds of damage are heard.
        if (iteration % 20 == 0)
        {
            ASSERT_TRUE (processesFinitely (instance, 128, iteration));
        }
        // Put the known state back, so the next damaged block is judged alone.
        instance.setStateInformation (valid.getData(), static_cast<int> (valid.getSize()));
    }
    EXPECT_EQ (valuesOf (instance), before);
}

TEST (Vst3Abuse, AutomationBetweenBlocksReachesTheSound)
{
    constexpr int blockSize = 480;
    juce::String error;
    auto plugin = host::loadVst3 (bundle, 48000.0, blockSize, 2, error);
    ASSERT_NE (plugin.instance, nullptr) << error;
    auto& instance = *plugin.instance;
    auto* strength = instance.getParameters()[0];
    auto* expanse = instance.getParameters()[1];

    // A bass note: at Strength 0 it passes unchanged, at 100 the sub joins it.
    juce::AudioBuffer<float> bass (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    const auto nextBlock = [&]
    {
        // The phase lives outside the lambda because a 480-sample block holds 0.6 of a 60 Hz
        // cycle; starting again at zero would put a jump at each block edge.
        for (int i = 0; i < blockSize; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 60.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                bass.setSample (ch, i, static_cast<float> (0.5 * std::sin (phase)));
    };

    float quietDifference = 0.0f, loudDifference = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        strength->setValueNotifyingHost (block < 100 ? 0.0f : 1.0f);
        // Expanse flips every 25 blocks, so both of its positions occur while Strength is 0 and
        // again while it is 1.
        expanse->setValueNotifyingHost (block % 50 < 25 ? 0.0f : 1.0f);
        nextBlock();
        juce::AudioBuffer<float> original;
        original.makeCopyOf (bass);
        instance.processBlock (bass, midi);

        float difference = 0.0f;
        // Output sample i is compared with input sample i - 48, the latency at 48 kHz. The first
        // 48 outputs belong to the previous block's input, which this copy no longer holds.
        for (int i = 48; i < blockSize; ++i)
            difference = std::max (difference, std::abs (bass.getSample (0, i) - original.getSample (0, i - 48)));
        // Blocks last 10 ms. Skipping up to block 20, and up to 150 after the change at 100, keeps
        // the transitions out of both measurements.
        if (block > 20 && block < 100)
            quietDifference = std::max (quietDifference, difference);
        if (block > 150)
            loudDifference = std::max (loudDifference, difference);
    }
    EXPECT_EQ (quietDifference, 0.0f);
    EXPECT_GT (loudDifference, 0.1f);
}
