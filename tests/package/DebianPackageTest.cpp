// The Debian package that scripts/package.sh wrote for this build, looked at
// as dpkg and a producer's machine see it.
#include "AudioFiles.h"
#include "Commands.h"
#include "support/TemporaryFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace
{
// Looks at the Debian package in two ways: through the listing and control fields that dpkg-deb
// prints, and through the files themselves, unpacked below a temporary root without installing
// them. The helpers turn the output of dpkg-deb and readelf, or the raw bytes of a binary, into
// maps and lists that the tests compare with fixed tables or with each other. Other tests start
// the packaged tool and hand the unpacked bundles to separate test programs. The dependency check
// also needs the declared packages installed on the machine that runs it.
const juce::File dist { QUELOR_DIST_DIR };
const juce::File deb = dist.getChildFile ("quelor_" QUELOR_VERSION "_amd64.deb");
constexpr auto moduleInBundle = "Contents/x86_64-linux/QUELOR.so";
constexpr auto lv2Module = "usr/lib/lv2/QUELOR.lv2/libQUELOR.so";

// One member as dpkg-deb --contents lists it.
struct Member
{
    juce::String mode, owner, time;
};

// Keys the entries by path as listed, with ./ in front and a slash after a folder. TZ=UTC makes
// the times agree with the release time, which is given in UTC.
std::map<juce::String, Member> membersOf (const juce::File& package)
{
    const auto listing = commands::run ({ "dpkg-deb", "--contents", package.getFullPathName() }, { "TZ=UTC" });
    // EXPECT, since GoogleTest's ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failure the caller gets what could be read.
    EXPECT_EQ (listing.exitCode, 0) << listing.output;
    std::map<juce::String, Member> members;
    for (const auto& line : commands::linesOf (listing.output))
    {
        // -rw-r--r-- root/root   1234 2026-12-16 23:40 ./usr/share/doc/quelor/copyright
        const auto fields = juce::StringArray::fromTokens (line, " ", {});
        juce::StringArray words;
        for (const auto& field : fields)
            if (field.isNotEmpty())
                words.add (field);
        // Six words are mode, owner, size, date, time and path. A symbolic link is listed as path
        // -> target, which makes eight words, and so is reported rather than stored.
        if (words.size() == 6)
            members[words[5]] = { words[0], words[1], words[3] + " " + words[4] };
        else
            ADD_FAILURE() << "unexpected listing line: " << line;
    }
    return members;
}

// Lists the libraries the binary itself links, not those that these need in turn. From a line
// ending in "Shared library: [libc.so.6]" it takes libc.so.6.
juce::StringArray neededLibraries (const juce::File& binary)
{
    const auto dynamic = commands::run ({ "readelf", "--dynamic", "--wide", binary.getFullPathName() });
    EXPECT_EQ (dynamic.exitCode, 0) << dynamic.output;
    juce::StringArray needed;
    for (const auto& line : commands::linesOf (dynamic.output))
        if (line.contains ("(NEEDED)"))
            needed.add (line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false));
    return needed;
}

// The shared objects a binary names in its strings: the linked ones and those
// the framework opens itself at run time (its X libraries), which no NEEDED
// entry shows.
juce::StringArray librariesNamedIn (const juce::File& binary)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (binary.loadFileAsData (bytes));
    const std::string content (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // At least one number must follow .so: libX11.so.6 and libstdc++.so.6 match, while the
    // module's own libQUELOR.so does not.
    const std::regex soname ("lib[A-Za-z0-9_+-]+\\.so(\\.[0-9]+)+");
    juce::StringArray names;
    for (size_t start = 0; start < content.size();)
    {
        // Cuts the content at its zero bytes. After the last one, find returns npos, the largest
        // size_t, so the minimum ends the piece at the end of the content; the next start lies
        // beyond that and ends the loop.
        const auto end = std::min (content.find ('\0', start), content.size());
        // The length is tested first, so long stretches never reach std::regex, whose matcher in
        // common standard libraries recurses deeper with longer input and can exhaust the stack.
        // The whole piece must match; a library name inside a sentence does not count.
        if (end - start < 64 && std::regex_match (content.begin() + (long) start, content.begin() + (long) end, soname))
            names.addIfNotAlreadyThere (content.substr (start, end - start));
        start = end + 1;
    }
    return names;
}

