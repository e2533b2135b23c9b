#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens the plug-in's editor through the host interface in a window on the X
// display, lets it paint, and saves what the screen shows as a PNG, scaled to
// width pixels if width is not 0. Returns false and sets error on failure.
bool saveEditorSnapshot (juce::AudioPluginInstance& plugin, const juce::File& destination, int width, juce::String& error);
