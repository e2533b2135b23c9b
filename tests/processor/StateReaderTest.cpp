// The state reader's refusals, each reached by an input that gets past every
// rule before it. Two of them protect the processor from the framework's XML
// parser: a multi-byte character cut off at the end of the text makes it read
// past the end (the sanitizer runs of the suite see that), and a processing
// instruction after text inside an element makes it loop for ever. The other
// rules refuse text that no framework-written state holds.
#include "processor/StateReader.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

namespace
{
// The block format's header (magic, then the stored text length) and the
// given bytes; the stored length may differ from the bytes present.
juce::MemoryBlock block (const std::string& text, juce::uint32 storedLength)
{
    juce::MemoryBlock b;
    b.append ("VC2!", 4);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (storedLength);
    b.append (&littleEndian, 4);
    b.append (text.data(), text.size());
    return b;
}

juce::MemoryBlock block (const std::string& text)
{
    return block (text, static_cast<juce::uint32> (text.size()));
}

// A copy of a block that ends exactly where readable memory ends: the page
// after it is inaccessible, so a reader that looks even one byte past the
// block stops the test with a fault, in any build.
class AtTheEndOfMemory
{
public:
    explicit AtTheEndOfMemory (const juce::MemoryBlock& b)
        : page (static_cast<size_t> (sysconf (_SC_PAGESIZE))), pages ((b.getSize() + page - 1) / page + 1)
    {
        base = static_cast<char*> (mmap (nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base == MAP_FAILED || mprotect (base + (pages - 1) * page, page, PROT_NONE) != 0)
            std::abort();
        auto* start = base + (pages - 1) * page - b.getSize();
        std::memcpy (start, b.getData(), b.getSize());
        data = start;
        size = static_cast<int> (b.getSize());
    }

    ~AtTheEndOfMemory() { munmap (base, pages * page); }

    const char* data = nullptr;
    int size = 0;

private:
    size_t page, pages;
    char* base = nullptr;
};

// Reads on a thread of its own so that a reader that never returns fails
// the test instead of hanging the suite.
std::unique_ptr<juce::XmlElement> readWithin (const juce::MemoryBlock& b, std::chrono::seconds limit)
{
    const AtTheEndOfMemory copy (b);
    auto reading = std::async (std::launch::async, [&copy]
                               { return readStateXml (copy.data, copy.size); });
    if (reading.wait_for (limit) != std::future_status::ready)
    {
        ADD_FAILURE() << "the reader did not return";
        std::_Exit (1); // the thread cannot be stopped; nothing else can run after it
    }
    return reading.get();
}

struct Case
{
    const char* what;
    juce::MemoryBlock bytes;
    bool accepted;
};
}

TEST (StateReader, EachRuleRefusesWhatItIsThereForAndNothingElse)
{
    const std::string state = R"(<QUELOR><PARAM id="strength" value="7"/></QUELOR>)";
    auto wrongMagic = block (state);
    wrongMagic[0] = 'X';
    const Case cases[] = {
        { "a state as the framework writes it, with its terminator", block (state + '\0'), true },
        { "a leading declaration", block ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + state), true },
        { "a stored length beyond the bytes present: only what is present is read", block (state, 4096), true },
        { "a stored length shorter than the text: the text is cut there", block (state, 8), false },
        { "no text at all", block ("", 0), false },
        { "only the header", juce::MemoryBlock ("VC2!", 4), false },
        { "another format's magic", wrongMagic, false },
        { "a character cut off at the end (the parser would read past it)", block ("<QUELOR>ab\xf4"), false },
        { "a three-byte character cut off after its second byte at the end", block ("<QUELOR>ab\xe2\x82"), false },
        { "a processing instruction after text (the parser would never return)", block ("<QUELOR>text<?pi?>more</QUELOR>"), false },
        { "the same after a leading declaration", block ("<?xml version=\"1.0\"?><QUELOR>text<?pi?>more</QUELOR>"), false },
        { "a processing instruction after the start", block (state + "<?pi?>"), false },
        { "a control character", block (R"(<QUELOR><PARAM id="strength" value="7)"
                                        "\x01"
                                        R"("/></QUELOR>)"),
          false },
        { "the last control character", block ("<QUELOR>\x1f</QUELOR>"), false },
        { "tabs and line breaks", block ("<QUELOR>\t\r\n</QUELOR>"), true },
        { "a continuation byte where a character should start", block ("<QUELOR>\x80</QUELOR>"), false },
        { "a lead byte followed by a character instead of its continuation", block ("<QUELOR>\xc3\x41</QUELOR>"), false },
        { "a lead byte that can only start an overlong encoding", block ("<QUELOR>\xc0\xaf</QUELOR>"), false },
        { "an overlong three-byte encoding", block ("<QUELOR>\xe0\x80\xaf</QUELOR>"), false },
        { "a surrogate", block ("<QUELOR>\xed\xa0\x80</QUELOR>"), false },
        { "a code point above U+10FFFF", block ("<QUELOR>\xf4\x90\x80\x80</QUELOR>"), false },
        { "multi-byte characters that are fine", block ("<QUELOR a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9\"/>"), true },
    };
    for (const auto& c : cases)
    {
        const auto xml = readWithin (c.bytes, std::chrono::seconds (20));
        EXPECT_EQ (xml != nullptr, c.accepted) << c.what;
        if (xml != nullptr)
        {
            EXPECT_TRUE (xml->hasTagName ("QUELOR")) << c.what;
        }
    }
}

