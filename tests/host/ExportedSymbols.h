#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The names a shared object exports (defined dynamic symbols), as binutils'
// nm lists them: what a host, or another plug-in in the same host, can bind to.
inline juce::StringArray exportedSymbols (const juce::String& sharedObject)
{
    juce::ChildProcess nm;
    juce::StringArray names;
    if (! nm.start (juce::StringArray { "nm", "--dynamic", "--defined-only", "--format=posix", sharedObject }))
    {
        ADD_FAILURE() << "could not run nm";
        return names;
    }
    const auto listing = nm.readAllProcessOutput();
    EXPECT_EQ (nm.getExitCode(), 0u) << listing;
    for (const auto& line : juce::StringArray::fromLines (listing))
        if (line.isNotEmpty())
            names.add (line.upToFirstOccurrenceOf (" ", false, false));
    names.sort (false);
    return names;
}
