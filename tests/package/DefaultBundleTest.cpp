// Where quelor-render finds QUELOR.vst3 when no --plugin is given: in the
// build tree, in an unpacked archive, in the user's folder, and where the
// Debian package and the archive's install script put it.
#include "DefaultBundle.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
class BundleLookup : public ::testing::Test
{
protected:
    // A bundle is a folder; makes one at this path below the root.
    juce::File bundleAt (const juce::String& path) const
    {
        const auto bundle = root.getChildFile (path);
        EXPECT_TRUE (bundle.getChildFile ("Contents").createDirectory());
        return bundle;
    }

    TemporaryFolder scratch { "quelor-lookup" };
    const juce::File root = scratch.folder;
};
}

TEST_F (BundleLookup, TheFirstPlaceThatHoldsABundleWinsInTheDocumentedOrder)
{
    const auto tool = root.getChildFile ("usr/bin/quelor-render");
    const auto home = root.getChildFile ("home");
    const juce::Array<juce::File> system { root.getChildFile ("system-one"), root.getChildFile ("system-two") };

    // Each step adds a bundle at a place earlier in the order than the last.
    struct Step
    {
        const char* place;
        const char* bundle;
    };
    const Step steps[] = {
        { "the second system folder", "system-two/QUELOR.vst3" },
        { "the first system folder", "system-one/QUELOR.vst3" },
        { "the tool's prefix", "usr/lib/vst3/QUELOR.vst3" },
        { "the user's folder", "home/.vst3/QUELOR.vst3" },
        { "beside the tool", "usr/bin/QUELOR.vst3" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.place);
        const auto bundle = bundleAt (step.bundle);
        EXPECT_EQ (defaultBundle (tool, home, system), bundle);
    }
}

TEST_F (BundleLookup, WithoutAnyBundleTheUsersFolderIsNamed)
{
    const auto tool = root.getChildFile ("opt/quelor/quelor-render");
    const auto home = root.getChildFile ("home");
    // A plain file of the bundle's name is not a bundle.
    ASSERT_TRUE (root.getChildFile ("opt/quelor/QUELOR.vst3").create());
    EXPECT_EQ (defaultBundle (tool, home, { root.getChildFile ("nowhere") }), home.getChildFile (".vst3/QUELOR.vst3"));
}

TEST_F (BundleLookup, TheBuiltToolFindsTheBundleBuiltBesideItFirst)
{
    const auto home = root.getChildFile ("home");
    bundleAt ("home/.vst3/QUELOR.vst3");
    EXPECT_EQ (defaultBundle (juce::File (QUELOR_RENDER_EXECUTABLE), home, {}), juce::File (QUELOR_VST3_BUNDLE));
}