namespace
{
std::string nested (int levels, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text = "<QUELOR>";
    for (int i = 1; i < levels; ++i)
        text += open;
    for (int i = 1; i < levels; ++i)
        text += close;
    return text + "</QUELOR>";
}

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
}

TEST (StateReader, NestingIsCountedAsTheParserWouldBuildItAndRefusedPastTheLimit)
{
    // The deepest nesting the reader takes, as the README promises it.
    const int limit = 16;
    const std::string param = R"(<PARAM id="strength" value="7"/>)";
    const Case cases[] = {
        { "nesting at the limit", block (nested (limit)), true },
        { "one level more", block (nested (limit + 1)), false },
        { "a hundred levels", block (nested (100)), false },
        { "levels that never close", block ("<QUELOR>" + repeated ("<a>", 40)), false },
        { "many siblings, each closed", block ("<QUELOR>" + repeated ("<a></a>", 5000) + "</QUELOR>"), true },
        { "many empty elements", block ("<QUELOR>" + repeated (param, 1000) + "</QUELOR>"), true },
        { "tags inside a comment open nothing", block ("<QUELOR><!--" + repeated ("<a>", 100) + "-->" + param + "</QUELOR>"), true },
        { "nor inside character data", block ("<QUELOR><![CDATA[" + repeated ("<a>", 100) + "]]></QUELOR>"), true },
        { "a '>' in a quoted value does not end its tag",
          block (R"(<QUELOR note="a > b" other='/>'>)" + nested (limit - 1) + "</QUELOR>"),
          true },
        { "... nor hides the levels after it", block (R"(<QUELOR note="/>">)" + nested (limit) + "</QUELOR>"), false },
        { "a self-closing tag after an attribute counts no level", block (R"(<QUELOR><a b="1"/><a b='2' />)" + nested (limit - 1) + "</QUELOR>"), true },
        { "stray closing tags do not buy depth", block (repeated ("</a>", 50) + nested (limit + 1)), false },
        { "a document type, whose entities could expand into elements",
          block (R"(<!DOCTYPE QUELOR [<!ENTITY e "<a>&e;</a>">]><QUELOR>&e;</QUELOR>)"),
          false },
        { "a block larger than a state can be", block ("<QUELOR>" + std::string (static_cast<size_t> (largestStateBytes), ' ') + "</QUELOR>"), false },
    };
    for (const auto& c : cases)
    {
        const auto xml = readWithin (c.bytes, std::chrono::seconds (20));
        EXPECT_EQ (xml != nullptr, c.accepted) << c.what;
    }
}
