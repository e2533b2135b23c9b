// The portable archive that scripts/package.sh wrote for this build: its
// members, its install script in a temporary home, and the script's refusals.
#include "AudioFiles.h"
#include "Commands.h"
#include "support/TemporaryFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Checks the portable archive through its tar listing and through what its install script does in
// throwaway home folders. The fixture extracts the archive before the test body runs, so each test
// has its own unpacked copy. Installing with the test's own rights or without them goes through
// one helper that builds the command and its environment. The tests judge exit codes, printed text
// and files on disk, so the order of installing, using and uninstalling matters.
const juce::String name = "quelor-" QUELOR_VERSION "-linux-x86_64";
const juce::File archive = juce::File (QUELOR_DIST_DIR).getChildFile (name + ".tar.gz");

class Archive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body, so no test works on a
        // folder that was never unpacked.
        ASSERT_TRUE (archive.existsAsFile()) << "scripts/package.sh has not written " << archive.getFullPathName();
        const auto unpacked = commands::run ({ "tar", "--extract", "--gzip", "--file", archive.getFullPathName(), "--directory", temporary.folder.getFullPathName() });
        ASSERT_EQ (unpacked.exitCode, 0) << unpacked.output;
        folder = temporary.folder.getChildFile (name);
        home = temporary.folder.getChildFile ("home");
        ASSERT_TRUE (home.createDirectory());
    }

    commands::Result install (const juce::StringArray& options, const juce::File& homeToUse) const
    {
        return runInstall ({}, options, homeToUse);
    }

    // Runs the install script as a user without the rights it needs: the
    // unprivileged "nobody" when the test runs as root, else the test's own user.
    commands::Result installWithoutRights (const juce::StringArray& options, const juce::File& homeToUse) const
    {
        // Root may write regardless of the mode bits, so a refusal can only be provoked as another
        // user. Clearing the groups also drops root's supplementary groups, which would otherwise
        // stay.
        const juce::StringArray asNobody { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
        return runInstall (geteuid() == 0 ? asNobody : juce::StringArray(), options, homeToUse);
    }

    // Puts the prefix before the shell, so that a command such as setpriv can drop rights and then
    // start it. With an empty prefix and the option --uninstall, the command is sh, the path of
    // install.sh, --uninstall.
    commands::Result runInstall (const juce::StringArray& prefix, const juce::StringArray& options, const juce::File& homeToUse) const
    {
        juce::StringArray command (prefix);
        command.addArray ({ "sh", folder.getChildFile ("install.sh").getFullPathName() });
        command.addArray (options);
        return commands::run (command, { "HOME=" + homeToUse.getFullPathName(), "PATH=/usr/bin:/bin" });
    }

    TemporaryFolder temporary { "quelor-package-test" };
    juce::File folder, home;
};

juce::File moduleOf (const juce::File& bundle)
{
    return bundle.getChildFile ("Contents/x86_64-linux/QUELOR.so");
}
}

