#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Sets the plug-in's Strength, Expanse and bypass as the options ask, through
// the host interface. Returns false and sets error if the plug-in lacks one.
bool applySettings (juce::AudioProcessor& plugin, const RenderOptions& options, juce::String& error);

// A VST3 host delivers parameter changes with the next process call. An empty
// block delivers them without audio; preparing again then starts the plug-in
// at these settings instead of gliding to them from its defaults.
void startAtSettings (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);
