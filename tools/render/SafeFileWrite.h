#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Writes a file so that a failure never leaves a half-written one: write()
// fills a temporary file beside destination (it takes the stream, and returns
// whether everything went in), then the temporary file replaces destination.
// On failure nothing is left behind and error names the file.
bool writeThroughTemporary (const juce::File& destination,
                            const std::function<bool (std::unique_ptr<juce::FileOutputStream>)>& write,
                            juce::String& error);

// The same for a picture, as PNG.
bool writePngThroughTemporary (const juce::File& destination, const juce::Image& picture, juce::String& error);
