#include "StateSanitiser.h"

#include <cmath>
#include <string_view>

bool hasReadableXmlText (const void* data, int sizeInBytes)
{
    // The layout written by copyXmlToBinary: a magic number, the text's length
    // including its terminator, then the text.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return true; // the framework refuses these itself, without reading further
    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);
    if (length <= 0)
        return true;

    const auto* text = static_cast<const char*> (data) + 8;
    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return false;

    // Only a leading XML declaration may start with "<?".
    const auto bytes = std::string_view (text, static_cast<size_t> (length));
    const auto start = bytes.find_first_not_of (" \t\r\n");
    const auto first = bytes.find ("<?");
    return first == std::string_view::npos || (first == start && bytes.find ("<?", first + 2) == std::string_view::npos);
}

void sanitiseParameterValues (juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
    {
        auto* parameter = parameters.getParameter (child->getStringAttribute ("id"));
        if (parameter == nullptr || ! child->hasAttribute ("value"))
            continue;

        const auto& range = parameters.getParameterRange (child->getStringAttribute ("id"));
        const auto stored = child->getDoubleAttribute ("value");

        if (! std::isfinite (stored))
            child->setAttribute ("value", range.convertFrom0to1 (parameter->getDefaultValue()));
        else if (stored < range.start || stored > range.end)
            child->setAttribute ("value", juce::jlimit (range.start, range.end, static_cast<float> (stored)));
    }
}