// The package names of a Depends line, every alternative included.
juce::StringArray packagesNamedIn (const juce::String& depends)
{
    juce::StringArray names;
    // For "liba (>= 2), libb:any | libc" the result is liba, libb and libc: the version in
    // brackets goes first, then the architecture after the colon, then the spaces.
    for (const auto& entry : juce::StringArray::fromTokens (depends, ",|", {}))
        names.add (entry.upToFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (":", false, false).trim());
    names.removeEmptyStrings();
    return names;
}

// GoogleTest makes a new object for each test, so no two tests share an unpacked copy. A missing
// package fails in SetUp, and the test body does not run.
class DebianPackage : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (deb.existsAsFile()) << "scripts/package.sh has not written " << deb.getFullPathName(); }

    // The package unpacked as dpkg would install it, below a temporary root.
    juce::File extract() const
    {
        const auto root = temporary.folder.getChildFile ("root");
        // --extract only writes the files: no maintainer script runs and nothing is registered
        // with dpkg.
        const auto result = commands::run ({ "dpkg-deb", "--extract", deb.getFullPathName(), root.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return root;
    }

    TemporaryFolder temporary { "quelor-package-test" };
};
}

// Compares both ways: the first loop finds members that are not expected or differ in mode, owner
// or time, the second finds expected ones that are missing.
TEST_F (DebianPackage, InstallsExactlyTheExpectedFilesOwnedByRootAtTheReleaseTime)
{
    const auto bundle = juce::String ("./usr/lib/vst3/QUELOR.vst3/");
    const auto lv2Bundle = juce::String ("./usr/lib/lv2/QUELOR.lv2/");
    const std::map<juce::String, juce::String> expected {
        { "./", "drwxr-xr-x" },
        { "./usr/", "drwxr-xr-x" },
        { "./usr/bin/", "drwxr-xr-x" },
        { "./usr/bin/quelor-render", "-rwxr-xr-x" },
        { "./usr/lib/", "drwxr-xr-x" },
        { "./usr/lib/lv2/", "drwxr-xr-x" },
        { lv2Bundle, "drwxr-xr-x" },
        { lv2Bundle + "dsp.ttl", "-rw-r--r--" },
        { lv2Bundle + "libQUELOR.so", "-rw-r--r--" },
        { lv2Bundle + "manifest.ttl", "-rw-r--r--" },
        { lv2Bundle + "ui.ttl", "-rw-r--r--" },
        { "./usr/lib/vst3/", "drwxr-xr-x" },
        { bundle, "drwxr-xr-x" },
        { bundle + "Contents/", "drwxr-xr-x" },
        { bundle + "Contents/Resources/", "drwxr-xr-x" },
        { bundle + "Contents/Resources/moduleinfo.json", "-rw-r--r--" },
        { bundle + "Contents/x86_64-linux/", "drwxr-xr-x" },
        { bundle + moduleInBundle, "-rw-r--r--" },
        { "./usr/share/", "drwxr-xr-x" },
        { "./usr/share/doc/", "drwxr-xr-x" },
        { "./usr/share/doc/quelor/", "drwxr-xr-x" },
        { "./usr/share/doc/quelor/README.md.gz", "-rw-r--r--" },
        { "./usr/share/doc/quelor/changelog.gz", "-rw-r--r--" },
        { "./usr/share/doc/quelor/copyright", "-rw-r--r--" },
        { "./usr/share/man/", "drwxr-xr-x" },
        { "./usr/share/man/man1/", "drwxr-xr-x" },
        { "./usr/share/man/man1/quelor-render.1.gz", "-rw-r--r--" },
    };

    const auto releaseTime = commands::listedTime (commands::releaseTime());
    const auto members = membersOf (deb);
    for (const auto& [path, member] : members)
    {
        SCOPED_TRACE (path);
        EXPECT_EQ (expected.count (path), 1u) << "not expected in the package";
        // at() throws on an unknown path, which would end the test before the remaining members
        // are looked at.
        if (expected.count (path) == 1)
        {
            EXPECT_EQ (member.mode, expected.at (path));
        }
        EXPECT_EQ (member.owner, "root/root");
        EXPECT_EQ (member.time, releaseTime);
    }
    for (const auto& [path, mode] : expected)
        EXPECT_EQ (members.count (path), 1u) << path << " is missing";
}

