#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens the plug-in's editor through the host interface in a window on the X
// display, lets it paint, and saves what the screen shows as a PNG, scaled to
// width pixels if width is not 0. At a display scale above 1 the host asks the
// plug-in to draw its view that much larger, as a host on a high-density screen
// does, and the picture has that many device pixels. Returns false and sets
// error on failure.
bool saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& destination, int width, double scale, juce::String& error);
