#include "StateReader.h"

#include <algorithm>
#include <string_view>

namespace
{
// Well-formed UTF-8 (every lead byte followed by exactly its continuation bytes
// within the text, no overlong forms, no surrogates), free of the control
// characters XML forbids, up to the first zero byte or the end.
bool isStrictUtf8Text (const char* text, int length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    for (int i = 0; i < length;)
    {
        const unsigned char lead = bytes[i];
        if (lead == 0)
            return true;
        if (lead < 0x80)
        {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                return false;
            ++i;
            continue;
        }

        int extra = 0;
        unsigned int codePoint = 0;
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1, codePoint = lead & 0x1fu;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2, codePoint = lead & 0x0fu;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3, codePoint = lead & 0x07u;
        else
            return false;

        if (i + extra >= length)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3fu);
        }

        const unsigned int smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// The deepest nesting of elements in the text, found in one pass without
// recursion, as the framework's parser would build them; counting stops past
// limit. Comments, character data, declarations and closing tags open
// nothing, and a ">" inside a quoted attribute value does not end its tag.
// Any text the parser reads as elements is counted at least as deep as it
// reads it.
int elementNesting (std::string_view text, int limit)
{
    const auto skipPast = [&text] (size_t from, std::string_view end)
    {
        const auto at = text.find (end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };

    int depth = 0, deepest = 0;
    for (size_t i = text.find ('<'); i < text.size() && deepest <= limit; i = text.find ('<', i))
    {
        const auto rest = text.substr (i);
        if (rest.rfind ("<!--", 0) == 0)
            i = skipPast (i + 4, "-->");
        else if (rest.rfind ("<![CDATA[", 0) == 0)
            i = skipPast (i + 9, "]]>");
        else if (rest.rfind ("<?", 0) == 0)
            i = skipPast (i + 2, "?>");
        else if (rest.rfind ("</", 0) == 0)
        {
            depth = std::max (0, depth - 1);
            i = skipPast (i + 2, ">");
        }
        else
        {
            // An element's start tag: up to its '>' outside quotes.
            size_t end = i + 1;
            for (char quote = 0; end < text.size() && (quote != 0 || text[end] != '>'); ++end)
                if (quote == 0 && (text[end] == '"' || text[end] == '\''))
                    quote = text[end];
                else if (text[end] == quote)
                    quote = 0;
            if (end >= text.size() || text[end - 1] != '/')
                deepest = std::max (deepest, ++depth);
            i = end;
        }
    }
    return deepest;
}

// Only a leading XML declaration may start with "<?".
bool hasOnlyALeadingDeclaration (std::string_view text)
{
    const auto start = text.find_first_not_of (" \t\r\n");
    const auto first = text.find ("<?");
    return first == std::string_view::npos || (first == start && text.find ("<?", first + 2) == std::string_view::npos);
}
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // The layout written by copyXmlToBinary: a magic number, the text's length
    // including its terminator, then the text.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > largestStateBytes || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;
    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);
    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + 8;
    const std::string_view view (text, static_cast<size_t> (length));
    if (! isStrictUtf8Text (text, length) || ! hasOnlyALeadingDeclaration (view)
        || view.find ("<!DOCTYPE") != std::string_view::npos || elementNesting (view, deepestStateNesting) > deepestStateNesting)
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (text, length));
}