TEST_F (DebianPackage, DependsCoversEveryLibraryTheBinariesNeed)
{
    const auto fields = commands::run ({ "dpkg-deb", "--field", deb.getFullPathName(), "Package", "Version", "Architecture", "Depends", "Recommends" });
    ASSERT_EQ (fields.exitCode, 0) << fields.output;
    const auto lines = commands::linesOf (fields.output);
    // A field the package lacks is not printed, so the count catches it before the lines are used
    // by number.
    ASSERT_EQ (lines.size(), 5) << fields.output;
    EXPECT_EQ (lines[0], "Package: quelor");
    EXPECT_EQ (lines[1], "Version: " QUELOR_VERSION);
    EXPECT_EQ (lines[2], "Architecture: amd64");
    ASSERT_TRUE (lines[3].startsWith ("Depends: ") && lines[4].startsWith ("Recommends: ")) << fields.output;

    // The shared objects that the declared packages bring, as this machine has them installed.
    const auto providedBy = [] (const juce::String& field)
    {
        std::set<juce::String> provided;
        for (const auto& package : packagesNamedIn (field.fromFirstOccurrenceOf (": ", false, false)))
        {
            EXPECT_FALSE (package.endsWith ("-dev")) << package;
            // Works only for installed packages: dpkg fails on one it does not know, and as
            // packagesNamedIn keeps every alternative, each of them has to be there.
            const auto files = commands::run ({ "dpkg", "--listfiles", package });
            EXPECT_EQ (files.exitCode, 0) << package << ": " << files.output;
            for (const auto& file : commands::linesOf (files.output))
                provided.insert (file.fromLastOccurrenceOf ("/", false, false));
        }
        return provided;
    };
    const auto depended = providedBy (lines[3]);
    auto recommended = providedBy (lines[4]);
    recommended.insert (depended.begin(), depended.end());

    const auto root = extract();
    const auto module = root.getChildFile ("usr/lib/vst3/QUELOR.vst3").getChildFile (moduleInBundle);
    for (const auto& binary : { module, root.getChildFile (lv2Module), root.getChildFile ("usr/bin/quelor-render") })
    {
        SCOPED_TRACE (binary.getFileName());
        const auto needed = neededLibraries (binary);
        // Without this, readelf output that yields no names would pass the loop below unchecked.
        EXPECT_FALSE (needed.isEmpty());
        // The dynamic loader refuses a program or module when a linked library is missing, so a
        // recommended package is not enough here.
        for (const auto& library : needed)
            EXPECT_EQ (depended.count (library), 1u) << library << " is linked but no package of \"" << lines[3] << "\" brings it";
        // Opened by name at run time: the editor cannot open without X11, the rest only add to it.
        // A library's symbol version ("libsndfile.so.1.0") names the start of its file's name.
        const auto brings = [] (const std::set<juce::String>& files, const juce::String& library)
        { return files.count (library) == 1 || std::any_of (files.begin(), files.end(), [&] (const juce::String& file)
                                                            { return file.startsWith (library + "."); }); };
        // The added dot keeps numbers whole: libfoo.so.1 accepts libfoo.so.1.5 but not
        // libfoo.so.10. Names other than libX11.so.6 may also come from recommended packages.
        for (const auto& library : librariesNamedIn (binary))
            EXPECT_TRUE (brings (library == "libX11.so.6" ? depended : recommended, library)) << library << " is opened by name but not declared";
    }
    for (const auto& plugin : { module, root.getChildFile (lv2Module) })
    {
        SCOPED_TRACE (plugin.getFileName());
        // Also shows that the search for names works, since the loop above would pass on an empty
        // list.
        EXPECT_TRUE (librariesNamedIn (plugin).contains ("libX11.so.6"));
        // The picture decoder's and the fast convolution's libraries are linked
        // into the modules, not needed from the system.
        EXPECT_FALSE (neededLibraries (plugin).joinIntoString (" ").contains ("libdeflate"));
        // Joined into one text, because contains() on the list compares whole entries and would
        // miss a name with a suffix, such as libfftw3f.so.3.
        EXPECT_FALSE (neededLibraries (plugin).joinIntoString (" ").contains ("libfftw3"));
    }
}

