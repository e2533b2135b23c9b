#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Writes a file so that a failure never leaves a half-written one: write()
// fills a temporary file beside destination (it gets the stream, and returns
// whether everything went in), then the temporary file replaces destination.
// On failure the temporary file is removed, destination is left as it was and
// error names the file and the cause ("File too large", "No space left on
// device", ...).
bool writeThroughTemporary (const juce::File& destination,
                            const std::function<bool (juce::OutputStream&)>& write,
                            juce::String& error);

// The same for a picture, as PNG.
bool writePngThroughTemporary (const juce::File& destination, const juce::Image& picture, juce::String& error);
