#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The small host layer that stands in for a DAW: loads a VST3 bundle through the
// framework's VST3 hosting and hands back a prepared instance. Used by the
// command-line renderer and by the tests that drive the built plug-in.
namespace host
{
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
};

// Loads the first plug-in of the bundle at path with the given channel count
// (1 or 2) on both main buses. On failure returns no instance and sets error
// to a one-line explanation.
LoadedPlugin loadVst3 (const juce::File& bundle, double sampleRate, int blockSize, int channels, juce::String& error);

// The plug-in's parameter shown to the user under this name (any case), or nullptr.
juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name);

// The plug-in's parameter with this ID ("strength"), or nullptr. Through the
// framework's VST3 hosting a parameter's ID is the VST3 ParamID as a number,
// which the framework's VST3 wrapper derives from the ID string; a parameter
// of a plug-in loaded in the same process keeps the string itself.
juce::AudioProcessorParameter* parameterWithId (juce::AudioProcessor& plugin, const juce::String& id);

// The descriptions a host's scan finds in the bundle.
juce::OwnedArray<juce::PluginDescription> scanVst3 (const juce::File& bundle);
}