TEST_F (DebianPackage, BinariesAreStrippedAndNameNoPathOfTheBuildMachine)
{
    const auto root = extract();
    juce::StringArray buildPaths { QUELOR_SOURCE_DIR, QUELOR_BUILD_DIR, QUELOR_JUCE_DIR };
    // The folder the clone sits in names its siblings (other clones, caches),
    // unless it is a folder that programs name on their own: the framework's
    // module holds "/tmp/" as its fallback for temporary files.
    const auto parent = juce::File (QUELOR_SOURCE_DIR).getParentDirectory();
    // The root folder is left out because a lone slash occurs in nearly any binary. The slash at
    // the end limits the search to what lies in the folder: /srv/work/ is not found in
    // /srv/workshop/file.
    if (! parent.isRoot() && parent != juce::File ("/tmp") && parent != juce::File ("/var/tmp"))
        buildPaths.add (parent.getFullPathName() + "/");
    for (const auto& binary : { root.getChildFile ("usr/lib/vst3/QUELOR.vst3").getChildFile (moduleInBundle), root.getChildFile (lv2Module), root.getChildFile ("usr/bin/quelor-render") })
    {
        SCOPED_TRACE (binary.getFileName());
        const auto sections = commands::run ({ "readelf", "--section-headers", "--wide", binary.getFullPathName() });
        ASSERT_EQ (sections.exitCode, 0) << sections.output;
        // The spaces around the name make it a whole column; .debug_ has none after it, so
        // .debug_info, .debug_line and the like count too.
        EXPECT_FALSE (sections.output.contains (" .symtab ")) << "symbol table left in";
        EXPECT_FALSE (sections.output.contains (" .debug_")) << "debug information left in";
        EXPECT_TRUE (sections.output.contains (" .note.gnu.build-id ")) << "the build ID must stay";

        juce::MemoryBlock bytes;
        ASSERT_TRUE (binary.loadFileAsData (bytes));
        const std::string content (static_cast<const char*> (bytes.getData()), bytes.getSize());
        for (const auto& path : buildPaths)
            EXPECT_EQ (content.find (path.toStdString()), std::string::npos) << path;
    }
}

