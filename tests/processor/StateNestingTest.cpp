// A session file or a shared preset is outside input: however deep its XML
// nests, reading it must not take the host down. The framework's XML parser
// recurses once per level, so on a host thread with a small stack a few
// thousand levels would overflow it (2,000 do on this one); here every block
// is read on a thread with a 256 KB stack, through the processor as a host
// calls it.
#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>
#include <utility>

namespace
{
// Runs work on a new thread with the given stack size and waits for it.
void onThreadWithStack (size_t stackBytes, std::function<void()> work)
{
    pthread_attr_t attributes;
    ASSERT_EQ (pthread_attr_init (&attributes), 0);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, stackBytes), 0);
    pthread_t thread;
    const auto run = [] (void* job) -> void*
    {
        (*static_cast<std::function<void()>*> (job))();
        return nullptr;
    };
    ASSERT_EQ (pthread_create (&thread, &attributes, run, &work), 0);
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
}

// A state block whose document nests this many levels, with a parameter at
// the bottom. With tags as short as these, 9,000 levels are about as deep as a
// block within the size a state may have can nest; 100,000 levels (700 KB)
// are beyond that size.
juce::MemoryBlock stateNested (int levels)
{
    std::string text = "<QUELOR>";
    text.reserve (static_cast<size_t> (levels) * 7 + 64);
    for (int i = 2; i < levels; ++i)
        text += "<a>";
    text += R"(<PARAM id="strength" value="90"/>)";
    for (int i = 2; i < levels; ++i)
        text += "</a>";
    text += "</QUELOR>";
    return binaryXmlBlock (text);
}

// Nesting the text does not show: a document type whose entity the parser
// expands into 3,000 levels where the entity is used.
juce::MemoryBlock entityNesting()
{
    std::string text = R"(<!DOCTYPE QUELOR [<!ENTITY e ")";
    for (int i = 0; i < 3000; ++i)
        text += "<a>";
    return binaryXmlBlock (text + R"(">]><QUELOR>&e;</QUELOR>)");
}
}

TEST (StateNesting, DeepBlocksAreRefusedOnASmallStackAndThePlugInKeepsItsSettings)
{
    const std::pair<const char*, juce::MemoryBlock> blocks[] = {
        { "100 levels", stateNested (100) },
        { "2,000 levels", stateNested (2000) },
        { "9,000 levels", stateNested (9000) },
        { "100,000 levels", stateNested (100000) },
        { "3,000 levels from an entity", entityNesting() },
    };
    for (const auto& entry : blocks)
    {
        SCOPED_TRACE (entry.first);
        const auto& block = entry.second;
        ProcessorHarness harness (2, 48000.0, 256, { 63.0f, true, false });
        onThreadWithStack (256 * 1024, [&]
                           { harness.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize())); });
        EXPECT_FLOAT_EQ (harness.get (parameterIds::strength), 63.0f);
        EXPECT_EQ (harness.get (parameterIds::expanse), 1.0f);

        // Still usable: it saves its settings and processes.
        juce::MemoryBlock saved;
        harness.processor.getStateInformation (saved);
        ProcessorHarness restored;
        restored.processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        EXPECT_FLOAT_EQ (restored.get (parameterIds::strength), 63.0f);
        juce::AudioBuffer<float> audio (2, 512);
        audio.clear();
        harness.process (audio);
        EXPECT_EQ (audio.getMagnitude (0, 512), 0.0f);
    }
}
