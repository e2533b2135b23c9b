// quelor-render stopped by real signals in the middle of a render.
#include "RenderCliFixture.h"

#include <csignal>

namespace
{
// A file of the system's process folder, read until it ends: the system gives
// these files no size, and a process may end while it is read.
std::string processFile (const juce::File& file)
{
    std::string content;
    const int descriptor = open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    char chunk[4096];
    for (ssize_t got; descriptor >= 0 && (got = read (descriptor, chunk, sizeof (chunk))) > 0;)
        content.append (chunk, static_cast<size_t> (got));
    if (descriptor >= 0)
        close (descriptor);
    return content;
}

// The processes whose command line names the folder.
std::vector<pid_t> processesNaming (const juce::File& directory)
{
    std::vector<pid_t> found;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getFileName().containsOnly ("0123456789"))
        {
            const auto commandLine = processFile (entry.getFile().getChildFile ("cmdline"));
            if (commandLine.find (directory.getFullPathName().toStdString()) != std::string::npos)
                found.push_back (entry.getFile().getFileName().getIntValue());
        }
    return found;
}

// The process group a process is in, from the fifth field of its stat line.
pid_t processGroupOf (pid_t process)
{
    const auto stat = juce::String (processFile (juce::File ("/proc/" + juce::String (process) + "/stat")));
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});
    return fields.size() > 3 ? fields[2].getIntValue() : -1;
}

bool noneRemainWithin (const juce::File& directory, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 10, usleep (10000))
        if (processesNaming (directory).empty())
            return true;
    return false;
}

const char* nameOf (int signalNumber)
{
    return signalNumber == SIGINT ? "SIGINT" : signalNumber == SIGTERM ? "SIGTERM"
                                                                       : "SIGHUP";
}
}

TEST_F (RenderCli, ASignalStopsARenderAndLeavesNothingUnfinished)
{
    // Twenty seconds in blocks of one frame: long enough to be stopped midway.
    const auto input = write ("long.wav", testsignals::noise (2, 20 * 48000, 31, 0.25f), 48000.0, 16);
    const auto existing = write ("existing.wav", testsignals::noise (2, 100, 32));
    juce::MemoryBlock existingBytes;
    existing.loadFileAsData (existingBytes);

    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        for (const auto& output : { folder.getChildFile ("new.wav"), existing })
        {
            SCOPED_TRACE (juce::String (nameOf (signalNumber)) + " writing " + output.getFileName());
            const auto before = filesInFolder();
            RunningTool tool ({ input.getFullPathName(), output.getFullPathName(), "--block", "1", "--force" });
            ASSERT_TRUE (partialFileAppears (folder));
            ASSERT_EQ (kill (tool.pid, signalNumber), 0);
            const auto result = tool.finish();
            EXPECT_EQ (result.exitCode, 128 + signalNumber) << result.output;
            EXPECT_EQ (linesOf (result.output), juce::StringArray (juce::String ("quelor-render: stopped by ") + nameOf (signalNumber) + "; no unfinished file was left behind"));
            EXPECT_EQ (filesInFolder(), before);
        }
    juce::MemoryBlock after;
    existing.loadFileAsData (after);
    EXPECT_EQ (after, existingBytes);
}

TEST_F (RenderCli, ABatchStopsItsJobsAndNoneOutlivesIt)
{
    const auto inputs = folder.getChildFile ("in");
    ASSERT_TRUE (inputs.createDirectory());
    const auto signal = testsignals::noise (2, 20 * 48000, 33, 0.25f);
    const auto first = write ("in/a.wav", signal, 48000.0, 16), second = write ("in/b.wav", signal, 48000.0, 16);

    struct Case
    {
        int signalNumber;
        const char* outDir;
    };
    for (const auto& c : { Case { SIGTERM, "stopped" }, Case { SIGINT, "interrupted" }, Case { SIGKILL, "killed" } })
    {
        SCOPED_TRACE (c.outDir);
        const auto outDir = folder.getChildFile (c.outDir);
        ASSERT_TRUE (outDir.createDirectory());
        RunningTool batch ({ "--out-dir", outDir.getFullPathName(), "--jobs", "2", "--block", "1", first.getFullPathName(), second.getFullPathName() });
        ASSERT_TRUE (partialFileAppears (outDir));
        // The jobs are in groups of their own: a Ctrl-C reaches the batch alone.
        for (const auto process : processesNaming (outDir))
            if (process != batch.pid)
            {
                EXPECT_NE (processGroupOf (process), batch.pid);
            }
        // Ctrl-C reaches every process of the terminal's foreground group.
        ASSERT_EQ (kill (c.signalNumber == SIGINT ? -batch.pid : batch.pid, c.signalNumber), 0);
        const auto result = batch.finish();
        if (c.signalNumber == SIGKILL)
        {
            EXPECT_EQ (result.exitCode, -SIGKILL);
        }
        else
        {
            EXPECT_EQ (result.exitCode, 128 + c.signalNumber) << result.output;
            EXPECT_EQ (linesOf (result.output), juce::StringArray (juce::String ("quelor-render: stopped by ") + nameOf (c.signalNumber) + "; no unfinished file was left behind"));
        }
        // The jobs end with the batch, even one killed outright, and take their files with them.
        EXPECT_TRUE (noneRemainWithin (outDir, c.signalNumber == SIGKILL ? 10000 : 500));
        EXPECT_EQ (filesIn (outDir), juce::StringArray());
    }
}

TEST_F (RenderCli, TheFileOfARenderKilledOutrightIsNeverTakenForAnOutput)
{
    const auto input = write ("long.wav", testsignals::noise (2, 20 * 48000, 34, 0.25f), 48000.0, 16);
    const auto output = folder.getChildFile ("out.wav");
    RunningTool tool ({ input.getFullPathName(), output.getFullPathName(), "--block", "1" });
    ASSERT_TRUE (partialFileAppears (folder));
    ASSERT_EQ (kill (tool.pid, SIGKILL), 0);
    EXPECT_EQ (tool.finish().exitCode, -SIGKILL);
    const auto leftOver = folder.getChildFile (".out.wav.partial");
    ASSERT_TRUE (leftOver.existsAsFile());

    // Not an output that exists, not audio to render, and not in the way of the next render.
    const auto refused = run ({ leftOver.getFullPathName(), folder.getChildFile ("again.wav").getFullPathName() });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_EQ (linesOf (refused.output), juce::StringArray ("quelor-render: " + leftOver.getFullPathName() + " is the unfinished output of an interrupted render, not audio to render"));
    const auto rendered = run ({ input.getFullPathName(), output.getFullPathName(), "--block", "4096" });
    EXPECT_EQ (rendered.exitCode, 0) << rendered.output;
    EXPECT_EQ (filesInFolder(), juce::StringArray ({ ".out.wav.partial", "long.wav", "out.wav" }));
}
