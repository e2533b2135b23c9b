// quelor-render on file names as the file system has them.
#include "RawPath.h"
#include "RenderCliFixture.h"
#include "SafeFileWrite.h"

#include <dirent.h>
#include <fstream>

namespace
{
// The names in a folder as bytes.
std::vector<std::string> rawNamesIn (const juce::File& directory)
{
    // A folder that cannot be opened gives an empty list. The names are sorted at the end because
    // readdir promises no order.
    std::vector<std::string> names;
    if (auto* listing = opendir (directory.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = readdir (listing))
            if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                names.emplace_back (entry->d_name);
        closedir (listing);
    }
    std::sort (names.begin(), names.end());
    return names;
}

// A copy of the file under a name given as bytes.
std::string copyAs (const juce::File& file, const std::string& path)
{
    // The stream takes the path as plain bytes, so the name need not be valid UTF-8. It is a
    // temporary, closed at the end of its statement, so the copy is complete before the path is
    // returned.
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    std::ofstream (path, std::ios::binary).write (static_cast<const char*> (bytes.getData()), static_cast<std::streamsize> (bytes.getSize()));
    return path;
}
}

TEST_F (RenderCli, NamesAreTakenByteForByteAndShownEscaped)
{
    const auto input = write ("in.wav", testsignals::noise (2, 4800, 41));
    const auto base = folder.getFullPathName().toStdString() + "/";

    struct Case
    {
        const char* what;
        std::string inputName, outputName;
        const char* shownOutput; // how the summary line shows the output's name
    };
    // Both long names come to exactly 255 bytes: 251 + 4, and 1 + 250 + 4. The zero bytes in the
    // second only hold the place of the two-byte characters filled in by the loop below.
    const Case cases[] = {
        { "not UTF-8", "in-\xff.wav", "out-\xfe\xff.wav", "out-\\xFE\\xFF.wav" },
        { "UTF-8", "in-\xc3\xa9.wav", "out-\xc3\xa9.wav", "out-\xc3\xa9.wav" },
        { "the longest name the file system takes", "in.wav", std::string (251, 'o') + ".wav", nullptr },
        { "the longest name in two-byte characters", "in.wav", "o" + std::string (125 * 2, '\0') + ".wav", nullptr },
        { "names that start like options", "-in.wav", "--out.wav", "--out.wav" },
    };
    // Taken by value because the loop fills in the placeholder name in its own copy.
    for (auto c : cases)
    {
        SCOPED_TRACE (c.what);
        // A zero second byte marks the placeholder. The inner loop runs i from 1 to 249 in steps
        // of two, which makes 125 characters and leaves the first letter and \".wav\" alone.
        if (c.outputName[1] == '\0')
            for (size_t i = 1; i + 4 < c.outputName.size(); i += 2)
                c.outputName.replace (i, 2, "\xc3\xa9");
        ASSERT_LE (c.outputName.size(), 255u);
        const auto inputPath = c.inputName == "in.wav" ? base + c.inputName : copyAs (input, base + c.inputName);
        // The byte vector picks the constructor that hands the names on unchanged, without a
        // detour through juce::String.
        RunningTool tool (std::vector<std::string> { "--strength", "0", "--bit-depth", "32", "--", inputPath, base + c.outputName });
        const auto result = tool.finish();
        ASSERT_EQ (result.exitCode, 0) << result.output;
        if (c.shownOutput != nullptr)
        {
            EXPECT_TRUE (result.output.trimEnd().endsWith (juce::String::fromUTF8 (c.shownOutput))) << result.output;
        }
        const auto names = rawNamesIn (folder);
        EXPECT_NE (std::find (names.begin(), names.end(), c.outputName), names.end());
        EXPECT_EQ (std::count_if (names.begin(), names.end(), [] (const std::string& name)
                                  { return name.find (".partial") != std::string::npos; }),
                   0);
        // The output holds the input's audio, read back through its own bytes.
        juce::String error, warning;
        auto rendered = openAudioFile (base + c.outputName, false, error, warning);
        ASSERT_NE (rendered, nullptr) << error;
        EXPECT_EQ (rendered->frames(), 4800);
        ::unlink ((base + c.outputName).c_str());
        // Later cases read in.wav again, so only the copies are removed.
        if (c.inputName != "in.wav")
            ::unlink (inputPath.c_str());
    }
}

