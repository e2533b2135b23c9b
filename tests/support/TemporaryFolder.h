#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// A fresh folder for one test, removed with everything in it at the end.
// Other users may enter it: some tests run a program as another user there.
struct TemporaryFolder
{
    explicit TemporaryFolder (const juce::String& name = "quelor-test")
        : folder (juce::File::createTempFile (name))
    {
        EXPECT_TRUE (folder.createDirectory()) << folder.getFullPathName();
        EXPECT_TRUE (folder.setExecutePermission (true));
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File folder;
};
