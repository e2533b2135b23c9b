#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// True unless the block carries the framework's binary-XML header followed by
// text that the framework's XML reader mishandles: text that is not valid UTF-8
// (the reader runs past its end; control characters count as not valid) or that holds a processing instruction after
// the start (the reader never returns). Neither can be a state this plug-in wrote.
bool hasReadableXmlText (const void* data, int sizeInBytes);

// A saved state can come from a damaged project file or another tool. Before it
// reaches the parameters, every stored value of a known parameter is brought
// into its range; a value that is not a finite number becomes the default.
// Values already in range are left exactly as they are.
void sanitiseParameterValues (juce::XmlElement& state, juce::AudioProcessorValueTreeState& parameters);
