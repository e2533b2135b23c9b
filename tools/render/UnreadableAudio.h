#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Names what a file holds when the audio library could not open it: the
// encoding of a WAV or AIFF-C file that is not read ("WAV encoding 0x0055
// (MPEG Layer 3) is not supported"), or that it is no audio file the tool
// reads. libraryReason is the library's own explanation, for a file whose
// encoding would be read.
juce::String whyUnreadable (const std::string& path, const juce::String& libraryReason);

// For messages: the containers and the encodings that are read.
juce::String readableFormats();
juce::String readableEncodings();
