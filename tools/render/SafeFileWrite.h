#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

// Writes a file so that a failure never leaves a half-written one: write()
// fills a temporary file beside destination (it gets the stream, and returns
// whether everything went in), then the temporary file replaces destination.
// On failure the temporary file is removed, destination is left as it was and
// error names the file and the cause ("File too large", "No space left on
// device", ...).
// The file is registered for removal when the tool is stopped by a signal.
bool writeThroughTemporary (const juce::File& destination,
                            const std::function<bool (juce::OutputStream&)>& write,
                            juce::String& error);

// The same for a destination named by its bytes as the file system has them;
// shownName is how messages show it.
bool writeThroughTemporary (const std::string& destination, const juce::String& shownName, const std::function<bool (juce::OutputStream&)>& write, juce::String& error);

// The hidden name of the temporary file beside an output called name: ".NAME.partial",
// with a number before ".partial" from the second attempt on, and NAME shortened
// (ending in "~") where the whole would pass longestName bytes.
std::string temporaryNameFor (const std::string& name, int attempt, size_t longestName);

// Whether a file name is that of a temporary file of an unfinished write.
bool isUnfinishedOutput (const std::string& name);

// The same for a picture, as PNG.
bool writePngThroughTemporary (const juce::File& destination, const juce::Image& picture, juce::String& error);
