/*
 * Finds a VST3 bundle's plug-ins, brings the first one up ready to process, and looks up its
 * parameters. loadVst3 scans, creates, sets the buses and prepares, in that order; each step that
 * fails returns early with error set and no instance. The parameter lookups work on any processor
 * and return the first match in its parameter order.
 */
#include "PluginHost.h"

namespace host
{
juce::OwnedArray<juce::PluginDescription> scanVst3 (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64).equalsIgnoreCase (name))
            return parameter;
    return nullptr;
}

juce::AudioProcessorParameter* parameterWithId (juce::AudioProcessor& plugin, const juce::String& id)
{
    // The wrapper's IDs are the string's hash with the top bit cleared (its
    // default, for hosts that take the ID as a signed number).
    const auto vst3Id = juce::String (juce::VST3ClientExtensions::convertJuceParameterId (id, true));
    for (auto* parameter : plugin.getParameters())
        if (const auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            // A match on either form is enough, so callers pass the same string ID however the
            // plug-in was loaded.
            if (const auto found = withId->getParameterID(); found == vst3Id || found == id)
                return parameter;
        }
        else if (const auto* own = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); own != nullptr && own->getParameterID() == id)
            return parameter;
    return nullptr;
}

LoadedPlugin loadVst3 (const juce::File& bundle, double sampleRate, int blockSize, int channels, juce::String& error)
{
    LoadedPlugin result;
    if (! bundle.exists())
    {
        error = "plug-in not found: " + bundle.getFullPathName();
        return result;
    }

    auto found = scanVst3 (bundle);
    if (found.isEmpty())
    {
        error = "not a loadable VST3 bundle: " + bundle.getFullPathName();
        return result;
    }
    // Copied by value, because found owns the descriptions and deletes them on return. It stays
    // filled in even when a later step fails.
    result.description = *found.getFirst();

    juce::VST3PluginFormat format;
    juce::String message;
    result.instance = format.createInstanceFromDescription (result.description, sampleRate, blockSize, message);
    if (result.instance == nullptr)
    {
        error = "could not create the plug-in: " + (message.isNotEmpty() ? message : juce::String ("unknown reason"));
        return result;
    }

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The count is tested first, so 0 or 3 is refused here before the plug-in is asked, although
    // the line choosing the set gives stereo for both.
    if (channels < 1 || channels > 2 || ! result.instance->setBusesLayout (layout))
    {
        error = "the plug-in does not accept " + juce::String (channels) + " channel(s)";
        result.instance.reset();
        return result;
    }

    // Comes after the layout is accepted, so the plug-in prepares for the channels it will really
    // process.
    result.instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    result.instance->prepareToPlay (sampleRate, blockSize);
    return result;
}
}