TEST_F (DebianPackage, TheUnpackedBundlePassesTheHostChecksAndTheUnpackedToolRendersThroughIt)
{
    const auto root = extract();
    const auto bundle = root.getChildFile ("usr/lib/vst3/QUELOR.vst3");

    // The same checks the built bundle passes: scan, factory, buses, state, processing, abuse.
    const auto hostChecks = commands::run ({ QUELOR_HOST_TESTS }, { "QUELOR_TEST_BUNDLE=" + bundle.getFullPathName() }, 300000);
    EXPECT_EQ (hostChecks.exitCode, 0) << hostChecks.output;
    EXPECT_TRUE (hostChecks.output.contains ("[  PASSED  ]")) << hostChecks.output;
    const auto viewChecks = commands::run ({ QUELOR_DISPLAY_TESTS, "--gtest_filter=HostedView*" }, { "QUELOR_TEST_BUNDLE=" + bundle.getFullPathName() });
    EXPECT_EQ (viewChecks.exitCode, 0) << viewChecks.output;
    EXPECT_TRUE (viewChecks.output.contains ("[  PASSED  ]")) << viewChecks.output;
    // The LV2 bundle as LV2 hosts read it, and its sound against the built VST3 bundle.
    const auto lv2Checks = commands::run ({ QUELOR_LV2_TESTS }, { "QUELOR_TEST_LV2_BUNDLE=" + root.getChildFile ("usr/lib/lv2/QUELOR.lv2").getFullPathName() }, 300000);
    EXPECT_EQ (lv2Checks.exitCode, 0) << lv2Checks.output;
    EXPECT_TRUE (lv2Checks.output.contains ("[  PASSED  ]")) << lv2Checks.output;

    // The tool finds the bundle installed beside it with no --plugin; the
    // home folder is an empty one, so nothing else can answer.
    const auto home = temporary.folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto input = temporary.folder.getChildFile ("in.wav");
    const auto output = temporary.folder.getChildFile ("out.wav");
    const auto noise = testsignals::noise (2, 9600, 7);
    juce::String error;
    ASSERT_TRUE (writeAudioFileSafely (input, { noise, 48000.0 }, 32, error)) << error;
    const auto rendered = commands::run ({ root.getChildFile ("usr/bin/quelor-render").getFullPathName(), input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32" },
                                         { "HOME=" + home.getFullPathName() });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;

    // At Strength 0 the plug-in passes the input through, and the tool lines it up again.
    const auto result = readAudioFile (output, error);
    ASSERT_TRUE (result.has_value()) << error;
    // The tool makes up for the plug-in's delay and must neither lose nor add samples in doing so.
    ASSERT_EQ (result->samples.getNumSamples(), noise.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (testsignals::maxDelayedDifference (noise, result->samples, ch, 0), 1e-6f);
}

TEST_F (DebianPackage, TheManualPageFormatsCleanlyAndDescribesEveryOptionOfTheHelp)
{
    const auto root = extract();
    // The fixed width, the locale and cat as pager make the output independent of the terminal and
    // of the user's own settings.
    const auto page = commands::run ({ "man", "--warnings", "--local-file", root.getChildFile ("usr/share/man/man1/quelor-render.1.gz").getFullPathName() },
                                     { "MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat" });
    ASSERT_EQ (page.exitCode, 0) << page.output;
    // groff and man report problems as "...: warning: ..."; the page itself may say "warning".
    EXPECT_FALSE (page.output.contains ("warning:")) << page.output;
    // man prints hyphens as U+2010 in a UTF-8 locale; compare in plain ASCII.
    const auto text = page.output.replace (juce::String::charToString (0x2010), "-").replace (juce::String::charToString (0x2212), "-");

    const auto help = commands::run ({ root.getChildFile ("usr/bin/quelor-render").getFullPathName(), "--help" });
    ASSERT_EQ (help.exitCode, 0) << help.output;
    int options = 0;
    // An option line is indented and begins with --, so "  --strength VALUE" gives --strength,
    // while the same words at the very start of a line are passed over.
    for (const auto& line : commands::linesOf (help.output))
        if (const auto trimmed = line.trimStart(); trimmed.startsWith ("--") && line.startsWith (" "))
        {
            const auto option = trimmed.upToFirstOccurrenceOf (" ", false, false);
            EXPECT_TRUE (text.contains (option)) << option << " is in --help but not in the manual page";
            ++options;
        }
    // Guards the loop above: if the layout of --help changed and no line counted as an option, it
    // would check nothing and pass.
    EXPECT_GT (options, 5) << help.output;
    // The line breaks on both sides demand a heading alone on its line; the word within a sentence
    // is not enough.
    for (const auto* section : { "NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXAMPLES" })
        EXPECT_TRUE (text.contains (juce::String ("\n") + section + "\n")) << section;
}

TEST_F (DebianPackage, LintianReportsNoErrors)
{
    // Only errors change the exit code. Information tags are shown as well, and the limit 0 means
    // that no repeated tag is cut from the output. The run may take ten minutes.
    const auto lintian = commands::run ({ "lintian", "--fail-on", "error", "--display-info", "--tag-display-limit", "0", deb.getFullPathName() }, {}, 600000);
    EXPECT_EQ (lintian.exitCode, 0) << lintian.output;
    for (const auto& line : commands::linesOf (lintian.output))
        EXPECT_FALSE (line.startsWith ("E:")) << line;
    // What stays is shown with the test's output, for the record.
    std::cout << lintian.output;
}
