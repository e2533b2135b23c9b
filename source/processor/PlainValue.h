#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a parameter of the tree to a value in its own range (Strength 0 to 100,
// a switch 0 or 1) as a host or an attachment would: normalised, and with the
// host told. For tools, tests and benchmarks that drive a processor directly.
inline void setPlainValue (juce::AudioProcessorValueTreeState& parameters, const char* id, float plainValue)
{
    auto* parameter = parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
