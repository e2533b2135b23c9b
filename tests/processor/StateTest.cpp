/*
 * Saves and loads the processor's state as the framework's binary XML and checks what the
 * parameters read afterwards. One test sends a saved block through a fresh instance and back to
 * identical bytes. The other two hand over hostile blocks and odd value texts, built by hand or
 * through binaryXml, and read the parameters back through ProcessorHarness. Each case uses a
 * harness of its own, so no parameter value carries over from one case to the next.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateOf (Quelor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock binaryXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    // parseXML returns null for malformed text and the result is dereferenced here, so callers
    // must pass well-formed XML. Damage is applied to the finished block instead.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

struct Values
{
    // The order matters: valuesOf and the expected column of the case table both fill this by
    // position.
    float strength, expanse, bypass;
};

Values valuesOf (const ProcessorHarness& harness)
{
    return { harness.get (parameterIds::strength), harness.get (parameterIds::expanse), harness.get (parameterIds::bypass) };
}
}

TEST (State, SavedStateRestoresEveryParameterInANewInstance)
{
    ProcessorHarness saved;
    // Each value differs from its default (40, 0 and 0), so a parameter that was not restored
    // cannot pass by chance.
    saved.set (parameterIds::strength, 73.25f);
    saved.set (parameterIds::expanse, 1.0f);
    saved.set (parameterIds::bypass, 1.0f);
    const auto block = stateOf (saved.processor);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("QUELOR"));
    EXPECT_EQ (xml->getNumChildElements(), 3);

    ProcessorHarness restored;
    restored.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_FLOAT_EQ (restored.get (parameterIds::strength), 73.25f);
    EXPECT_EQ (restored.get (parameterIds::expanse), 1.0f);
    EXPECT_EQ (restored.get (parameterIds::bypass), 1.0f);

    // Get, set and get again gives the same bytes.
    EXPECT_EQ (stateOf (restored.processor), block);
}

TEST (State, UnreadableOrForeignBlocksLeaveEveryParameterUnchanged)
{
    // The 18 counts the characters without the terminating zero.
    const juce::MemoryBlock garbage ("not a state at all", 18);
    // A well-formed header before text that is not UTF-8: the framework's XML
    // reader would run past the end of it.
    const char brokenText[] = "VC2!\x12\0\0\0<QUELOR>\xff\xff\xff\xff</QUELOR>";
    // sizeof is needed because the length field holds zero bytes, where a string function would
    // stop.
    const juce::MemoryBlock notUtf8 (brokenText, sizeof (brokenText));
    // 0xC3 opens a two-byte UTF-8 sequence, but 0xD8 lies outside the 0x80 to 0xBF range of a
    // continuation byte. The strength of 7 before it would show if the block were accepted.
    const char badContinuation[] = "VC2!\x40\0\0\0<QUELOR><PARAM id=\"strength\" value=\"7\"/>\xc3\xd8</QUELOR>";
    const juce::MemoryBlock notContinued (badContinuation, sizeof (badContinuation));
    // A declaration inside the document: the framework's XML reader never returns.
    const char loopingText[] = "VC2!\x3b\0\0\0<QUELOR><PARAM id=\"<?xml version=\"1.0\"?>R>";
    const juce::MemoryBlock declarationInside (loopingText, sizeof (loopingText));
    const auto foreignTag = binaryXml (R"(<OTHER><PARAM id="strength" value="5"/></OTHER>)");
    auto truncated = binaryXml (R"(<QUELOR><PARAM id="strength" value="5"/></QUELOR>)");
    // The length stored in the header now exceeds the bytes that follow, and the XML breaks off
    // midway.
    truncated.setSize (truncated.getSize() / 2);

    // The cast gives the list one element type, since truncated is the only block that is not
    // const.
    for (const juce::MemoryBlock* block : { &garbage, &foreignTag, &notUtf8, &notContinued, &declarationInside, static_cast<const juce::MemoryBlock*> (&truncated) })
    {
        ProcessorHarness harness;
        // Strength and expanse are moved off their defaults, so a reset to defaults would fail
        // here as surely as a loaded value.
        harness.set (parameterIds::strength, 12.0f);
        harness.set (parameterIds::expanse, 1.0f);
        harness.processor.setStateInformation (block->getData(), static_cast<int> (block->getSize()));
        EXPECT_FLOAT_EQ (harness.get (parameterIds::strength), 12.0f);
        EXPECT_EQ (harness.get (parameterIds::expanse), 1.0f);
        EXPECT_EQ (harness.get (parameterIds::bypass), 0.0f);
    }

    ProcessorHarness harness;
    harness.processor.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (harness.get (parameterIds::strength), 40.0f);
}

TEST (State, StoredValuesOutsideTheRangeAreClampedAndNonNumbersBecomeDefaults)
{
    struct Case
    {
        const char* strength;
        const char* expanse;
        Values expected;
    };
    // Finite numbers are clamped and the rest take the default: 1e39 is too large for a float but
    // fits a double, so it becomes 100, while 1e400 overflows a double too and becomes 40, like
    // inf.
    const Case cases[] = {
        { "250", "1", { 100.0f, 1.0f, 0.0f } },
        { "-3", "7", { 0.0f, 1.0f, 0.0f } },
        { "nan", "1", { 40.0f, 1.0f, 0.0f } },
        { "inf", "-inf", { 40.0f, 0.0f, 0.0f } },
        { "1e39", "0", { 100.0f, 0.0f, 0.0f } },
        { "63.5", "0", { 63.5f, 0.0f, 0.0f } },
        // Text that is not a number takes the default, as NaN does, wherever
        // the framework would read a number from part of it or none.
        { "", "1", { 40.0f, 1.0f, 0.0f } },
        { "loud", "yes", { 40.0f, 0.0f, 0.0f } },
        { "12abc", "1x", { 40.0f, 0.0f, 0.0f } },
        { "-", "1e", { 40.0f, 0.0f, 0.0f } },
        { ".", "0x1", { 40.0f, 0.0f, 0.0f } },
        { "1e400", "1", { 40.0f, 1.0f, 0.0f } },
        // Numbers in any decimal form, with white space around them, are numbers.
        { " 7.25e1 ", "+1", { 72.5f, 1.0f, 0.0f } },
        { ".5", "1.", { 0.5f, 1.0f, 0.0f } },
        { "-0", "1E0", { 0.0f, 1.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.strength) + " / " + c.expanse);
        ProcessorHarness harness;
        // No case expects 20, so a load that left strength alone would fail in every row.
        harness.set (parameterIds::strength, 20.0f);
        const auto block = binaryXml (juce::String (R"(<QUELOR><PARAM id="strength" value=")") + c.strength
                                      + R"("/><PARAM id="expanse" value=")" + c.expanse
                                      + R"("/><PARAM id="bypass" value="0"/></QUELOR>)");
        harness.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        const auto values = valuesOf (harness);
        EXPECT_FLOAT_EQ (values.strength, c.expected.strength);
        EXPECT_EQ (values.expanse, c.expected.expanse);
        EXPECT_EQ (values.bypass, c.expected.bypass);
        EXPECT_TRUE (std::isfinite (values.strength));
    }
}
