// A host that stops processing (IAudioProcessor::setProcessing (false)) and
// starts again, often at another place in the song, must hear what a freshly
// loaded plug-in gives there: nothing of the old place's delayed audio, sub
// or tone tails, so that two exports of the same range are the same whatever
// was played in between.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include "host/PluginHost.h"
#include "support/ProgramSignal.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

host::LoadedPlugin loadAt (float strength, bool expanse)
{
    juce::String error;
    auto plugin = host::loadVst3 (juce::File (testbundle::bundlePath()), sampleRate, blockSize, 2, error);
    EXPECT_NE (plugin.instance, nullptr) << error;
    if (plugin.instance != nullptr)
    {
        host::parameterNamed (*plugin.instance, "Strength")->setValueNotifyingHost (strength / 100.0f);
        host::parameterNamed (*plugin.instance, "Expanse")->setValueNotifyingHost (expanse ? 1.0f : 0.0f);
    }
    return plugin;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, double seconds, std::uint32_t seed)
{
    const ProgramSignal signal (sampleRate, static_cast<int> (seconds * sampleRate), seed);
    juce::AudioBuffer<float> buffer (2, static_cast<int> (signal.left.size()));
    buffer.copyFrom (0, 0, signal.left.data(), buffer.getNumSamples());
    buffer.copyFrom (1, 0, signal.right.data(), buffer.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, std::min (blockSize, buffer.getNumSamples() - start));
        instance.processBlock (block, midi);
    }
    return buffer;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < 2; ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

// Switches processing off and on again through the plug-in's own VST3 audio
// processor interface, as a host's transport does.
void stopAndStartProcessing (juce::AudioPluginInstance& instance)
{
    struct ComponentOf final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)), Steinberg::kResultOk);
    EXPECT_EQ (processor->setProcessing (false), Steinberg::kResultOk);
    EXPECT_EQ (processor->setProcessing (true), Steinberg::kResultOk);
    processor->release();
}
}

TEST (Vst3Restart, StoppingAndStartingProcessingGivesWhatAFreshInstanceGives)
{
    for (const bool expanse : { false, true })
    {
        SCOPED_TRACE (expanse ? "Expanse on" : "Expanse off");
        auto played = loadAt (100.0f, expanse);
        auto carriedOn = loadAt (100.0f, expanse);
        auto fresh = loadAt (100.0f, expanse);
        ASSERT_TRUE (played.instance != nullptr && carriedOn.instance != nullptr && fresh.instance != nullptr);

        // The old place: bass and kicks, cut off 10 ms after a kick.
        render (*played.instance, 0.51, 2);
        render (*carriedOn.instance, 0.51, 2);
        stopAndStartProcessing (*played.instance);

        const auto expected = render (*fresh.instance, 0.3, 8);
        EXPECT_TRUE (sameSamples (render (*played.instance, 0.3, 8), expected));
        EXPECT_FALSE (sameSamples (render (*carriedOn.instance, 0.3, 8), expected)) << "nothing to clear";
    }
}
