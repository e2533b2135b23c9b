#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A saved state can come from a damaged project file or another tool. Before it
// reaches the parameters, every stored value of a known parameter is brought
// into its range; a value that is not a finite number (NaN, an infinity, empty
// text, a word) becomes the default.
// Values already in range are left exactly as they are.
void sanitiseParameterValues (juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters);
