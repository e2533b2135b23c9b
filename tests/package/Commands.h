#pragma once

#include <juce_core/juce_core.h>

// Running the packaging tools and the packaged programs from the tests.
namespace commands
{
struct Result
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

// Runs a command with extra environment variables ("NAME=value") and waits up
// to the given time; a command that does not finish in time fails the test.
Result run (const juce::StringArray& command, const juce::StringArray& environment = {}, int timeoutMs = 120000);

// The lines of a command's output, without empty ones.
juce::StringArray linesOf (const juce::String& output);

// The time stamp that packaging gives every file: SOURCE_DATE_EPOCH when set,
// otherwise the time of the source tree's last commit.
juce::int64 releaseTime();

// A time as dpkg-deb and tar list it under TZ=UTC: "2026-12-16 23:40".
juce::String listedTime (juce::int64 secondsSinceEpoch);
}