TEST_F (RenderCli, TheTemporaryNameStaysWithinTheNameLimitAndRecognisable)
{
    EXPECT_EQ (temporaryNameFor ("out.wav", 0, 255), ".out.wav.partial");
    EXPECT_EQ (temporaryNameFor ("out.wav", 3, 255), ".out.wav.3.partial");
    const auto longest = std::string (251, 'o') + ".wav";
    const auto shortened = temporaryNameFor (longest, 0, 255);
    EXPECT_EQ (shortened.size(), 255u);
    // The dot, the tilde and the eight characters of \".partial\" take 10 of the 255 bytes, which
    // leaves 245 for the start of the name.
    EXPECT_EQ (shortened, "." + longest.substr (0, 255 - 1 - 1 - 8) + "~.partial");
    // Never cut inside a character: "é" is two bytes.
    std::string accented;
    for (int i = 0; i < 125; ++i)
        accented += "\xc3\xa9";
    // ".1.partial" leaves an odd number of bytes for the name: the cut falls inside a character.
    const auto cut = temporaryNameFor (accented + ".wav", 1, 255);
    EXPECT_LE (cut.size(), 255u);
    // A character cut in half would be invalid UTF-8 and show up as an escaped byte.
    EXPECT_FALSE (rawpath::shown (cut).contains ("\\x")) << rawpath::shown (cut);
    EXPECT_TRUE (cut.front() == '.' && juce::String (cut).endsWith ("~.1.partial"));
    // The bare suffix with no name in front of it does not count as an unfinished output.
    EXPECT_TRUE (isUnfinishedOutput (shortened) && isUnfinishedOutput (cut) && ! isUnfinishedOutput (longest) && ! isUnfinishedOutput (".partial"));
}

TEST_F (RenderCli, AFolderAmongABatchsInputsIsNamedAsOne)
{
    const auto input = write ("in.wav", testsignals::noise (2, 4800, 42));
    const auto notAFile = folder.getChildFile ("takes.wav");
    // The folder carries an audio file's extension, so its name alone does not give it away.
    ASSERT_TRUE (notAFile.createDirectory());
    const auto outDir = folder.getChildFile ("out");
    const auto batch = run ({ "--out-dir", outDir.getFullPathName(), input.getFullPathName(), notAFile.getFullPathName() });
    // One bad input makes the whole batch exit with 1, yet the good one is still rendered, as the
    // listing of the output folder shows.
    EXPECT_EQ (batch.exitCode, 1);
    EXPECT_TRUE (batch.output.contains ("quelor-render: takes.wav: input is a folder: " + notAFile.getFullPathName())) << batch.output;
    EXPECT_EQ (filesIn (outDir), juce::StringArray ({ "in.wav" }));
}

TEST_F (RenderCli, ForceWritesThroughALinkAndKeepsIt)
{
    const auto input = write ("in.wav", testsignals::noise (2, 4800, 43));
    const auto target = write ("target.wav", testsignals::noise (2, 100, 44));
    const auto link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (target.createSymbolicLink (link, false));
    const auto result = run ({ input.getFullPathName(), link.getFullPathName(), "--force" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // Renaming a finished file onto the link's own path would replace the link. It has to survive
    // while the target behind it grows from 100 to 4,800 frames.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (read (target).samples.getNumSamples(), 4800);
    EXPECT_EQ (filesInFolder(), juce::StringArray ({ "in.wav", "link.wav", "target.wav" }));
}

TEST_F (RenderCli, AnOutputThatBecomesAFolderDuringTheRenderIsNotReplaced)
{
    // Twenty seconds rendered one sample at a time give the test time to step in while the render
    // is under way.
    const auto input = write ("long.wav", testsignals::noise (2, 20 * 48000, 45, 0.25f), 48000.0, 16);
    const auto output = folder.getChildFile ("out.wav");
    RunningTool tool ({ input.getFullPathName(), output.getFullPathName(), "--block", "1" });
    // The temporary file shows that the render has begun. The folder must not be made earlier, or
    // the tool would refuse it at the start with another message, \"output is a folder, not a
    // file\".
    ASSERT_TRUE (partialFileAppears (folder));
    ASSERT_TRUE (output.createDirectory());
    const auto result = tool.finish();
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_EQ (linesOf (result.output), juce::StringArray ("quelor-render: cannot write " + output.getFullPathName() + ": Is a directory"));
    // The temporary file must be gone as well, although the output could not be put in place.
    EXPECT_EQ (filesInFolder(), juce::StringArray ({ "long.wav", "out.wav" }));
    EXPECT_TRUE (output.isDirectory());
}
