// LV2 state saved and restored through lilv: the state names the same
// settings and a fresh instance restored from it sounds as the one saved.
#include "Lv2Files.h"

#include "support/ProcessorHarness.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// The processor's own state block, as the plug-in stores it in the LV2 state.
juce::MemoryBlock processorStateIn (const juce::String& turtle)
{
    const auto text = turtle.fromFirstOccurrenceOf (QUELOR_LV2_URI ":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    EXPECT_TRUE (text.isNotEmpty()) << turtle;
    EXPECT_TRUE (block.fromBase64Encoding (text)) << turtle;
    return block;
}
}

TEST (Lv2State, ARestoredStateHasTheSavedSettingsAndSoundsTheSame)
{
    const TemporaryFolder folder { "quelor-lv2-state" };
    const auto input = lv2files::writeProgramme (folder.folder, 48000.0, 2.0);
    struct Case
    {
        float strength;
        bool expanse;
    };
    for (const auto& [strength, expanse] : { Case { 70.0f, true }, Case { 12.5f, false } })
    {
        SCOPED_TRACE ("strength " + juce::String (strength) + (expanse ? ", expanse on" : ", expanse off"));
        const auto saved = folder.folder.getChildFile ("saved.wav");
        const auto restored = folder.folder.getChildFile ("restored.wav");
        const auto vst3 = folder.folder.getChildFile ("vst3.wav");
        const auto state = folder.folder.getChildFile ("state.ttl");
        lv2files::renderLv2 (input, saved, { "--set", "strength=" + juce::String (strength), "--set", juce::String ("expanse=") + (expanse ? "1" : "0"), "--save-state", state.getFullPathName() });
        lv2files::renderLv2 (input, restored, { "--restore-state", state.getFullPathName() });
        lv2files::renderVst3 (input, vst3, { "--strength", juce::String (strength), "--expanse", expanse ? "on" : "off" });
        EXPECT_TRUE (lv2files::sameAudio (restored, saved));
        EXPECT_TRUE (lv2files::sameAudio (restored, vst3));

        // The processor reads the same settings from the saved block.
        const auto block = processorStateIn (state.loadFileAsString());
        ProcessorHarness harness;
        harness.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_FLOAT_EQ (harness.get (parameterIds::strength), strength);
        EXPECT_FLOAT_EQ (harness.get (parameterIds::expanse), expanse ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (harness.get (parameterIds::bypass), 0.0f);
    }
}
