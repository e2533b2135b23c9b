/*
 * Corrects the saved XML in place, one PARAM child at a time, taking ranges and defaults from the
 * parameter tree without changing it.
 */
#include "StateSanitiser.h"

#include <cmath>

void sanitiseParameterValues (juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
    {
        auto* parameter = parameters.getParameter (child->getStringAttribute ("id"));
        if (parameter == nullptr || ! child->hasAttribute ("value"))
            continue;

        const auto& range = parameters.getParameterRange (child->getStringAttribute ("id"));
        const auto stored = child->getDoubleAttribute ("value");

        // NaN compares false against both limits, so the range test alone would let it through.
        // With a range of 0 to 100, a stored 150 becomes 100.
        if (! std::isfinite (stored))
            child->setAttribute ("value", range.convertFrom0to1 (parameter->getDefaultValue()));
        else if (stored < range.start || stored > range.end)
            child->setAttribute ("value", juce::jlimit (range.start, range.end, static_cast<float> (stored)));
    }
}