TEST_F (Archive, MembersAreSortedOwnedByRootAndStampedWithTheReleaseTime)
{
    const auto listing = commands::run ({ "tar", "--list", "--verbose", "--gzip", "--file", archive.getFullPathName() }, { "TZ=UTC" });
    ASSERT_EQ (listing.exitCode, 0) << listing.output;

    // In the order tar stores them when it sorts each folder by name.
    const juce::String bundle = name + "/QUELOR.vst3/";
    const juce::String lv2Bundle = name + "/QUELOR.lv2/";
    // An array, not a map, since the position counts. The order is by byte value, capitals before
    // small letters: README.md comes before install.sh, and Resources before x86_64-linux.
    const std::pair<juce::String, juce::String> expected[] = {
        { name + "/", "drwxr-xr-x" },
        { name + "/COPYRIGHT", "-rw-r--r--" },
        { lv2Bundle, "drwxr-xr-x" },
        { lv2Bundle + "dsp.ttl", "-rw-r--r--" },
        { lv2Bundle + "libQUELOR.so", "-rw-r--r--" },
        { lv2Bundle + "manifest.ttl", "-rw-r--r--" },
        { lv2Bundle + "ui.ttl", "-rw-r--r--" },
        { bundle, "drwxr-xr-x" },
        { bundle + "Contents/", "drwxr-xr-x" },
        { bundle + "Contents/Resources/", "drwxr-xr-x" },
        { bundle + "Contents/Resources/moduleinfo.json", "-rw-r--r--" },
        { bundle + "Contents/x86_64-linux/", "drwxr-xr-x" },
        { bundle + "Contents/x86_64-linux/QUELOR.so", "-rw-r--r--" },
        { name + "/README.md", "-rw-r--r--" },
        { name + "/install.sh", "-rwxr-xr-x" },
        { name + "/quelor-render", "-rwxr-xr-x" },
        { name + "/quelor-render.1", "-rw-r--r--" },
    };

    const auto releaseTime = commands::listedTime (commands::releaseTime());
    const auto lines = commands::linesOf (listing.output);
    // Fatal, because the loop uses the line's index in the expected table: an extra line would
    // read past its end.
    ASSERT_EQ (lines.size(), (int) std::size (expected)) << listing.output;
    for (int i = 0; i < lines.size(); ++i)
    {
        // drwxr-xr-x 0/0    0 2026-12-16 23:40 quelor-1.0.0-linux-x86_64/
        auto words = juce::StringArray::fromTokens (lines[i], " ", {});
        // tar pads the size column, so the four spaces in the example line leave three empty
        // tokens. Without them six words remain: mode, owner, size, date, time and path.
        words.removeEmptyStrings();
        ASSERT_EQ (words.size(), 6) << lines[i];
        SCOPED_TRACE (words[5]);
        EXPECT_EQ (words[5], expected[i].first);
        EXPECT_EQ (words[0], expected[i].second);
        // GNU tar lists names where the header stores them, so the bare numbers also show that no
        // user or group name went into the archive.
        EXPECT_EQ (words[1], "0/0");
        EXPECT_EQ (words[3] + " " + words[4], releaseTime);
    }
}

