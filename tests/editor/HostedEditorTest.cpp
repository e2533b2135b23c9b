// The built QUELOR.vst3 asked for its view through the VST3 interfaces, as a DAW does.
#include "host/PluginHost.h"

#include <gtest/gtest.h>

TEST (HostedEditor, TheBundleOpensThePanelEditorAtItsFixedSize)
{
    juce::String error;
    auto plugin = host::loadVst3 (juce::File (QUELOR_VST3_BUNDLE), 48000.0, 256, 2, error);
    ASSERT_NE (plugin.instance, nullptr) << error;
    ASSERT_TRUE (plugin.instance->hasEditor());

    for (int i = 0; i < 2; ++i) // opening, closing and opening again
    {
        std::unique_ptr<juce::AudioProcessorEditor> view (plugin.instance->createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getWidth(), 427);
        EXPECT_EQ (view->getHeight(), 320);
        plugin.instance->editorBeingDeleted (view.get());
    }
}
