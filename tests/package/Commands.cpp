/*
 * Starts outside programs for the tests and turns what they print into lines, exit codes and
 * times. Failures to start or finish are reported to the running GoogleTest test inside run(), and
 * the Result then keeps its exitCode of -1, so a caller that compares it with 0 fails as well.
 * releaseTime() gets its fallback through run(), and listedTime() turns those seconds into listing
 * text.
 */
#include "Commands.h"

#include <gtest/gtest.h>

#include <ctime>

namespace commands
{
Result run (const juce::StringArray& command, const juce::StringArray& environment, int timeoutMs)
{
    // env(1) adds the variables, so the command sees everything else unchanged.
    juce::StringArray full { "/usr/bin/env" };
    // The assignments go before the command: env runs the first argument without an equals sign.
    full.addArray (environment);
    full.addArray (command);

    juce::ChildProcess process;
    if (! process.start (full, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "could not start " << command.joinIntoString (" ");
        return {};
    }
    Result result;
    result.output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        ADD_FAILURE() << command.joinIntoString (" ") << " did not finish in " << timeoutMs / 1000 << " s";
        return result;
    }
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

juce::StringArray linesOf (const juce::String& output)
{
    auto lines = juce::StringArray::fromLines (output);
    lines.removeEmptyStrings();
    return lines;
}

juce::int64 releaseTime()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("SOURCE_DATE_EPOCH", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment.getLargeIntValue();
    // %ct is the committer date in seconds since 1970, the unit of SOURCE_DATE_EPOCH.
    const auto commit = run ({ "git", "-C", QUELOR_SOURCE_DIR, "log", "-1", "--format=%ct" });
    EXPECT_EQ (commit.exitCode, 0) << commit.output;
    return commit.output.trim().getLargeIntValue();
}

juce::String listedTime (juce::int64 secondsSinceEpoch)
{
    const auto seconds = static_cast<std::time_t> (secondsSinceEpoch);
    std::tm utc {};
    gmtime_r (&seconds, &utc);
    char text[32] {};
    std::strftime (text, sizeof (text), "%Y-%m-%d %H:%M", &utc);
    return text;
}
}
