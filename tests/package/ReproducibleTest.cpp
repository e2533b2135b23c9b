// Packing the same build again gives the same bytes: what a user downloads
// can be checked against a rebuild from the same commit.
#include "Commands.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST (Packaging, ASecondRunOfTheScriptGivesByteIdenticalFiles)
{
    const juce::File dist { QUELOR_DIST_DIR };
    const TemporaryFolder again { "quelor-package-test" };
    // Later, and with a umask that would hide files from others: neither may show.
    const auto packed = commands::run ({ "sh", "-c", "umask 077 && exec \"$0\"", QUELOR_PACKAGE_SCRIPT }, { "QUELOR_BUILD_DIR=" QUELOR_BUILD_DIR, "QUELOR_DIST_DIR=" + again.folder.getFullPathName() }, 600000);
    ASSERT_EQ (packed.exitCode, 0) << packed.output;

    for (const auto* file : { "quelor_" QUELOR_VERSION "_amd64.deb", "quelor-" QUELOR_VERSION "-linux-x86_64.tar.gz" })
    {
        SCOPED_TRACE (file);
        ASSERT_TRUE (dist.getChildFile (file).existsAsFile());
        EXPECT_GT (dist.getChildFile (file).getSize(), 1000000);
        EXPECT_TRUE (again.folder.getChildFile (file).hasIdenticalContentTo (dist.getChildFile (file)));
    }
    EXPECT_EQ (again.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}
