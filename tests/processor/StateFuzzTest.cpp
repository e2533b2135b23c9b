// Thousands of damaged state blocks, as a corrupt project file or a hostile
// host could hand them over: none may crash the processor, change a parameter
// unless it is a readable QUELOR state, or leave it unable to process.
#include "processor/StateReader.h"
#include "support/ProcessorHarness.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct Snapshot
{
    float strength, expanse, bypass;
    bool operator== (const Snapshot& other) const { return juce::exactlyEqual (strength, other.strength) && juce::exactlyEqual (expanse, other.expanse) && juce::exactlyEqual (bypass, other.bypass); }
};

Snapshot snapshotOf (const ProcessorHarness& harness)
{
    return { harness.get (parameterIds::strength), harness.get (parameterIds::expanse), harness.get (parameterIds::bypass) };
}

bool isReadableState (const juce::MemoryBlock& block)
{
    const auto xml = readStateXml (block.getData(), static_cast<int> (block.getSize()));
    return xml != nullptr && xml->hasTagName ("QUELOR");
}

juce::MemoryBlock withXml (const juce::String& text)
{
    // The block format's header with any text behind it, well-formed XML or not.
    juce::MemoryBlock block;
    const auto utf8 = text.toRawUTF8();
    const auto length = static_cast<juce::uint32> (std::strlen (utf8));
    block.append ("VC2!", 4);
    juce::uint32 littleEndian = juce::ByteOrder::swapIfBigEndian (length + 1);
    block.append (&littleEndian, 4);
    block.append (utf8, length + 1);
    return block;
}

// One damaged block per call, from a mix of ways to damage a state.
juce::MemoryBlock damagedBlock (juce::Random& random, const juce::MemoryBlock& valid)
{
    auto block = valid;
    switch (random.nextInt (7))
    {
        case 0: // truncated
            block.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (valid.getSize()))));
            break;
        case 1: // a few flipped bits
            for (int flips = 1 + random.nextInt (8); --flips >= 0;)
            {
                auto* bytes = static_cast<juce::uint8*> (block.getData());
                bytes[random.nextInt (static_cast<int> (block.getSize()))] ^= static_cast<juce::uint8> (1 << random.nextInt (8));
            }
            break;
        case 2: // pure noise
        {
            block.setSize (static_cast<size_t> (random.nextInt (400)));
            for (size_t i = 0; i < block.getSize(); ++i)
                block[i] = static_cast<char> (random.nextInt (256));
            break;
        }
        case 3: // valid header, garbage XML
        {
            juce::String garbage;
            for (int i = random.nextInt (200); --i >= 0;)
                garbage << juce::String::charToString (static_cast<juce::juce_wchar> (1 + random.nextInt (0x2ff)));
            block = withXml ("<QUELOR>" + garbage);
            break;
        }
        case 4: // right root, wrong children
            block = withXml (R"(<QUELOR><PARAM name="strength" val="3"/><GAIN id="strength" value="9"/><PARAM/><PARAM id="" value="5"/></QUELOR>)");
            break;
        case 5: // huge or strange values
        {
            const char* values[] = { "1e300", "-1e300", "nan", "inf", "-inf", "", "0x10", "99999999999999999999", "4.2e-320", "  7 " };
            block = withXml (juce::String (R"(<QUELOR><PARAM id="strength" value=")") + values[random.nextInt (10)]
                             + R"("/><PARAM id="expanse" value=")" + values[random.nextInt (10)]
                             + R"("/><PARAM id="bypass" value=")" + values[random.nextInt (10)] + R"("/></QUELOR>)");
            break;
        }
        default: // a foreign but well-formed state
            block = withXml (R"(<OTHERPLUGIN><PARAM id="strength" value="1"/></OTHERPLUGIN>)");
            break;
    }
    return block;
}
}

TEST (StateFuzz, DamagedBlocksNeverCrashNeverLeakBadValuesAndOnlyReadableStatesChangeParameters)
{
    const auto valid = ProcessorHarness::stateWith ({ 61.0f, true });
    juce::Random random (20261216);
    ProcessorHarness harness (2, 48000.0, 64);
    int readable = 0;

    for (int iteration = 0; iteration < 4000; ++iteration)
    {
        harness.set (parameterIds::strength, 33.0f);
        harness.set (parameterIds::expanse, 0.0f);
        harness.set (parameterIds::bypass, 0.0f);
        const auto before = snapshotOf (harness);
        const auto block = damagedBlock (random, valid);

        harness.processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const auto after = snapshotOf (harness);

        if (isReadableState (block))
            ++readable;
        else
            ASSERT_TRUE (after == before) << "iteration " << iteration;

        ASSERT_TRUE (std::isfinite (after.strength) && after.strength >= 0.0f && after.strength <= 100.0f) << after.strength;
        ASSERT_TRUE (juce::exactlyEqual (after.expanse, 0.0f) || juce::exactlyEqual (after.expanse, 1.0f)) << after.expanse;
        ASSERT_TRUE (juce::exactlyEqual (after.bypass, 0.0f) || juce::exactlyEqual (after.bypass, 1.0f)) << after.bypass;

        if (iteration % 50 == 0)
        {
            auto buffer = testsignals::noise (2, 64, iteration);
            harness.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE (std::isfinite (buffer.getMagnitude (ch, 0, 64)));
        }
    }
    // The mix must really have exercised both kinds of block.
    EXPECT_GT (readable, 500);
    EXPECT_LT (readable, 3500);
}
