// The release's version is the build's project version: the packaging script
// names both files after it and refuses a changelog whose newest entry is
// another release's.
#include "Commands.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (PackageVersion, TheFilesAreNamedAfterTheBuildsProjectVersionAndTheChangelogMustAgree)
{
    const juce::File dist { QUELOR_DIST_DIR };
    const auto fields = commands::run ({ "dpkg-deb", "--field", dist.getChildFile ("quelor_" QUELOR_VERSION "_amd64.deb").getFullPathName(), "Version" });
    EXPECT_EQ (fields.exitCode, 0) << fields.output;
    EXPECT_EQ (fields.output.trim(), QUELOR_VERSION);

    // A build that says it is another release: the script stops before it
    // builds or writes anything.
    const TemporaryFolder build { "quelor-version-test" };
    ASSERT_TRUE (build.folder.getChildFile ("CMakeCache.txt").replaceWithText ("CMAKE_PROJECT_VERSION:STATIC=9.8.7\n", false, false, "\n"));
    const auto dist2 = build.folder.getChildFile ("dist");
    const auto packed = commands::run ({ QUELOR_PACKAGE_SCRIPT }, { "QUELOR_BUILD_DIR=" + build.folder.getFullPathName(), "QUELOR_DIST_DIR=" + dist2.getFullPathName() });
    EXPECT_NE (packed.exitCode, 0);
    EXPECT_TRUE (packed.output.contains ("9.8.7")) << packed.output;
    EXPECT_TRUE (packed.output.contains ("packaging/changelog")) << packed.output;
    EXPECT_FALSE (dist2.exists());

    // A build that names no version at all.
    ASSERT_TRUE (build.folder.getChildFile ("CMakeCache.txt").replaceWithText ("CMAKE_BUILD_TYPE:STRING=Release\n", false, false, "\n"));
    const auto unnamed = commands::run ({ QUELOR_PACKAGE_SCRIPT }, { "QUELOR_BUILD_DIR=" + build.folder.getFullPathName(), "QUELOR_DIST_DIR=" + dist2.getFullPathName() });
    EXPECT_NE (unnamed.exitCode, 0);
    EXPECT_TRUE (unnamed.output.contains ("no project version")) << unnamed.output;
    EXPECT_FALSE (dist2.exists());
}
