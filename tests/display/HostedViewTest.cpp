// The bundle's view as a host on a high-density screen opens it: the host
// passes its display scale through the VST3 content-scale interface and the
// view must then ask for that many more device pixels.
#include "host/PluginHost.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

TEST (HostedView, AsksForTheDevicePixelsOfEachDisplayScale)
{
    juce::String error;
    auto plugin = host::loadVst3 (juce::File (testbundle::bundlePath()), 48000.0, 256, 2, error);
    ASSERT_NE (plugin.instance, nullptr) << error;

    struct Case
    {
        float scale;
        int width, height;
    };
    // 427 x 320 window pixels; at 1.5 the half pixel across rounds up.
    for (const auto& c : { Case { 1.0f, 427, 320 }, Case { 1.5f, 641, 480 }, Case { 2.0f, 854, 640 }, Case { 1.0f, 427, 320 } })
    {
        SCOPED_TRACE (c.scale);
        std::unique_ptr<juce::AudioProcessorEditor> view (plugin.instance->createEditorIfNeeded());
        ASSERT_NE (view, nullptr);
        view->setScaleFactor (c.scale);
        EXPECT_EQ (view->getWidth(), c.width);
        EXPECT_EQ (view->getHeight(), c.height);
        plugin.instance->editorBeingDeleted (view.get());
    }
}
