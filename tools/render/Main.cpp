// quelor-render: renders audio files offline through a VST3 plug-in.
#include "BatchRender.h"
#include "Console.h"
#include "DefaultBundle.h"
#include "EditorSnapshot.h"
#include "Interruption.h"
#include "PluginSettings.h"
#include "RenderFile.h"
#include "RenderOptions.h"
#include "host/PluginHost.h"

#include <csignal>
#include <iostream>

namespace
{
int snapshot (const RenderOptions& options)
{
    juce::String error;
    auto plugin = host::loadVst3 (options.plugin, 48000.0, options.blockSize, 2, error);
    if (plugin.instance == nullptr)
        return console::fail (error);
    if (! applySettings (*plugin.instance, options, error) || ! saveEditorSnapshot (*plugin.instance, options.snapshot, options.snapshotWidth, options.snapshotScale, error))
        return console::fail (error);
    console::say ("editor picture -> " + options.snapshot.getFullPathName());
    return 0;
}
}

int main (int argc, char** argv)
{
    // Past a file-size limit the system would end the program with this
    // signal; ignored, the write fails instead and the tool cleans up.
    std::signal (SIGXFSZ, SIG_IGN);
    // Ctrl-C, SIGTERM and SIGHUP remove what is unfinished before the tool exits.
    interruption::watch();

    // File names are kept as their bytes: they need not be UTF-8.
    const std::vector<std::string> args (argv + 1, argv + argc);

    juce::String error;
    const auto options = parseRenderArguments (args, defaultBundle(), error);
    if (! options)
        return console::fail (error, console::usageError);
    if (options->help)
    {
        std::cout << renderUsage();
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    int result = 0;
    if (options->isBatch())
        result = renderBatch (*options);
    else if (options->rendersAudio())
        result = renderFile (*options);
    if (result == 0 && options->snapshot != juce::File())
        result = snapshot (*options);
    return result;
}
