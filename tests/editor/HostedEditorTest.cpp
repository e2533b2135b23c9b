// The built QUELOR.vst3 asked for its view through the VST3 interfaces, as a DAW does.
#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <array>

TEST (HostedEditor, ViewsOpenCloseAndOpenAgainAtTheirFixedSize)
{
    // Two inserts of the plug-in: their windows open together (the module's
    // editors share their pictures), close, and open again from what the
    // module kept.
    std::array<host::LoadedPlugin, 2> plugins;

    for (auto& plugin : plugins)
    {
        juce::String error;
        plugin = host::loadVst3 (juce::File (QUELOR_VST3_BUNDLE), 48000.0, 256, 2, error);
        ASSERT_NE (plugin.instance, nullptr) << error;
        ASSERT_TRUE (plugin.instance->hasEditor());
    }

    for (int opening = 0; opening < 3; ++opening)
    {
        std::array<std::unique_ptr<juce::AudioProcessorEditor>, 2> views;

        for (size_t i = 0; i < views.size(); ++i)
        {
            views[i].reset (plugins[i].instance->createEditorIfNeeded());
            ASSERT_NE (views[i], nullptr) << "opening " << opening << ", insert " << i;
            EXPECT_EQ (views[i]->getWidth(), 427);
            EXPECT_EQ (views[i]->getHeight(), 320);
        }

        for (size_t i = 0; i < views.size(); ++i)
        {
            plugins[i].instance->editorBeingDeleted (views[i].get());
            views[i].reset();
        }
    }
}