TEST_F (Archive, InstallScriptPutsThePlugInWhereHostsLookAndTheToolFindsIt)
{
    for (int run = 0; run < 2; ++run) // installing over an installation works too
    {
        const auto installed = install ({}, home);
        ASSERT_EQ (installed.exitCode, 0) << installed.output;
    }
    const auto bundle = home.getChildFile (".vst3/QUELOR.vst3");
    const auto tool = home.getChildFile (".local/bin/quelor-render");
    ASSERT_TRUE (moduleOf (bundle).existsAsFile());
    EXPECT_TRUE (moduleOf (bundle).hasIdenticalContentTo (moduleOf (folder.getChildFile ("QUELOR.vst3"))));
    EXPECT_TRUE (tool.hasIdenticalContentTo (folder.getChildFile ("quelor-render")));
    // The comparison above looks at the bytes alone; the tool must also be executable, as it is
    // started below.
    EXPECT_EQ (access (tool.getFullPathName().toRawUTF8(), X_OK), 0);
    EXPECT_TRUE (home.getChildFile (".local/share/man/man1/quelor-render.1").existsAsFile());
    EXPECT_FALSE (home.getChildFile (".vst3/QUELOR.vst3.new").exists());
    const auto lv2Bundle = home.getChildFile (".lv2/QUELOR.lv2");
    for (const auto* file : { "libQUELOR.so", "manifest.ttl", "dsp.ttl", "ui.ttl" })
        EXPECT_TRUE (lv2Bundle.getChildFile (file).hasIdenticalContentTo (folder.getChildFile ("QUELOR.lv2").getChildFile (file))) << file;
    EXPECT_FALSE (home.getChildFile (".lv2/QUELOR.lv2.new").exists());

    // Runs the separate host test program on the installed copy, chosen through the environment
    // variable, with five minutes instead of the default two.
    const auto hostChecks = commands::run ({ QUELOR_HOST_TESTS }, { "QUELOR_TEST_BUNDLE=" + bundle.getFullPathName() }, 300000);
    EXPECT_EQ (hostChecks.exitCode, 0) << hostChecks.output;
    EXPECT_TRUE (hostChecks.output.contains ("[  PASSED  ]")) << hostChecks.output;

    // The installed tool, given no --plugin, loads the bundle from the user's folder.
    const auto input = temporary.folder.getChildFile ("in.wav");
    const auto output = temporary.folder.getChildFile ("out.wav");
    const auto noise = testsignals::noise (1, 4800, 8);
    juce::String error;
    ASSERT_TRUE (writeAudioFileSafely (input, { noise, 44100.0 }, 32, error)) << error;
    const auto rendered = commands::run ({ tool.getFullPathName(), input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32" },
                                         { "HOME=" + home.getFullPathName() });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    const auto result = readAudioFile (output, error);
    ASSERT_TRUE (result.has_value()) << error;
    // The limit needs 32-bit files: a 16-bit one steps by 1/32768, about 3e-5, thirty times as
    // much. Strength 0 makes the input itself the reference.
    EXPECT_LE (testsignals::maxDelayedDifference (noise, result->samples, 0, 0), 1e-6f);

    // Removing it again leaves none of its files.
    const auto removed = install ({ "--uninstall" }, home);
    ASSERT_EQ (removed.exitCode, 0) << removed.output;
    EXPECT_FALSE (bundle.exists());
    EXPECT_FALSE (lv2Bundle.exists());
    EXPECT_FALSE (tool.exists());
    EXPECT_FALSE (home.getChildFile (".local/share/man/man1/quelor-render.1").exists());
}

TEST_F (Archive, InstallScriptRefusesClearlyWhereItLacksRightsAndCopiesNothing)
{
    // A home folder its user may not write to (owned by root, or made read-only).
    const auto lockedHome = temporary.folder.getChildFile ("locked");
    ASSERT_TRUE (lockedHome.createDirectory());
    // Mode 0555 allows reading and entering but not writing. It stops the owner when a normal user
    // runs the test, and the script's other user when root does.
    ASSERT_EQ (chmod (lockedHome.getFullPathName().toRawUTF8(), 0555), 0);
    // The test machine may have the plug-in installed for real, so the system folders are compared
    // before and after instead of being expected empty.
    const bool systemAlreadyThere = juce::File ("/usr/lib/vst3/QUELOR.vst3").exists();
    const bool systemLv2AlreadyThere = juce::File ("/usr/lib/lv2/QUELOR.lv2").exists();
    // A home its user may write to, but not its LV2 folder: nothing goes into the VST3 folder either.
    const auto lv2Locked = temporary.folder.getChildFile ("lv2-locked");
    ASSERT_TRUE (lv2Locked.getChildFile (".lv2").createDirectory());
    // When root runs the test it owns this folder, so only the open mode lets the other user
    // create .vst3 here. Its absence afterwards then shows that the script refused before copying
    // the VST3 bundle.
    ASSERT_EQ (chmod (lv2Locked.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (chmod (lv2Locked.getChildFile (".lv2").getFullPathName().toRawUTF8(), 0555), 0);

    struct Case
    {
        const char* what;
        juce::StringArray options;
        juce::File home;
        juce::String message;
    };
    const Case cases[] = {
        { "the system folder", { "--system" }, home, "no permission to write to /usr/lib/vst3; run it as root" },
        { "a home folder of someone else", {}, lockedHome, "no permission to write to " + lockedHome.getFullPathName() + "/.vst3" },
        { "an LV2 folder of someone else", {}, lv2Locked, "no permission to write to " + lv2Locked.getFullPathName() + "/.lv2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto refused = installWithoutRights (c.options, c.home);
        EXPECT_EQ (refused.exitCode, 1) << refused.output;
        EXPECT_TRUE (refused.output.startsWith ("install.sh: " + c.message)) << refused.output;
        // Standard error is part of the output, so a message from a tool the script calls would
        // show up as a second line.
        EXPECT_EQ (commands::linesOf (refused.output).size(), 1) << refused.output;
    }
    // The count passes over hidden names, hence the separate look for .vst3.
    EXPECT_EQ (lockedHome.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_FALSE (lockedHome.getChildFile (".vst3").exists());
    EXPECT_EQ (juce::File ("/usr/lib/vst3/QUELOR.vst3").exists(), systemAlreadyThere);
    EXPECT_EQ (juce::File ("/usr/lib/lv2/QUELOR.lv2").exists(), systemLv2AlreadyThere);
    EXPECT_FALSE (lv2Locked.getChildFile (".vst3").exists());
    EXPECT_FALSE (lv2Locked.getChildFile (".lv2/QUELOR.lv2").exists());

    const auto unknown = install ({ "--everywhere" }, home);
    EXPECT_EQ (unknown.exitCode, 2) << unknown.output;
    EXPECT_TRUE (unknown.output.startsWith ("install.sh: unknown option --everywhere")) << unknown.output;
    EXPECT_FALSE (home.getChildFile (".vst3").exists());
    // The write bits come back because a normal user cannot delete anything inside a folder
    // without them. From the cases on, the test uses EXPECT only, so a failed check does not skip
    // these lines.
    chmod (lockedHome.getFullPathName().toRawUTF8(), 0755);
    chmod (lv2Locked.getChildFile (".lv2").getFullPathName().toRawUTF8(), 0755);
}
