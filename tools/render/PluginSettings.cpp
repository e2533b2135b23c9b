/*
 * Turns the parsed options into plug-in parameter changes and restarts the plug-in with them in
 * place. applySettings comes first and startAtSettings second, before any audio, since the restart
 * carries over what was set.
 */
#include "PluginSettings.h"

#include "host/PluginHost.h"

bool applySettings (juce::AudioProcessor& plugin, const RenderOptions& options, juce::String& error)
{
    const auto setPlain = [&] (const char* name, float normalised)
    {
        auto* parameter = host::parameterNamed (plugin, name);
        if (parameter == nullptr)
        {
            error = juce::String ("the plug-in has no parameter ") + name;
            return false;
        }
        parameter->setValueNotifyingHost (normalised);
        return true;
    };

    // Parameters run from 0 to 1 here: 40 percent is sent as 0.4. An absent option leaves the
    // plug-in's own value.
    if (options.strength && ! setPlain ("Strength", *options.strength / 100.0f))
        return false;
    if (options.expanse && ! setPlain ("Expanse", *options.expanse ? 1.0f : 0.0f))
        return false;
    // Bypass is switched on or left alone, not switched off.
    if (options.bypass)
    {
        auto* bypass = plugin.getBypassParameter();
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
    plugin.processBlock (empty, midi);
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
}
