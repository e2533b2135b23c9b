#include "StateSanitiser.h"

#include <cmath>
#include <optional>

namespace
{
// The stored text as a number, if all of it is one in the decimal form the
// framework writes (an optional sign, digits with at most one point, an
// optional exponent), around optional white space. Empty text, words and
// numbers followed by anything else are not numbers, although the framework
// would read "" and "loud" as 0 and "12abc" as 12.
std::optional<double> storedNumber (const juce::String& stored)
{
    const auto trimmed = stored.trim();
    const auto text = trimmed.toStdString();
    size_t i = 0;
    const auto digits = [&]
    {
        const auto start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    auto mantissa = digits();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // The framework's own reading, which no locale changes.
    return trimmed.getDoubleValue();
}
}

void sanitiseParameterValues (juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
    {
        auto* parameter = parameters.getParameter (child->getStringAttribute ("id"));
        if (parameter == nullptr || ! child->hasAttribute ("value"))
            continue;

        const auto& range = parameters.getParameterRange (child->getStringAttribute ("id"));
        const auto stored = storedNumber (child->getStringAttribute ("value"));

        if (! stored || ! std::isfinite (*stored))
            child->setAttribute ("value", range.convertFrom0to1 (parameter->getDefaultValue()));
        else if (*stored < range.start || *stored > range.end)
            child->setAttribute ("value", juce::jlimit (range.start, range.end, static_cast<float> (*stored)));
    }
}
