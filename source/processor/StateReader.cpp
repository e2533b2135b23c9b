#include "StateReader.h"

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
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;
    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);
    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + 8;
    if (! isStrictUtf8Text (text, length) || ! hasOnlyALeadingDeclaration (std::string_view (text, static_cast<size_t> (length))))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (text, length));
}
