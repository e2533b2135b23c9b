/*
 * Transfers the command line's settings to the plug-in's parameters through the host interface,
 * then can restart the plug-in so that processing begins with them in place. Options that were not
 * given leave their parameters untouched.
 */
#include "PluginSettings.h"

#include "host/PluginHost.h"

bool applySettings (juce::AudioProcessor& plugin, const RenderOptions& options, juce::String& error)
{
    // By ID, which stays when a display name is reworded or translated.
    const auto setPlain = [&] (const char* id, float normalised)
    {
        auto* parameter = host::parameterWithId (plugin, id);
        if (parameter == nullptr)
        {
            error = juce::String ("the plug-in has no parameter with the ID ") + id;
            return false;
        }
        parameter->setValueNotifyingHost (normalised);
        return true;
    };

    // Parameters take values from 0 to 1, so 40 percent is sent as 0.4. The first failure ends the
    // function, and settings made before it remain.
    if (options.strength && ! setPlain ("strength", *options.strength / 100.0f))
        return false;
    if (options.expanse && ! setPlain ("expanse", *options.expanse ? 1.0f : 0.0f))
        return false;
    if (options.bypass)
    {
        // QUELOR's own bypass is the host's; another plug-in may leave it to its wrapper.
        auto* bypass = host::parameterWithId (plugin, "bypass");
        if (bypass == nullptr)
            bypass = plugin.getBypassParameter();
        if (bypass == nullptr)
        {
            error = "the plug-in has no bypass parameter";
            return false;
        }
        bypass->setValueNotifyingHost (1.0f);
    }
    return true;
}

void startAtSettings (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    juce::AudioBuffer<float> empty (plugin.getTotalNumInputChannels(), 0);
    juce::MidiBuffer midi;
    // A VST3 plug-in receives parameter changes with a process call, so an empty block delivers
    // them without using up any audio. Preparing again then starts the plug-in afresh. It must
    // already be prepared when this is called.
    plugin.processBlock (empty, midi);
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
}
